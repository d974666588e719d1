/*
 * Runs each channel command as a user without and then with the needed right, and compares what
 * the fakes recorded with what the right allows. Each table row pairs a member function with a
 * right number and a predicate that tells whether the action took place. The rights live in the
 * global g_CurUser, so every round sets it afresh and the teardown resets it. The preview commands
 * are tested apart, by counting the frames that reach the cell's surface.
 */
#include "ChannelFixture.h"

#include "common/CurrentUser.h"

#include <QThread>

#include <algorithm>

namespace {
struct CommandCase {
    const char* name;
    void (CVideoChannel::*command)();
    int right; // 0: none needed
    // Whether the command's action ran.
    std::function<bool(const FakeHost&, const FakeRecorder&, const CVideoChannel&)> acted;
};

bool Disconnected(const FakeHost&, const FakeRecorder&, const CVideoChannel& channel) {
    return channel.StreamHandle() == -1 && !channel.HasLinked();
}

// Compares the whole call list, so a second or a different call fails as surely as a missing one.
template <int call> bool RecorderCalled(const FakeHost&, const FakeRecorder& recorder, const CVideoChannel&) {
    return recorder.Calls() == std::vector<int>{call};
}
} // namespace

class ChannelCommandTest : public ChannelTest, public ::testing::WithParamInterface<CommandCase> {
protected:
    void TearDown() override {
        // The user is a global; rights granted here would otherwise carry over into later tests.
        g_CurUser = CURRENT_USER();
        ChannelTest::TearDown();
    }
};

// Without its right a command shows text 319 and does nothing; with the
// right (or needing none) it acts and shows nothing.
TEST_P(ChannelCommandTest, ChecksTheUsersRightFirst) {
    const CommandCase& c = GetParam();
    // A command that needs no right must act in both rounds.
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        // The second round needs a closed channel: opening an open one brings no new link event,
        // and OpenAndWait would time out.
        m_tree.CloseAllChannels();
        m_host.messages.clear();
        m_host.setups.clear();
        m_recorder.Clear();
        g_CurUser = CURRENT_USER();
        // Right 0 means none is needed, so it must not be used as an index to grant.
        if (granted && c.right)
            g_CurUser.rights[c.right] = 1;
        CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
        // The recorder was cleared before this open, so the open must add no calls of its own;
        // with the restart list empty, no recording is resumed.
        ASSERT_TRUE(OpenAndWait(channel));
        (channel->*c.command)();
        const bool allowed = granted || c.right == 0;
        // Checks both directions. Camera setup without right 11 leaves setups empty, so acted is
        // false, as allowed is, and the messages must be exactly {319}.
        EXPECT_EQ(c.acted(m_host, m_recorder, *channel), allowed);
        EXPECT_EQ(m_host.messages, allowed ? std::vector<unsigned>{} : std::vector<unsigned>{319});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ChannelCommandTest,
    ::testing::Values(
        CommandCase{"disconnect", &CVideoChannel::CmdDisconnect, 0, Disconnected},
        CommandCase{"start local record", &CVideoChannel::CmdStartLocalRecord, 9,
                    [](const FakeHost&, const FakeRecorder& r, const CVideoChannel&) {
                        // FakeRecorder logs a start as the reason bit and a stop as its negative:
                        // 1 here, -1 for the stop command below.
                        return r.Calls() == std::vector<int>{1};
                    }},
        CommandCase{"stop local record", &CVideoChannel::CmdStopLocalRecord, 9,
                    [](const FakeHost&, const FakeRecorder& r, const CVideoChannel&) {
                        return r.Calls() == std::vector<int>{-1};
                    }},
        CommandCase{"camera setup", &CVideoChannel::CmdCameraSetup, 11,
                    [](const FakeHost& h, const FakeRecorder&, const CVideoChannel& channel) {
                        return h.setups == std::vector<CTermCamera*>{channel.Camera()};
                    }},
        CommandCase{"start server record", &CVideoChannel::CmdStartRemoteRecord, 10,
                    RecorderCalled<FakeRecorder::kStartRemoteRecord>},
        CommandCase{"stop server record", &CVideoChannel::CmdStopRemoteRecord, 10,
                    RecorderCalled<FakeRecorder::kStopRemoteRecord>},
        CommandCase{"server jpeg", &CVideoChannel::CmdRemoteJpegCapture, 8,
                    RecorderCalled<FakeRecorder::kRemoteJpegCapture>},
        CommandCase{"start jpeg capture", &CVideoChannel::CmdStartJpegCapture, 8,
                    RecorderCalled<FakeRecorder::kStartJpegCapture>},
        CommandCase{"stop jpeg capture", &CVideoChannel::CmdStopJpegCapture, 8,
                    RecorderCalled<FakeRecorder::kStopJpegCapture>},
        CommandCase{"jpeg to local", &CVideoChannel::CmdSaveJpegToLocal, 8,
                    RecorderCalled<FakeRecorder::kSaveJpegToLocal>},
        CommandCase{"local snapshot", &CVideoChannel::CmdLocalSnapshot, 8,
                    RecorderCalled<FakeRecorder::kCaptureLocalPicture>}),
    [](const ::testing::TestParamInfo<CommandCase>& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names: "start local
        // record" becomes "start_local_record".
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The preview commands start and stop display in the attached cell.
TEST_F(ChannelTest, PreviewCommandsStartAndStopDisplay) {
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
    channel->ShowInWnd(true, &m_cell, false);
    ASSERT_TRUE(OpenAndWait(channel));
    // Waits for a frame beyond those already counted, so display is known to run before it is
    // stopped.
    ASSERT_TRUE(m_cell.surface.WaitForFrames(m_cell.surface.FrameCount() + 1, 3000));
    channel->CmdStopPreview();
    // Lets a frame already on its way arrive before the count is taken; otherwise it would look
    // like display after the stop.
    QThread::msleep(100);
    const int stopped = m_cell.surface.FrameCount();
    EXPECT_FALSE(m_cell.surface.WaitForFrames(stopped + 1, 300));
    channel->CmdStartPreview();
    // Still counts from the stop, as the wait above showed that no frame came in between.
    EXPECT_TRUE(m_cell.surface.WaitForFrames(stopped + 1, 3000));
}
