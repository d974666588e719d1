#include "screening/CalibrationSession.h"

#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/SimSiteFixture.h"
#include "platform/sim/SimThermalSensor.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// A gate whose thermal sensor (channel 1) reads 1.5 degrees high, with a
// blackbody of 35.5 degrees at the lower right.
class CalibrationSession : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write(QStringLiteral("site.ini"),
                       "[Site]\r\nConnectTime=50\r\nLinkTime=0\r\n"
                       "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nChannels=2\r\n"
                       "ThermalChannels=1\r\nFeverEvery=0\r\nSensorBias=1.5\r\n"
                       "Blackbody=320,240,40,30\r\nBlackbodyTemperature=35.5\r\n");
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        CSimSite::Instance().CallLog().Clear();
        m_server.m_strName = QStringLiteral("Gate");
        m_server.m_strAddress = QStringLiteral("10.0.0.1");
        m_server.m_strUser = QStringLiteral("admin");
        m_server.m_strPassword = QStringLiteral("pw");
        m_server.m_wPort = 5050;
        m_camera.m_pServer = &m_server;
    }
    void TearDown() override {
        m_camera.m_pServer = nullptr;
        CSimSite::Instance().Unload();
    }
    static CSimServer& Gate() { return *CSimSite::Instance().Server(QStringLiteral("Gate")); }
    static int Commands() { return int(CSimSite::Instance().CallLog().Calls(QStringLiteral("FenwaroCommand")).size()); }

    TempProgramFolder m_folder;
    CTermServer m_server;
    CTermCamera m_camera;
};

// Rule: the blackbody reference is read, filled and written over a login of
// its own, then stored; a refused login, read or write shows text 988 and
// stores nothing.
TEST_F(CalibrationSession, BlackbodyReferenceIsSentThenStored) {
    struct Case {
        const char* what;
        const char* password;
        int channel;
        unsigned text;
        float correction;
    } const cases[] = {
        {"stored", "pw", 1, 989, 1.5f},
        {"login refused", "wrong", 1, 988, 0.0f},
        {"no thermal sensor on the channel", "pw", 0, 988, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        m_server.m_strPassword = QString::fromLatin1(c.password);
        m_camera.m_nChannel = c.channel;
        auto session = CCalibrationSession::Of(m_camera, CCalibrationSession::kThermalKind);
        const unsigned text = session->SendBlackbody([](CALIB_INPUT& input) {
            input = {1, 0, 315, 235, 50, 40, 35.5f};
        });
        EXPECT_EQ(text, c.text);
        EXPECT_NEAR(Gate().Sensor(1)->Correction(), c.correction, 0.01f);
        const QList<SimCall> logouts = CSimSite::Instance().CallLog().Calls(QStringLiteral("FenwaroLogout"));
        EXPECT_EQ(logouts.size(), c.text == 988 && c.password != QLatin1String("pw") ? 0 : 1) << "every login logged out";
        TearDown();
    }
}

// Rule: no command goes out over the shared login before the login worker
// got a handle; once it has one, commands pass and the handle is logged
// out once.
TEST_F(CalibrationSession, SharedLoginCarriesCommandsOnlyOnceLoggedIn) {
    m_camera.m_nChannel = 1;
    auto session = CCalibrationSession::Of(m_camera, CCalibrationSession::kThermalKind);
    CALIB_STATUS status;
    EXPECT_FALSE(session->Command(CALIB_CMD_STATUS, &status, false));
    EXPECT_EQ(Commands(), 0);
    session->LoginUntilStopped();
    ASSERT_NE(session->Handle(), -1);
    EXPECT_TRUE(session->Command(CALIB_CMD_STATUS, &status, false));
    EXPECT_EQ(Commands(), 1);
    session->LogoutShared();
    session->LogoutShared();
    EXPECT_EQ(session->Handle(), -1);
    EXPECT_EQ(CSimSite::Instance().CallLog().Calls(QStringLiteral("FenwaroLogout")).size(), 1);
}

// Rule: a login worker that never gets in stops at the running flag.
TEST_F(CalibrationSession, LoginWorkerStopsWhenTheWizardCloses) {
    m_server.m_strPassword = QStringLiteral("wrong");
    auto session = CCalibrationSession::Of(m_camera, CCalibrationSession::kThermalKind);
    std::thread worker([session] { session->LoginUntilStopped(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    session->Stop();
    worker.join();
    EXPECT_EQ(session->Handle(), -1);
    EXPECT_GE(CSimSite::Instance().CallLog().Calls(QStringLiteral("FenwaroLogin")).size(), 1);
}

} // namespace
