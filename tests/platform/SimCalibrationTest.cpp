/*
 * Checks how the simulated thermal sensor errs and how calibration removes the error. The first
 * two tests drive the sensor directly with explicit millisecond times, so they need no clock. The
 * last one goes the whole way through the library: log in, set a blackbody reference on the
 * thermal channel, store it, and compare the server's readings before and after. In both ways of
 * calibrating, setting a reference and storing the correction are separate steps, and the tests
 * depend on that order.
 */
#include "SimSiteFixture.h"

#include "platform/fenwaro/Fenwaro.h"
#include "platform/sim/SimThermalSensor.h"
#include "platform/sim/ThermalScene.h"

#include <QRect>

namespace {

CThermalScene::Settings SceneSettings() {
    CThermalScene::Settings settings;
    settings.feverEvery = 0;
    settings.blackbody = QRect(300, 230, 40, 30);
    settings.blackbodyTemperature = 35.5f;
    return settings;
}

// Rule: a reading is the truth plus bias, drift since power-up and a warm-up
// offset that fades out; the device is in equilibrium once warmed up.
TEST(SimThermalSensor, ReadingsCarryBiasDriftAndWarmUp) {
    // The second case shows how the parts add up: after 30 of 60 warm-up seconds half of the 2.0
    // offset is left (1.0), and a drift of 0.6 an hour has reached 0.6 * 30 / 3600 = 0.005, on top
    // of the bias of 1.5.
    CSimThermalSensor sensor({1.5f, 0.6f, 60, 2.0f, 3000});
    struct Case {
        int64_t ms;
        float error;
        bool equilibrium;
    } const cases[] = {
        {0, 3.5f, false},
        {30'000, 1.5f + 0.005f + 1.0f, false},
        {59'999, 1.5f + 0.01f, false},
        {60'000, 1.5f + 0.01f, true},
        {3'600'000, 2.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_NEAR(sensor.Reading(36.0f, c.ms), 36.0f + c.error, 0.001f);
        EXPECT_EQ(sensor.InEquilibrium(c.ms), c.equilibrium);
    }
}

// Rule: a reference-thermometer run is busy for its time and then ends with
// the result code of what it found; only a good run leaves a correction to
// store.
TEST(SimThermalSensor, ReferenceRunEndsWithItsResultCode) {
    CThermalScene scene(SceneSettings());
    scene.SetPersonTemperature(0, 36.5f);
    const QRect whole(0, 0, 384, 288);
    // This corner lies clear of the blackbody at 300,230, so the run finds neither a person nor
    // the reference body in it.
    const QRect background(0, 0, 30, 30);
    struct Case {
        const char* what;
        int warmUpSeconds;
        float reference;
        QRect area;
        int result;
    } const cases[] = {
        {"calibrated", 0, 36.8f, whole, 0},
        {"not yet in equilibrium", 3600, 36.8f, whole, 1},
        {"reference out of range", 0, 29.0f, whole, 6},
        {"nobody in the area", 0, 36.8f, background, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drift and warm-up offset are zero, so the bias is the only error and the corrected
        // reading can be compared at a later time, 5000 ms, without allowing for either.
        CSimThermalSensor sensor({1.5f, 0, c.warmUpSeconds, 0, 3000});
        ASSERT_TRUE(sensor.SetInput({1, 1, QRect(), c.reference}, scene, 0));
        // The run takes 3000 ms from here, so it is still busy at 3499 and done at 3500. A second
        // start in between is refused.
        ASSERT_TRUE(sensor.Start(500));
        EXPECT_FALSE(sensor.Start(600));
        EXPECT_TRUE(sensor.StatusAt(scene, c.area, 3499).busy);
        const CSimThermalSensor::Status status = sensor.StatusAt(scene, c.area, 3500);
        EXPECT_FALSE(status.busy);
        EXPECT_EQ(status.result, c.result);
        EXPECT_EQ(sensor.Result().has_value(), c.result == 0);
        EXPECT_EQ(sensor.Save(), c.result == 0);
        if (c.result == 0) {
            EXPECT_NEAR(sensor.Reading(36.5f, 5000), c.reference, 0.001f);
        }
    }
}

const char* kCalibrationSite = "[Site]\r\nConnectTime=100\r\nLinkTime=10\r\n"
                               "[Server1]\r\nName=Gate\r\nAddress=10.1.0.5\r\nPort=5050\r\nPassword=secret\r\n"
                               "Channels=2\r\nThermalChannels=1\r\nFeverEvery=0\r\n"
                               "SensorBias=1.5\r\nSensorDrift=0.3\r\nBlackbody=300,230,40,30\r\n"
                               "BlackbodyTemperature=35.5\r\n";

class SimCalibration : public ::testing::Test {
protected:
    // The file has to be in the folder before a test body builds its FrozenTime from the path.
    SimCalibration() { m_folder.Write(QStringLiteral("site.ini"), QByteArray(kCalibrationSite)); }
    QString SiteFile() { return m_folder.File(QStringLiteral("site.ini")); }
    TempProgramFolder m_folder;
};

// Rule: a blackbody reference set through the library changes nothing until
// the device stores it; from then on the channel reads the truth, at the
// blackbody and on people alike.
TEST_F(SimCalibration, StoredBlackbodyReferenceMakesReadingsTrue) {
    FrozenTime time(SiteFile());
    time.Advance(60'000);
    CSimServer& gate = *CSimSite::Instance().Server(QStringLiteral("Gate"));
    EXPECT_EQ(FenwaroLogin("Gate", "10.1.0.5", "admin", "wrong", 5050), -1);
    const int handle = FenwaroLogin("Gate", "10.1.0.5", "admin", "secret", 5050);
    ASSERT_NE(handle, -1);
    CALIB_STATUS status;
    ASSERT_NE(FenwaroCommand(handle, CALIB_CMD_STATUS, 1, &status, nullptr, 0), 0);
    EXPECT_EQ(status.warmingUp, 0);
    int32_t kind = 2;
    CALIB_INPUT input;
    ASSERT_NE(FenwaroCommand(handle, CALIB_CMD_GET_INPUT, 1, &input, &kind, 0), 0);
    // The area 290,220,60,50 encloses the site's blackbody 300,230,40,30 with ten pixels to spare
    // on each side.
    input = {1, 0, 290, 220, 60, 50, 35.5f};
    EXPECT_EQ(FenwaroCommand(handle, CALIB_CMD_SET_INPUT, 0, &input, &kind, 0), 0) << "visible channel";
    ASSERT_NE(FenwaroCommand(handle, CALIB_CMD_SET_INPUT, 1, &input, &kind, 0), 0);
    // The expected 37.0 is 35.5 plus the bias of 1.5. One minute of drift at 0.3 an hour adds only
    // 0.005, which the tolerance of 0.01 absorbs.
    EXPECT_NEAR(gate.Reading(1, 35.5f), 37.0f, 0.01f) << "not stored yet";
    ASSERT_NE(FenwaroSaveCalibration("Gate", "10.1.0.5", "admin", "secret", 5050), 0);
    EXPECT_NEAR(gate.Reading(1, 35.5f), 35.5f, 0.01f);
    // A second temperature shows that the correction shifts the whole scale and does not just pin
    // the blackbody's own value.
    EXPECT_NEAR(gate.Reading(1, 36.7f), 36.7f, 0.01f);
    FenwaroLogout(handle);
    EXPECT_EQ(FenwaroCommand(handle, CALIB_CMD_STATUS, 1, &status, nullptr, 0), 0) << "logged out";
}

} // namespace
