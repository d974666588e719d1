#include "video/AudioInput.h"

#include "common/MessageReceiver.h"
#include "support/FakeAudioDevice.h"

#include <QCoreApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QObject>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class StoppedCounter : public CMessageReceiver<QObject> {
public:
    int stopped = 0;

protected:
    bool OnMessage(CMessageEvent& message) override {
        stopped += message.Message() == WM_AUDIO_INPUT_STOPPED;
        return true;
    }
};

class AudioInputTest : public ::testing::Test {
public:
    AudioInputTest() {
        input.m_pfnData = &Collect;
        input.m_pUser = this;
        input.m_pOwner = &owner;
    }
    static void Collect(const char* data, int bytes, void* user) {
        auto* self = static_cast<AudioInputTest*>(user);
        self->blocks.push_back(QByteArray(data, bytes));
        ++self->calls;
    }
    // Pushes `bytes` of the counting recording in pieces of `piece`.
    void Record(int bytes, int piece) {
        for (int at = 0; at < bytes; at += piece)
            ASSERT_TRUE(device->Push(CountingPcm(recorded + at, std::min(piece, bytes - at))));
        recorded += bytes;
    }

    std::shared_ptr<FakeAudioDevice::State> device = std::make_shared<FakeAudioDevice::State>();
    CAudioInput input{std::make_unique<FakeAudioDevice>(device)};
    StoppedCounter owner;
    std::vector<QByteArray> blocks;
    std::atomic<int> calls{0};
    int recorded = 0;
};

// The capture asks for 8000 Hz 16-bit mono and hands on blocks of a tenth
// of a second, whatever pieces the device records in, in order, none lost.
TEST_F(AudioInputTest, HandsOnBlocksOfATenthOfASecondInOrder) {
    ASSERT_EQ(input.Start(), 0);
    ASSERT_TRUE(device->format);
    EXPECT_EQ(device->format->nSamplesPerSec, 8000);
    EXPECT_EQ(device->format->nChannels, 1);
    EXPECT_EQ(device->format->wBitsPerSample, 16);
    EXPECT_EQ(input.BlockBytes(), 1600);

    // pieces of each size, then the blocks so far against the recording
    for (int piece : {700, 1600, 4000, 1, 3201}) {
        SCOPED_TRACE(piece);
        Record(3 * 1600 + 250, piece);
        QByteArray joined;
        for (const QByteArray& block : blocks) {
            EXPECT_EQ(block.size(), 1600);
            joined += block;
        }
        EXPECT_EQ(joined, CountingPcm(0, recorded / 1600 * 1600));
    }
}

TEST_F(AudioInputTest, StartTwiceAndStartWithoutDevice) {
    ASSERT_EQ(input.Start(), 0);
    EXPECT_EQ(input.Start(), -1); // already capturing: it keeps running
    EXPECT_TRUE(input.IsRunning());
    Record(1600, 1600);
    EXPECT_EQ(calls, 1);
    input.Close();

    device->present = false;
    EXPECT_EQ(input.Start(), -1);
    EXPECT_FALSE(input.IsOpen());
    EXPECT_FALSE(input.IsRunning());
}

TEST_F(AudioInputTest, WithoutCallbackTheBlocksAreDropped) {
    input.m_pfnData = nullptr;
    ASSERT_EQ(input.Start(), 0);
    Record(3200, 800);
    EXPECT_TRUE(input.IsRunning());
    EXPECT_EQ(calls, 0);
}

// After Stop each returning block (at most four) tells the owner and is no
// longer handed on; closing ends delivery and may be repeated.
TEST_F(AudioInputTest, StopTellsTheOwnerPerReturningBlockThenCloses) {
    ASSERT_EQ(input.Start(), 0);
    Record(1600, 1600);
    EXPECT_EQ(input.Stop(), 1);
    EXPECT_TRUE(input.IsOpen());
    Record(6 * 1600, 1600);
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.stopped, CAudioInput::kBuffers);
    EXPECT_EQ(calls, 1);

    EXPECT_EQ(input.Close(), 0);
    EXPECT_EQ(input.Close(), 0);
    EXPECT_FALSE(device->IsOpen());
    EXPECT_EQ(device->closes, 1);
    EXPECT_EQ(input.BlockBytes(), 0);
}

// [races] Close while the device thread records: when Close returns no
// block is being handed on and none follows.
TEST_F(AudioInputTest, CloseWaitsForTheBlockBeingHandedOn) {
    input.m_pfnData = [](const char*, int, void* user) {
        auto* self = static_cast<AudioInputTest*>(user);
        ++self->calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    ASSERT_EQ(input.Start(), 0);
    std::atomic<bool> run{true};
    std::thread recorder([&] {
        const QByteArray block(1600, 1);
        while (run)
            device->Push(block);
    });
    while (calls < 5)
        std::this_thread::yield();
    input.Close();
    const int atClose = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run = false;
    recorder.join();
    EXPECT_EQ(calls, atClose);
}

} // namespace

namespace {

// The desktop's input: on a machine without one the capture cannot start
// and leaves nothing open.
TEST(DesktopAudioInputTest, WithoutInputDeviceStartFails) {
    if (!QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "this machine has an audio input";
    CAudioInput input;
    EXPECT_EQ(input.Start(), -1);
    EXPECT_FALSE(input.IsOpen());
    EXPECT_FALSE(input.IsRunning());
}

} // namespace
