#include "MainWindowFixture.h"

namespace {
// The buttons that act on the video area.
const int kCellButtons[] = {405, 406, 407, 408, 409, 410, 412, 413, 414, 519, 415, 416, 417, 418, 451, 452, 453};
} // namespace

class ViewModesTest : public MainWindowFixture {};

// The video area and its toolbar come and go together; 411 is hidden by
// both panel switches whatever they do, and the video toolbar never shows
// it again.
TEST_F(ViewModesTest, MainPanelsAndVideoToolbarSwitchTheCellButtons)
{
    for (const bool show : {false, true}) {
        views.ShowMainPanels(show);
        EXPECT_EQ(Shown(Panel::VideoArea), show);
        for (const int id : kCellButtons)
            EXPECT_EQ(Shown(id), show) << id;
        EXPECT_FALSE(Shown(411));
    }
    views.ShowVideoToolbar(false);
    views.ShowVideoToolbar(true);
    EXPECT_FALSE(Shown(411));
    EXPECT_TRUE(Shown(405));

    elements.ShowButton(411, true);
    views.ShowVideoToolbar(false);
    EXPECT_TRUE(Shown(411)) << "the video toolbar leaves 411 alone";
    EXPECT_TRUE(Shown(Panel::VideoArea)) << "and the video area";
}

// After any show a button switched off in the visibility file stays hidden.
TEST_F(ViewModesTest, EveryShowAppliesTheVisibilityFile)
{
    WriteDefaultParam("Mode4=0\r\nCleanAlarm=0\r\nTVwall=0\r\n");
    views.ShowMainPanels(true);
    EXPECT_FALSE(Shown(406));
    EXPECT_FALSE(Shown(451));
    elements.ShowButton(406, true);
    views.ShowVideoToolbar(true);
    EXPECT_FALSE(Shown(406));
    elements.ShowButton(512, true);
    views.ShowNormalView(true);
    EXPECT_FALSE(Shown(512));
    EXPECT_TRUE(Shown(513));
}

// The normal view hides and shows everything but the video area; 516 and
// 411 stay hidden, 513 is latched exactly while the view is shown.
TEST_F(ViewModesTest, NormalViewSwitchesTheFrameAndLatchesLiveView)
{
    const int frameButtons[] = {515, 517, 518, 514, 400, 401, 402, 403, 512, 513};
    const Panel framePanels[] = {Panel::TitleStatic, Panel::SideTab, Panel::TimeStatic, Panel::DateStatic,
                                 Panel::Logo, Panel::AlarmList};
    elements.ShowButton(516, true);
    for (const bool show : {false, true, false}) {
        views.ShowNormalView(show);
        for (const int id : frameButtons)
            EXPECT_EQ(Shown(id), show) << id;
        for (const int id : kCellButtons)
            EXPECT_EQ(Shown(id), show) << id;
        for (const Panel panel : framePanels)
            EXPECT_EQ(Shown(panel), show) << static_cast<int>(panel);
        EXPECT_FALSE(Shown(516));
        EXPECT_FALSE(Shown(411));
        EXPECT_EQ(Latched(513), show);
        EXPECT_TRUE(Shown(Panel::VideoArea));
    }
    for (const Panel side : {Panel::DeviceTree, Panel::PtzPanel, Panel::ThumbnailPanel, Panel::MatrixPanel})
        EXPECT_FALSE(Shown(side)) << static_cast<int>(side);
}

// The side panels follow the side tab's selection; another selection leaves
// them as they are.
TEST_F(ViewModesTest, SidePanelsFollowTheSideTab)
{
    const struct {
        int selection;
        bool tree, ptz, thumbnails, matrix;
    } cases[] = {
        {0, true, false, false, false},
        {1, false, true, false, false},
        {2, false, false, false, true},
        {5, false, false, false, true}, // unchanged from the row before
        {3, false, false, true, false}, // the thumbnail page
    };
    elements.ShowPanel(Panel::ThumbnailPanel, true);
    for (const auto& c : cases) {
        window.sideTab = c.selection;
        views.ShowNormalView(true);
        EXPECT_EQ(Shown(Panel::DeviceTree), c.tree) << c.selection;
        EXPECT_EQ(Shown(Panel::PtzPanel), c.ptz) << c.selection;
        EXPECT_EQ(Shown(Panel::ThumbnailPanel), c.thumbnails) << c.selection;
        EXPECT_EQ(Shown(Panel::MatrixPanel), c.matrix) << c.selection;
    }
}

