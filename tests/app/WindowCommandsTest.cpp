#include "MainWindowFixture.h"

class WindowCommandsTest : public MainWindowFixture {};

// Each command needs its right (text 319 and nothing else without it) and
// then runs its dialog or switch with the follow-ups.
TEST_F(WindowCommandsTest, CommandsCheckTheirRightFirst)
{
    const QStringList noRight = {"Message(319)"};
    const struct {
        const char* rule;
        int command;
        int right;
        QStringList calls;
    } cases[] = {
        {"system setup, then the assistant-screen setting", 32779, 13,
         {"RunSysSetup()", "assist0.Hide", "FocusMainWindow()"}},
        {"e-map editor with the views cleared and the trees rebuilt", 32782, 5,
         {"SetEMapEditing(1)", "ClearEMapViews()", "RunEMapEditor()", "ReloadEMapTrees()", "SetEMapEditing(0)"}},
        {"leaving the e-map view", 32783, 5, {"HideEMap()", "ShowSavedPage()", "UpdateWindow()"}},
        {"patrol stopped", 32784, 6, {"StopMainPatrol()", "EnablePatrolDisabledControls()"}},
        {"patrol setup", 32850, 6, {"RunLoopSetup()"}},
    };
    window.eMapShown = true; // 32783 leaves a shown e-map view
    for (const auto& c : cases) {
        g_CurUser.rights[c.right] = 0;
        EXPECT_TRUE(windows.OnCommand(c.command));
        EXPECT_EQ(log.Take(), noRight) << c.rule;
        g_CurUser.rights[c.right] = 1;
        EXPECT_TRUE(windows.OnCommand(c.command));
        EXPECT_EQ(log.Take(), c.calls) << c.rule;
    }
    for (int right = 0; right < 14; ++right)
        g_CurUser.rights[right] = 0;
    EXPECT_TRUE(windows.OnCommand(32778));
    EXPECT_EQ(log.Take(), QStringList({"RunSysLog()"})) << "every user may read the log";
    EXPECT_FALSE(windows.OnCommand(32780));
}

// Leaving the e-map brings back the video area, the side panel of the tab
// and the live-view latch; from full screen it restores the window first.
// Nothing happens while patrol monitoring is latched.
// The e-map view takes the live view's place: the video area, the side tab
// and its panels hidden, the live-view latch released, the page saved with
// the e-map shown. Not while patrol monitoring is latched.
TEST_F(WindowCommandsTest, EnteringTheEMapHidesTheLiveView)
{
    g_CurUser.rights[5] = 1;
    window.eMapShown = false;
    elements.SetChecked(402, true);
    windows.OnCommand(32783);
    EXPECT_EQ(log.Take(), QStringList()) << "patrol latched";
    elements.SetChecked(402, false);
    elements.SetChecked(513, true);
    windows.OnCommand(32783);
    EXPECT_EQ(log.Take(), QStringList({"ShowEMap()", "UpdateWindow()"}));
    for (const Panel panel : {Panel::VideoArea, Panel::SideTab, Panel::DeviceTree, Panel::PtzPanel})
        EXPECT_FALSE(Shown(panel)) << static_cast<int>(panel);
    EXPECT_FALSE(Latched(513));
}

TEST_F(WindowCommandsTest, LeavingTheEMapBringsBackTheLiveView)
{
    WriteDefaultParam("PageLeft=0\r\n");
    views.SetFullScreen(true, -1);
    window.videoFullScreen = true;
    elements.ShowPanel(Panel::VideoArea, false);
    log.Take();
    windows.LeaveEMapView();
    EXPECT_EQ(log.Take(), QStringList({"SetWindowPlacement(100,50,800,600)", "RedrawNow()",
                                       "SetVideoFullScreen(0,0,0,0,0,-1)",
                                       "HideEMap()", "ShowSavedPage()", "UpdateWindow()"}));
    for (const Panel panel : {Panel::VideoArea, Panel::SideTab, Panel::DeviceTree})
        EXPECT_TRUE(Shown(panel)) << static_cast<int>(panel);
    EXPECT_TRUE(Latched(513));
    EXPECT_TRUE(Shown(405));
    EXPECT_FALSE(Shown(452));

    elements.SetChecked(402, true);
    windows.LeaveEMapView();
    EXPECT_EQ(log.Take(), QStringList());
}

