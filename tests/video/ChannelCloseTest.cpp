/*
 * Checks what a channel leaves running at two stages: when it is closed and when its object is
 * destroyed. The talk test opens a real talk against the simulated server, hands its handle to the
 * channel, and after each stage probes the server with a second talk. The linkage test logs
 * callbacks in order instead. Both reach the second stage by moving the channel out of the tree
 * under the tree lock and destroying it once the lock is released.
 */
#include "ChannelFixture.h"

#include "video/IChannelLinkage.h"

#include "platform/ravelink/Ravelink.h"

#include <string>
#include <utility>

namespace {
void IgnoreTalkStatus(int, int, void*) {}

int StartTalk(bool withDevice) {
    return withDevice ? RAVEL_ClientStartTalkEx("10.2.0.5", 0, "admin", "pw", 5050, IgnoreTalkStatus, nullptr, 0, 8000)
                      : RAVEL_ClientStartTalk("10.2.0.5", "admin", "pw", 5050, IgnoreTalkStatus, nullptr, 8000);
}

// Whether the server still talks with someone: a second talk is refused.
bool ServerTalks() {
    // The probe uses the plain way even when the talk under test was opened with a device; the
    // server's refusal is what counts.
    const int probe = StartTalk(false);
    // A probe that got through is a talk itself and would make the next check read busy.
    if (probe > 0)
        RAVEL_ClientStopTalk(probe);
    return probe == RAVEL_ERR_BUSY;
}

struct TalkCase {
    const char* name;
    bool inCell;
    bool withDevice; // opened with an audio device (else the plain way)
    bool runsAfterClose;
    bool runsAfterEnd;
};
} // namespace

class ChannelTalkTest : public ChannelTest, public ::testing::WithParamInterface<TalkCase> {};

// Closing stops a talk opened the plain way for the channel's cell and makes
// its screen forget it; a talk opened with an audio device runs until the
// channel ends.
TEST_P(ChannelTalkTest, StopsAtCloseOrEnd) {
    const TalkCase& c = GetParam();
    // Host and cell must both agree with the way the talk is opened below, since the channel can
    // ask either of them.
    m_host.talkWithDevice = c.withDevice;
    m_cell.plainTalk = !c.withDevice;
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
    if (c.inCell)
        channel->ShowInWnd(true, &m_cell, false);
    ASSERT_TRUE(OpenAndWait(channel));
    const int talk = StartTalk(c.withDevice);
    ASSERT_GT(talk, 0);
    // The test opened the talk, so the channel knows of it only through this handle.
    channel->SetTalkHandle(talk);

    channel->OpenChannel(false, false);
    EXPECT_EQ(ServerTalks(), c.runsAfterClose);
    // -1 stands for no talk; a talk left running keeps its handle on the channel.
    EXPECT_EQ(channel->TalkHandle(), c.runsAfterClose ? talk : -1);
    EXPECT_EQ(m_cell.talkResets, c.runsAfterClose ? 0 : 1);
    EXPECT_EQ(m_cell.talkFlagClears, c.inCell && !c.withDevice ? 1 : 0);

    std::unique_ptr<IVideoChannel> ended;
    {
        std::lock_guard lock(CRecGroup::TreeLock());
        ended = std::move(Camera(QStringLiteral("Gate"), 0)->m_pChannel);
    }
    ended.reset();
    EXPECT_EQ(ServerTalks(), c.runsAfterEnd);
    // Only the case without a cell gets here: its talk outlives the channel, so the test ends it
    // with the handle it kept.
    if (c.runsAfterEnd)
        RAVEL_ClientStopTalk(talk);
}

// For example, plain_without_cell expects the server busy after both stages, the handle unchanged
// and no call on the cell.
INSTANTIATE_TEST_SUITE_P(Talks, ChannelTalkTest,
                         ::testing::Values(TalkCase{"plain", true, false, false, false},
                                           TalkCase{"with_audio_device", true, true, true, false},
                                           TalkCase{"plain_without_cell", false, false, true, true}),
                         [](const ::testing::TestParamInfo<TalkCase>& info) { return std::string(info.param.name); });

namespace {
class FakeLinkage : public IChannelLinkage {
public:
    void StopCruise(CVideoChannel* channel) override { calls.emplace_back("stop cruise", channel); }
    void ClearTvWallQueue(CVideoChannel* channel) override { calls.emplace_back("clear tv wall", channel); }
    std::vector<std::pair<std::string, CVideoChannel*>> calls;
};
} // namespace

// Every close stops the channel's cruise; its end also frees its queued
// TV-wall links.
TEST_F(ChannelTest, CloseStopsTheCruiseAndTheEndClearsTheTvWallQueue) {
    // Must outlive the channel, which still calls it while being destroyed at the end of the test.
    FakeLinkage linkage;
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
    channel->SetLinkage(&linkage);
    ASSERT_TRUE(OpenAndWait(channel));
    channel->OpenChannel(false, true);
    using Calls = std::vector<std::pair<std::string, CVideoChannel*>>;
    EXPECT_EQ(linkage.calls, (Calls{{"stop cruise", channel}}));
    // Emptied so that the last check sees only the calls made by the destruction.
    linkage.calls.clear();
    std::unique_ptr<IVideoChannel> ended;
    {
        std::lock_guard lock(CRecGroup::TreeLock());
        ended = std::move(Camera(QStringLiteral("Gate"), 0)->m_pChannel);
    }
    ended.reset();
    // The cruise is stopped again although the channel was already closed, and before the queue is
    // cleared.
    EXPECT_EQ(linkage.calls, (Calls{{"stop cruise", channel}, {"clear tv wall", channel}}));
}
