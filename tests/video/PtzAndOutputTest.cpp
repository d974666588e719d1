#include "ChannelFixture.h"

#include "common/TextCodec.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "platform/tindrel/Tindrel.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {
constexpr int kRight = 1;
constexpr int kStopRight = 15;
constexpr int kSetPreset = 11;

std::shared_ptr<CSimServer> Gate() {
    return CSimSite::Instance().Server(QStringLiteral("Gate"));
}

const QByteArray kProtocol = "[PROTOCOL]\r\nName=Wire\r\ndelay=120\r\n[COMMANDS]\r\n"
                             "1=A5 {A} 01 {P} {S} {C}\r\n"
                             "15=A5 {A} 0F {P} {S} {C}\r\n"
                             "11=A5 {A} 0B {P} {S} {C}\r\n";

class PtzTest : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        m_channel = Channel(QStringLiteral("Gate"), 0);
        ASSERT_TRUE(OpenAndWait(m_channel));
        ASSERT_EQ(m_channel->LinkState(), 1);
    }
    CVideoChannel* m_channel = nullptr;
};
} // namespace

// Without a protocol file PTZ goes through the SDK's own command.
TEST_F(PtzTest, CommandsReachTheHeadThroughTheSdk) {
    m_channel->PtzControl(kRight, 5, 5);
    EXPECT_TRUE(Gate()->PtzState(0).moving);
    m_channel->PtzControl(kStopRight, 5, 5);
    EXPECT_FALSE(Gate()->PtzState(0).moving);
    m_channel->PtzControl(kSetPreset, 7, 5);
    EXPECT_EQ(Gate()->PtzState(0).presets, QList<int>{7});
}

// With a protocol file the commands become its bytes, addressed to the
// camera's PTZ address; the head obeys only its own address. Its "delay" is
// read when the file is loaded.
TEST_F(PtzTest, CommandsReachTheHeadThroughAProtocolFile) {
    CSimSite::Instance().CallLog().Clear();
    m_folder.Write(QStringLiteral("wire.ptz"), kProtocol);
    CTermCamera* camera = Camera(QStringLiteral("Gate"), 0);
    camera->m_nMatrixMonitor = 1; // the simulated head of channel 0 answers address 1
    camera->m_nPtzSpeed = 4;
    ASSERT_TRUE(m_channel->LoadPtzProtocol(m_folder.File(QStringLiteral("wire.ptz"))));
    EXPECT_EQ(m_channel->PtzDelay(), 120);
    EXPECT_EQ(camera->m_strProtocolFile, m_folder.File(QStringLiteral("wire.ptz")));

    m_channel->PtzControl(kSetPreset, 9, -1);
    m_channel->PtzControl(kRight, 0, -1);
    EXPECT_EQ(Gate()->PtzState(0).presets, QList<int>{9});
    EXPECT_TRUE(Gate()->PtzState(0).moving);
    m_channel->PtzControl(kStopRight, 0, -1);
    EXPECT_FALSE(Gate()->PtzState(0).moving);
    EXPECT_TRUE(CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientPTZControl")).isEmpty());

    camera->m_nMatrixMonitor = 5;
    m_channel->PtzControl(kSetPreset, 3, -1);
    EXPECT_EQ(Gate()->PtzState(0).presets, QList<int>{9});
    EXPECT_FALSE(m_channel->LoadPtzProtocol(m_folder.File(QStringLiteral("missing.ptz"))));
    EXPECT_EQ(m_channel->PtzDelay(), 120);
}

// The PTZ address lives in the server's PTZ record; the server's PTZ text
// gives its delay.
TEST_F(PtzTest, AddressAndServerDelay) {
    EXPECT_EQ(m_channel->GetPtzAddress(), 1);
    EXPECT_EQ(m_channel->SetPtzAddress(6), 1);
    EXPECT_EQ(m_channel->GetPtzAddress(), 6);
    ASSERT_TRUE(m_channel->ReadServerPtzDelay());
    EXPECT_EQ(m_channel->ServerPtzDelay(), 300);
    m_channel->OpenChannel(false, false);
    EXPECT_EQ(m_channel->GetPtzAddress(), -1);
}

// The server's outputs follow SetAlarmOutput and are read back; an alarm
// switches the local outputs of its source through the protocol library's
// port and marks the PTZ panel's relays.
TEST_F(PtzTest, OutputsOfTheServerAndLocalOutputs) {
    m_channel->SetAlarmOutput(1, 1);
    EXPECT_EQ(Gate()->Outputs()[1], 1);
    Gate()->SetOutput(3, true);
    ASSERT_TRUE(m_channel->ReadAlarmOutputs());
    EXPECT_EQ(m_channel->OutputState(1), 1);
    EXPECT_EQ(m_channel->OutputState(3), 1);

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    m_host.outputPort = TINDREL_OpenAlarmPort(ptsname(master), 9600);
    ASSERT_NE(m_host.outputPort, 0);
    CTermCamera* camera = Camera(QStringLiteral("Gate"), 0);
    {
        // The stream is open: the camera changes under the tree lock.
        std::lock_guard lock(CRecGroup::TreeLock());
        camera->m_outputs[CTermCamera::kMotionKind][2] = 1;
        camera->m_outputs[CTermCamera::kMotionKind][6] = 1;
    }
    Gate()->InjectEvent(RAVEL_EVENT_MOTION, 1);
    QByteArray written;
    pollfd waitFor{master, POLLIN, 0};
    while (written.size() < 8 && poll(&waitFor, 1, 3000) > 0) {
        char bytes[16];
        const ssize_t n = ::read(master, bytes, sizeof bytes);
        if (n <= 0)
            break;
        written.append(bytes, n);
    }
    EXPECT_EQ(written.toHex(), QByteArray("a00201a3a00601a7"));
    EXPECT_TRUE(WaitFor([&] { return m_host.Relays().size() >= 2; }));
    EXPECT_EQ(m_host.Relays(), (std::vector<int>{2, 6}));
    TINDREL_CloseAlarmPort(m_host.outputPort);
    ::close(master);
}