// Stopping patrol also stops every assistant screen that patrols.
TEST_F(WindowCommandsTest, StoppingPatrolStopsPatrollingAssistantScreens)
{
    window.assist.patrolling = true;
    windows.StopPatrol();
    EXPECT_EQ(log.Take(), QStringList({"StopMainPatrol()", "EnablePatrolDisabledControls()", "assist0.StopPatrol"}));
}

// Device management: nothing while patrol is latched; e-map and patrol are
// left first; only a change reloads the model and re-binds screening.
TEST_F(WindowCommandsTest, DeviceManageReloadsOnlyAfterAChange)
{
    windows.OpenDeviceManage(false);
    EXPECT_EQ(log.Take(), QStringList({"RunDeviceManage(0)"})) << "no change: no reload, screening untouched";

    window.deviceManageChanged = true;
    windows.OpenDeviceManage(true);
    EXPECT_EQ(log.Take(), QStringList({"RunDeviceManage(1)", "ReloadDeviceModel()", "InvertScreeningSwitch()",
                                       "OnToolButton(403,2,-1)"}));

    window.eMapShown = true;
    window.mainPatrol = true;
    windows.OpenDeviceManage(false);
    const QStringList calls = log.Take();
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.first(), "HideEMap()");
    EXPECT_TRUE(calls.contains("StopMainPatrol()"));
    EXPECT_LT(calls.indexOf("StopMainPatrol()"), calls.indexOf("RunDeviceManage(0)"));

    elements.SetChecked(402, true);
    windows.OpenDeviceManage(false);
    EXPECT_EQ(log.Take(), QStringList());
}

// The way back to the live view: nothing during patrol monitoring or in the
// live view; otherwise it leaves the e-map, or else stops the patrol view.
TEST_F(WindowCommandsTest, ReturnToLivePreviewLeavesEMapOrPatrol)
{
    const struct {
        const char* rule;
        bool latched, eMap, patrol;
        QStringList calls;
    } cases[] = {
        {"live view", false, false, false, {}},
        {"patrol monitoring latched", true, true, true, {}},
        {"e-map shown", false, true, true, {"HideEMap()", "ShowSavedPage()", "UpdateWindow()"}},
        {"patrol view", false, false, true, {"StopMainPatrol()", "EnablePatrolDisabledControls()"}},
    };
    for (const auto& c : cases) {
        elements.SetChecked(402, c.latched);
        window.eMapShown = c.eMap;
        window.mainPatrol = c.patrol;
        windows.ReturnToLivePreview();
        EXPECT_EQ(log.Take(), c.calls) << c.rule;
    }
}

// The patrol setup never edits a running patrol: latched or running, it is
// refused with text 247.
TEST_F(WindowCommandsTest, PatrolSetupIsRefusedWhilePatrolRuns)
{
    const struct {
        const char* rule;
        bool latched, patrol;
        QStringList calls;
    } cases[] = {
        {"no patrol", false, false, {"RunLoopSetup()"}},
        {"patrol monitoring latched", true, false, {"Message(247)"}},
        {"patrol view running", false, true, {"Message(247)"}},
    };
    for (const auto& c : cases) {
        elements.SetChecked(402, c.latched);
        window.mainPatrol = c.patrol;
        EXPECT_TRUE(windows.OnCommand(32850));
        EXPECT_EQ(log.Take(), c.calls) << c.rule;
    }
}

// Setting 0 stops a patrolling assistant screen before hiding it; n shows
// the first n screens and leaves the rest.
TEST_F(WindowCommandsTest, AssistantScreenSettingShowsOrStopsAndHides)
{
    window.assist.patrolling = true;
    windows.UpdateMenuStates();
    EXPECT_EQ(log.Take(), QStringList({"assist0.StopPatrol", "assist0.ClearPatrolState", "EnableDeviceTree()",
                                       "assist0.Hide", "FocusMainWindow()"}));

    window.assistSetting = 2;
    windows.UpdateMenuStates();
    EXPECT_EQ(log.Take(), QStringList({"assist0.Show", "FocusMainWindow()"}));
}
