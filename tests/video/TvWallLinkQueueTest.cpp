#include "video/ChannelMessages.h"
#include "video/TvWallLinkQueue.h"

#include "ChannelFixture.h"

#include <QCoreApplication>

#include <cstring>

namespace {
std::unique_ptr<TVWALL_ALARM_LINK_MSG> Link(const char* mac, int output, int pane, int mask, int bits = 2) {
    auto link = std::make_unique<TVWALL_ALARM_LINK_MSG>();
    std::strncpy(link->szMac, mac, sizeof link->szMac - 1);
    link->nOutput = output;
    link->nPane = pane;
    link->nRuleMask = mask;
    link->bEnlarge = pane % 2;
    link->nAlarmBits = bits;
    link->nWallBits = bits;
    return link;
}
} // namespace

// A link to a decoder output already queued takes the new pane, enlarge
// flag and rule mask and keeps the rest; another MAC or output is queued
// beside it.
TEST(TvWallLinkQueueTest, MergesLinksToTheSameDecoderOutput) {
    CTvWallLinkQueue queue;
    EXPECT_TRUE(queue.Queue(Link("00-11-22-33-44-55", 1, 0, 2, 2)));
    EXPECT_FALSE(queue.Queue(Link("00-11-22-33-44-55", 1, 3, 4, 8)));
    EXPECT_TRUE(queue.Queue(Link("00-11-22-33-44-55", 2, 5, 2)));
    EXPECT_TRUE(queue.Queue(Link("00-11-22-33-44-56", 1, 6, 2)));
    ASSERT_EQ(queue.Links().size(), 3u);
    const TVWALL_ALARM_LINK_MSG& merged = *queue.Links()[0];
    EXPECT_EQ(merged.nPane, 3);
    EXPECT_EQ(merged.bEnlarge, 1);
    EXPECT_EQ(merged.nRuleMask, 4);
    EXPECT_EQ(merged.nAlarmBits, 2);
    EXPECT_EQ(merged.nWallBits, 2);
    EXPECT_EQ(queue.Links()[1]->nPane, 5);
    EXPECT_EQ(queue.Links()[2]->nPane, 6);
}

// A run posts one copy per queued link to the panel, which owns it; without
// a panel nothing is posted. Either way the queue is empty afterwards.
TEST(TvWallLinkQueueTest, PostsCopiesToThePanelAndEmpties) {
    MessageLogWindow panel;
    CTvWallLinkQueue queue;
    queue.Queue(Link("00-11-22-33-44-55", 1, 0, 2));
    queue.Queue(Link("00-11-22-33-44-55", 1, 3, 4));
    queue.Queue(Link("AA-BB-CC-DD-EE-FF", 7, 1, 2));
    queue.Post(nullptr);
    EXPECT_TRUE(queue.Links().empty());

    queue.Queue(Link("00-11-22-33-44-55", 1, 0, 2));
    queue.Queue(Link("00-11-22-33-44-55", 1, 3, 4));
    queue.Queue(Link("AA-BB-CC-DD-EE-FF", 7, 1, 2));
    queue.Post(&panel);
    EXPECT_TRUE(queue.Links().empty());
    QCoreApplication::sendPostedEvents();
    const auto seen = panel.Seen(WM_TVWALL_ALARM_LINK);
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_NE(seen[0].As<TVWALL_ALARM_LINK_MSG>(), nullptr);
    EXPECT_EQ(seen[0].As<TVWALL_ALARM_LINK_MSG>()->nPane, 3);
    EXPECT_STREQ(seen[1].As<TVWALL_ALARM_LINK_MSG>()->szMac, "AA-BB-CC-DD-EE-FF");
    EXPECT_EQ(seen[1].As<TVWALL_ALARM_LINK_MSG>()->nOutput, 7);
}
