#include "FakePtzHost.h"
#include "SiteTree.h"

#include "emap_ptz/PtzPanelCommands.h"
#include "emap_ptz/PtzPanelRules.h"
#include "model/TermServer.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

// The PTZ panel's keys on the camera whose data the panel shows, against a
// host that logs what reaches the cameras.

namespace {

using namespace PtzPanelRules;

class PtzPanelCommandsTest : public ::testing::Test {
protected:
    PtzPanelCommandsTest()
    {
        CTermServer* server = site.AddServer(site.Root(), 7);
        site.AddCamera(server, 0, QStringLiteral("A"));
        site.AddCamera(server, 1, QStringLiteral("B"));
        panel.Show(a);
    }
    QStringList Key(int id, int event, const PTZ_PANEL_INPUT& input = {})
    {
        panel.OnKey(id, event, input);
        return host.Take();
    }

    TempProgramFolder folder;
    SiteTree site;
    FakePtzHost host;
    CPtzPanelCommands panel{host};
    const PTZ_CAMERA_ID a{7, 0};
    const PTZ_CAMERA_ID b{7, 1};
};

// Press and release of a moving key send the start and stop codes with the
// speed; click keys act on release with the edits' values.
TEST_F(PtzPanelCommandsTest, KeysSendTheirCodesToTheShownCamera)
{
    PTZ_PANEL_INPUT input;
    input.nSpeed = 7;
    input.strPreset = QStringLiteral("300");
    input.strAux = QStringLiteral("1");
    const struct {
        int id, event;
        QStringList calls;
    } cases[] = {
        {kLeft, kPress, {"Ptz(7:0,0,7)"}},          {kLeft, kRelease, {"Ptz(7:0,14,7)"}},
        {kRightDown, kPress, {"Ptz(7:0,206,7)"}},   {kZoomAdd, kPress, {"Ptz(7:0,9,7)"}},
        {kFocusSub, kRelease, {"Ptz(7:0,21,7)"}},   {kIrisAdd, kPress, {"Ptz(7:0,4,7)"}},
        {kCall, kPress, {}},                         {kCall, kRelease, {"Ptz(7:0,10,255)"}},
        {kPreset, kRelease, {"Ptz(7:0,11,255)"}},   {kDevOpen, kRelease, {"Ptz(7:0,30,0)"}},
        {kDevClose, kRelease, {"Ptz(7:0,31,0)"}},   {kCycleStart, kRelease, {"CruiseRoutes(7:0)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Key(c.id, c.event, input), c.calls) << c.id << "/" << c.event;

    panel.Show(b);
    EXPECT_EQ(Key(kUp, kPress, input), QStringList({"Ptz(7:1,2,7)"})) << "the next camera shown takes them";
    input.bZoomReversed = true;
    EXPECT_EQ(Key(kZoomAdd, kRelease, input), QStringList({"Ptz(7:1,22,7)"}));
}

// Without a camera (or with one gone from the tree) the keys do nothing;
// the local relays belong to the alarm-output board and switch anyway.
TEST_F(PtzPanelCommandsTest, NoCameraNoCommandButLocalRelaysSwitch)
{
    panel.Show({});
    EXPECT_TRUE(Key(kLeft, kPress).isEmpty());
    EXPECT_TRUE(Key(kRelay1, kRelease).isEmpty());
    panel.Show(b);
    site.RemoveCamera(7, 1);
    EXPECT_TRUE(Key(kCall, kRelease).isEmpty());
    EXPECT_EQ(Key(kLocalRelay1 + 2, kRelease), QStringList({"Local(30,2)"}));
    EXPECT_EQ(panel.LocalRelayState(2), 1);
    EXPECT_EQ(Key(kLocalRelay1 + 2, kRelease), QStringList({"Local(31,2)"}));
    EXPECT_EQ(panel.LocalRelayState(2), 0);
    EXPECT_FALSE(panel.SetLocalRelayState(1, 8)) << "index above 7 ignored";
}

// A direction key ends auto scan before it moves; the auto key flips the
// camera's flag and sends 12 or 32 with the speed.
TEST_F(PtzPanelCommandsTest, AutoScanKeyAndDirectionKeys)
{
    EXPECT_EQ(Key(kAuto, kRelease), QStringList({"Ptz(7:0,12,5)"}));
    EXPECT_TRUE(panel.bAutoTicked);
    EXPECT_TRUE(host.AutoScan(a));
    EXPECT_EQ(Key(kLeftUp, kPress), QStringList({"Ptz(7:0,200,5)"}));
    EXPECT_FALSE(panel.bAutoTicked);
    EXPECT_FALSE(host.AutoScan(a));
    EXPECT_EQ(Key(kAuto, kRelease), QStringList({"Ptz(7:0,12,5)"}));
    EXPECT_EQ(Key(kAuto, kRelease), QStringList({"Ptz(7:0,32,5)"}));
    host.Live(b).autoScan = true;
    panel.Show(b);
    EXPECT_TRUE(panel.bAutoTicked) << "the key shows the shown camera's flag";
}

// With the TV wall taking the PTZ, commands and the auto flag go to its
// selected pane, not to the shown camera: a direction key clears both flags,
// the auto key flips the pane's (an offline pane keeps it off), nothing is
// repeated, and the alarm outputs still belong to the camera.
TEST_F(PtzPanelCommandsTest, ShownWallTakesCommandsAndAutoFlag)
{
    host.wall.shown = true;
    host.wall.flag = 1;
    host.Live(a).autoScan = true;
    host.Live(a).repeatMs = 100;
    EXPECT_EQ(Key(kLeft, kPress), QStringList({"Wall(0,5)"}));
    EXPECT_EQ(host.wall.flag, 0);
    EXPECT_FALSE(host.AutoScan(a));
    EXPECT_EQ(panel.RepeatIntervalMs(), 0);

    const struct {
        bool offline;
        QStringList calls;
        int flag;
    } autoCases[] = {
        {false, {"Wall(12,5)"}, 1},
        {false, {"Wall(32,5)"}, 0},
        {true, {"Wall(32,5)"}, 0},
    };
    for (const auto& c : autoCases) {
        host.wall.offline = c.offline;
        EXPECT_EQ(Key(kAuto, kRelease), c.calls);
        EXPECT_EQ(host.wall.flag, c.flag);
        EXPECT_EQ(panel.bAutoTicked, c.flag != 0);
    }
    EXPECT_FALSE(host.AutoScan(a)) << "the cell's camera keeps its own flag";
    EXPECT_EQ(Key(kRelay1, kRelease), QStringList({"Output(7:0,0,1)"}));
}

// The address can be written only after it was read for the same camera.
TEST_F(PtzPanelCommandsTest, AddressIsWrittenOnlyAfterARead)
{
    PTZ_PANEL_INPUT input;
    input.strAddress = QStringLiteral("12");
    host.Live(a).address = -1;
    Key(kGetAddr, kRelease, input);
    EXPECT_FALSE(panel.bSetAddrEnabled);
    EXPECT_FALSE(panel.strAddressShown);
    host.Live(a).address = 9;
    Key(kGetAddr, kRelease, input);
    EXPECT_TRUE(panel.bSetAddrEnabled);
    EXPECT_EQ(panel.strAddressShown, QStringLiteral("9"));
    EXPECT_EQ(Key(kSetAddr, kRelease, input), QStringList({"SetAddress(7:0,12)"}));
    panel.Show(b);
    EXPECT_FALSE(panel.bSetAddrEnabled);
}

// A held movement repeats to the camera that received it, at the
// channel's interval, and stops when another camera is shown; stops and
// other commands only end it; a channel without interval arms nothing.
TEST_F(PtzPanelCommandsTest, RepeatActsOnlyOnTheCameraThatReceivedTheCommand)
{
    host.Live(a).repeatMs = 300;
    Key(kRight, kPress);
    EXPECT_EQ(panel.RepeatIntervalMs(), 300);
    EXPECT_TRUE(panel.RepeatTick());
    EXPECT_EQ(host.Take(), QStringList({"Ptz(7:0,1,5)"}));
    panel.Show(b);
    EXPECT_FALSE(panel.RepeatTick());
    EXPECT_TRUE(host.Take().isEmpty());
    EXPECT_EQ(panel.RepeatIntervalMs(), 0);

    panel.Show(a);
    Key(kRight, kPress);
    Key(kRight, kRelease);
    EXPECT_EQ(panel.RepeatIntervalMs(), 0) << "the stop code ends the repeat";
    panel.SetRepeatCommand(3, -1);
    EXPECT_EQ(panel.RepeatIntervalMs(), 0);
    panel.Show(b);
    Key(kDown, kPress);
    EXPECT_EQ(panel.RepeatIntervalMs(), 0) << "no interval, no repeat";
}

// The cruise key shows whether the route runs; stop leaves a cruise that
// its schedule started.
TEST_F(PtzPanelCommandsTest, CruiseStartAndStop)
{
    host.Live(a).cruiseStarts = false;
    panel.StartCruise(4);
    EXPECT_FALSE(panel.bCruiseTicked) << "a route that does not start";
    host.Live(a).cruiseStarts = true;
    panel.StartCruise(4);
    EXPECT_TRUE(panel.bCruiseTicked);
    EXPECT_EQ(panel.CruiseRoute(), 4);
    panel.StopCruise();
    EXPECT_FALSE(panel.bCruiseTicked);
    EXPECT_EQ(host.Take(), QStringList({"StartCruise(7:0,4)", "StartCruise(7:0,4)", "StopCruise(7:0)"}));

    host.Live(a).cruiseState = 2;
    panel.RefreshCruise();
    panel.StopCruise();
    EXPECT_TRUE(panel.bCruiseTicked);
    EXPECT_TRUE(host.Take().isEmpty());
}

// The alarm-output keys flip the state shown and switch the camera's
// server output.
TEST_F(PtzPanelCommandsTest, AlarmOutputKeysFlipAndSwitch)
{
    const uint8_t states[4] = {0, 1, 0, 0};
    panel.SetAlarmOutStates(states);
    EXPECT_EQ(Key(kRelay1 + 1, kRelease), QStringList({"Output(7:0,1,0)"}));
    EXPECT_EQ(Key(kRelay1 + 3, kRelease), QStringList({"Output(7:0,3,1)"}));
    EXPECT_EQ(panel.outputs, (std::array<uint8_t, 4>{0, 0, 0, 1}));
    panel.SetAlarmOutStates(nullptr);
    EXPECT_EQ(panel.outputs, (std::array<uint8_t, 4>{}));
}

} // namespace