// The side tab flips between the tree and the PTZ panel; with the TV wall
// its keypad shows on the PTZ page only.
TEST_F(ViewModesTest, ToggleSideTabFlipsTreeAndPtzPanel)
{
    views.ToggleSideTab();
    EXPECT_EQ(log.Take(), QStringList({"SelectSideTab(1)"}));
    EXPECT_TRUE(Shown(Panel::PtzPanel));
    EXPECT_FALSE(Shown(Panel::DeviceTree));
    EXPECT_FALSE(Shown(Panel::ThumbnailPanel));
    EXPECT_TRUE(Shown(Panel::TvWallKeypad));

    views.ToggleSideTab();
    EXPECT_EQ(log.Take(), QStringList({"SelectSideTab(0)"}));
    EXPECT_TRUE(Shown(Panel::DeviceTree));
    EXPECT_FALSE(Shown(Panel::PtzPanel));
    EXPECT_FALSE(Shown(Panel::TvWallKeypad));
}

// The client area covers the monitor the window is on: the primary one, or
// the one to its right when the left edge lies beyond its width minus 40.
TEST(FullScreenFrame, CoversTheMonitorOfTheWindow)
{
    const QSize screen(1600, 1000);
    const struct {
        const char* rule;
        QRect window, client, expected;
    } cases[] = {
        // Frame: 4 left and right, 30 on top, 4 below.
        {"primary monitor", QRect(100, 50, 800, 600), QRect(104, 80, 792, 566), QRect(-4, -30, 1608, 1034)},
        {"left edge at width - 40 is still primary", QRect(1560, 50, 800, 600), QRect(1564, 80, 792, 566),
         QRect(-4, -30, 1608, 1034)},
        {"left edge beyond it: the right monitor", QRect(1561, 50, 800, 600), QRect(1565, 80, 792, 566),
         QRect(1596, -30, 1608, 1034)},
        {"no frame", QRect(10, 10, 300, 200), QRect(10, 10, 300, 200), QRect(0, 0, 1600, 1000)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CViewModes::FullScreenFrame(c.window, c.client, screen), c.expected) << c.rule;
}

// Entering full screen hides the normal view, keeps the placement and hands
// the new client area to the video area; leaving restores all of it.
TEST_F(ViewModesTest, FullScreenRoundTripRestoresPlacementAndView)
{
    WriteDefaultParam("Query=0\r\n");
    views.SetFullScreen(true, -1);
    EXPECT_EQ(log.Take(), QStringList({"SetWindowPlacement(-4,-30,1608,1034)",
                                       "SetVideoFullScreen(1,0,0,1600,1000,-1)"}));
    EXPECT_FALSE(Shown(400));
    EXPECT_FALSE(Shown(405));
    EXPECT_FALSE(Latched(513));
    EXPECT_TRUE(Shown(Panel::VideoArea));

    views.SetFullScreen(false, 3);
    EXPECT_EQ(log.Take(),
              QStringList({"SetWindowPlacement(100,50,800,600)", "RedrawNow()", "SetVideoFullScreen(0,0,0,0,0,3)"}));
    EXPECT_TRUE(Shown(400));
    EXPECT_TRUE(Shown(405));
    EXPECT_FALSE(Shown(401));
    EXPECT_TRUE(Latched(513));
}

// On the right-hand monitor the window covers that monitor, and the video
// area still fills the client area from its own origin.
TEST_F(ViewModesTest, FullScreenOnTheRightMonitorFillsTheClientArea)
{
    window.placement = QRect(1700, 50, 800, 600);
    views.SetFullScreen(true, -1);
    EXPECT_EQ(log.Take(), QStringList({"SetWindowPlacement(1596,-30,1608,1034)",
                                       "SetVideoFullScreen(1,0,0,1600,1000,-1)"}));
}

// The PTZ panel's extra keys, and the compact layout when they are hidden.
TEST_F(ViewModesTest, PtzExtraKeysSwitchTheCompactLayout)
{
    views.ShowPtzExtraKeys(false);
    views.ShowPtzExtraKeys(true);
    EXPECT_EQ(log.Take(), QStringList({"ShowPtzExtraKeys(0)", "SetPtzCompactLayout(1)", "ShowPtzExtraKeys(1)",
                                       "SetPtzCompactLayout(0)"}));
}

class ViewModesWithoutTvWallTest : public MainWindowFixture {
protected:
    ViewModesWithoutTvWallTest() : MainWindowFixture(false) {}
};

// Without the TV wall, full screen on and off leaves 512 and 513 as they
// are (they do not exist there; here they stand hidden), and the side tab
// leaves the keypad alone.
TEST_F(ViewModesWithoutTvWallTest, FullScreenLeavesTheTvWallButtons)
{
    WriteDefaultParam("TVwall=0\r\nOnView=0\r\n");
    elements.ShowButton(512, false);
    elements.ShowButton(513, false);
    views.SetFullScreen(true, -1);
    views.SetFullScreen(false, -1);
    EXPECT_FALSE(Shown(512));
    EXPECT_FALSE(Shown(513));
    elements.ShowPanel(Panel::TvWallKeypad, false);
    views.ToggleSideTab();
    EXPECT_FALSE(Shown(Panel::TvWallKeypad));
}
