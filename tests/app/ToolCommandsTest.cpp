#include "MainWindowFixture.h"
#include "app/mainwindow/ButtonVisibility.h"
#include "app/commands/ToolButtonIds.h"
#include "app/commands/WebLink.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>

namespace {
const QStringList kTail = {"MarkMainScreenActive()", "assist0.ClearCellSelection"};

QStringList WithTail(QStringList calls) { return calls << kTail; }

struct BUTTON_CASE {
    const char* rule;
    int id;
    int event;
    int arg;
    QStringList calls;
};
} // namespace

class ToolCommandsTest : public MainWindowFixture {};

// Each button does its action and, unless it ends the window's work, the
// common tail; the press itself does nothing. Defaults: every right, one
// page of 16 cells, an active cell with a channel that does not record.
TEST_F(ToolCommandsTest, EachButtonRunsItsActionAndTheTail)
{
    const BUTTON_CASE cases[] = {
        {"a mouse-down never runs a command", 405, 1, 0, {}},
        {"a mouse-down of the close button neither", 514, 1, 0, {}},
        {"system log", 400, 2, 0, WithTail({"RunSysLog()"})},
        {"record search", 401, 2, 0, WithTail({"RunRecordSearch()"})},
        {"screening switched by the program", 403, 2, -1, WithTail({"ToggleScreening(-1)"})},
        {"button 404 only the tail", 404, 2, 0, kTail},
        {"one cell", 405, 2, 0, WithTail({"SetLayout(1)"})},
        {"four cells", 406, 2, 0, WithTail({"SetLayout(4)"})},
        {"six cells", 407, 2, 0, WithTail({"SetLayout(6)"})},
        {"eight cells", 408, 2, 0, WithTail({"SetLayout(8)"})},
        {"nine cells", 409, 2, 0, WithTail({"SetLayout(9)"})},
        {"sixteen cells already shown", 410, 2, 0, kTail},
        {"more layouts", 411, 2, 0, WithTail({"ShowLayoutsPopup()"})},
        {"disconnect the active cell", 413, 2, 0, WithTail({"cell.Disconnect()"})},
        {"snapshot of the active cell", 414, 2, 0, WithTail({"cell.LocalSnapshot()"})},
        {"local recording on, manual reason", 415, 2, 0, WithTail({"cell.SetLocalRecord(1,1)"})},
        {"server recording started", 416, 2, 0, WithTail({"cell.RemoteRecordStart()"})},
        {"button 419 only the tail", 419, 2, 0, kTail},
        {"an id without action only the tail", 420, 2, 0, kTail},
        {"previous page", 452, 2, 0, WithTail({"PagePrev()"})},
        {"next page", 453, 2, 0, WithTail({"PageNext()"})},
        {"close: allowed, statistics closed, close posted, no tail",
         514, 2, 0, {"AllowClose()", "CloseFlowStatistics()", "PostClose()"}},
        {"menu popup, no tail", 515, 2, 0, {"ShowMenuPopup()"}},
        {"login, no tail", 516, 2, 0, {"MenuLogin()"}},
        {"minimise posted, no tail", 517, 2, 0, {"PostMinimize()"}},
        {"disabled button 518 only the tail", 518, 2, 0, kTail},
        {"threshold dialog", 519, 2, 0, WithTail({"OpenThresholdDialog()"})},
    };
    for (const BUTTON_CASE& c : cases) {
        tools.OnToolButton(c.id, c.event, c.arg);
        EXPECT_EQ(log.Take(), c.calls) << c.rule;
    }
}

// A real button runs its command when the mouse button comes up inside it,
// with the mouse flags as argument; the press, and a release outside, send
// nothing.
TEST_F(ToolCommandsTest, ButtonsRunTheirCommandOnReleaseInside)
{
    CMyFourButton button;
    button.Create(403, nullptr, tools.ButtonCallback());
    button.resize(30, 20);
    const auto mouse = [&button](QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, button.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(&button, &event);
    };
    mouse(QEvent::MouseButtonPress, QPointF(5, 5));
    EXPECT_EQ(log.Take(), QStringList());
    mouse(QEvent::MouseButtonRelease, QPointF(40, 5));
    EXPECT_EQ(log.Take(), QStringList());

    mouse(QEvent::MouseButtonPress, QPointF(5, 5));
    mouse(QEvent::MouseButtonRelease, QPointF(6, 6));
    EXPECT_EQ(log.Take(), WithTail({"ToggleScreening(8)"})) << "Ctrl held: MK_CONTROL";
}

// Refusals and answers that end a command early leave out the tail.
TEST_F(ToolCommandsTest, RefusedCommandsEndWithoutTheTail)
{
    g_CurUser.rights[3] = 0;
    tools.OnToolButton(401, 2, 0);
    EXPECT_EQ(log.Take(), QStringList({"Message(319)"}));

    window.screeningAnswer = false;
    tools.OnToolButton(403, 2, 0);
    EXPECT_EQ(log.Take(), QStringList({"ToggleScreening(0)"}));

    // An assistant screen plays audio: latch, tooltip and sounds stay.
    window.assist.audioOn = true;
    elements.Button(417)->setToolTip(QStringLiteral("音频"));
    tools.OnToolButton(417, 2, 0);
    EXPECT_EQ(log.Take(), QStringList({"Message(890)"}));
    EXPECT_FALSE(Latched(417));
    EXPECT_EQ(elements.Button(417)->toolTip(), QStringLiteral("音频"));
}

// The active-cell buttons follow the cell's state and do nothing without a cell.
TEST_F(ToolCommandsTest, CellButtonsFollowTheActiveCell)
{
    window.cell.recording = true;
    window.cell.serverRecording = true;
    tools.OnToolButton(415, 2, 0);
    tools.OnToolButton(416, 2, 0);
    EXPECT_EQ(log.Take(), QStringList({"cell.SetLocalRecord(0,1)"}) << kTail << "cell.RemoteRecordStop()" << kTail);

    window.cell.hasChannel = false; // a stream camera: no server recording
    tools.OnToolButton(416, 2, 0);
    EXPECT_EQ(log.Take(), kTail);

    window.hasActiveCell = false;
    for (const int id : {413, 414, 415, 416}) {
        tools.OnToolButton(id, 2, 0);
        EXPECT_EQ(log.Take(), kTail) << id;
    }
}

// Without a page, or for the layout shown, the layout buttons change nothing.
TEST_F(ToolCommandsTest, LayoutButtonsNeedAPageAndANewLayout)
{
    window.layout = 1;
    tools.OnToolButton(405, 2, 0);
    EXPECT_EQ(log.Take(), kTail);
    window.pageCount = 0;
    tools.OnToolButton(406, 2, 0);
    EXPECT_EQ(log.Take(), kTail);
}

// 417 latches the mute, names it in the tooltip and stops the sound; again releases it.
TEST_F(ToolCommandsTest, AudioButtonTogglesTheMute)
{
    tools.OnToolButton(417, 2, 0);
    EXPECT_EQ(log.Take(), WithTail({"StopAlarmSound()", "SetAlarmMuted(1)", "SetAlarmSoundOn(0)"}));
    EXPECT_TRUE(Latched(417));
    EXPECT_EQ(elements.Button(417)->toolTip(), QStringLiteral("Alarm muted"));

    tools.OnToolButton(417, 2, 0);
    EXPECT_EQ(log.Take(), WithTail({"StopAlarmSound()", "SetAlarmMuted(0)", "SetAlarmSoundOn(0)"}));
    EXPECT_FALSE(Latched(417));
    EXPECT_EQ(elements.Button(417)->toolTip(), QStringLiteral("音频"));
}

// 451 clears every alarm, releases its latch and switches all eight outputs
// off even when none was on; the sound is stopped only when one plays.
TEST_F(ToolCommandsTest, ClearAlarmsSwitchesEveryOutputOff)
{
    QStringList outputs;
    for (int i = 0; i < 8; ++i)
        outputs << QStringLiteral("OutputOff(%1)").arg(i) << QStringLiteral("RelayState(0,%1,1)").arg(i);

    elements.SetChecked(451, true);
    tools.OnToolButton(451, 2, 0);
    EXPECT_EQ(log.Take(), WithTail(QStringList({"ClearAllAlarms()", "SetAlarmStart(0)"}) << outputs));
    EXPECT_FALSE(Latched(451));

    window.alarmSoundOn = true;
    tools.OnToolButton(451, 2, 0);
    EXPECT_EQ(log.Take(), WithTail(QStringList({"StopAlarmSound()", "SetAlarmSoundOn(0)", "ClearAllAlarms()",
                                                "SetAlarmStart(0)"})
                                   << outputs));
}

// 512 shows the video area and its toolbar, then device management (LAN
// search with 88); 513 shows them and goes back to the live view.
TEST_F(ToolCommandsTest, DeviceManageAndLiveViewShowTheVideoAreaFirst)
{
    elements.ShowPanel(Panel::VideoArea, false);
    elements.ShowButton(405, false);
    tools.OnToolButton(512, 2, 88);
    EXPECT_EQ(log.Take(), WithTail({"RunDeviceManage(1)"}));
    EXPECT_TRUE(Shown(Panel::VideoArea));
    EXPECT_TRUE(Shown(405));
    EXPECT_FALSE(Shown(411));

    tools.OnToolButton(512, 2, 0);
    EXPECT_EQ(log.Take(), WithTail({"RunDeviceManage(0)"}));

    window.eMapShown = true;
    elements.ShowPanel(Panel::VideoArea, false);
    tools.OnToolButton(513, 2, 0);
    EXPECT_TRUE(Shown(Panel::VideoArea));
    EXPECT_TRUE(log.Take().contains("HideEMap()"));
}

// 464 opens the address of weblink.ini, the built-in one without the key,
// and nothing that is not http or https.
TEST_F(ToolCommandsTest, WebLinkOpensOnlyWebAddresses)
{
    tools.OnToolButton(464, 2, 0);
    EXPECT_EQ(log.Take(), WithTail({"OpenUrl(" + CWebLink::kDefaultAddress + ")"}));

    const struct {
        QByteArray address;
        QStringList calls;
    } cases[] = {
        {"http://example.org/site", WithTail({"OpenUrl(http://example.org/site)"})},
        {"HTTPS://example.org", WithTail({"OpenUrl(https://example.org)"})},
        {"file:///etc/passwd", kTail},
        {"javascript:alert(1)", kTail},
        {"/usr/bin/xterm", kTail},
        {"", kTail},
    };
    for (const auto& c : cases) {
        folder.Write(QStringLiteral("weblink.ini"), "[WEBLINK]\r\naddress=" + c.address + "\r\n");
        tools.OnToolButton(464, 2, 0);
        EXPECT_EQ(log.Take(), c.calls) << c.address.constData();
    }
}

// A button is shown for the value 1 only: 0 and 2 hide it alike; a missing
// key or file shows it; buttons without a key are left alone.
TEST_F(ToolCommandsTest, ButtonVisibilityFileShowsOnlyTheValueOne)
{
    WriteDefaultParam("Query=2\r\nAudio=0\r\nmode1=1\r\nTalk=x\r\n");
    elements.ShowButton(405, false);
    elements.ShowButton(411, false);
    elements.ShowButton(404, true);
    CButtonVisibility::Apply(elements);
    EXPECT_FALSE(Shown(401));
    EXPECT_FALSE(Shown(417));
    EXPECT_FALSE(Shown(418));
    EXPECT_TRUE(Shown(405));
    EXPECT_TRUE(Shown(400));
    EXPECT_FALSE(Shown(411));
    EXPECT_TRUE(Shown(404));

    folder.Write(QStringLiteral("DefaultParam.ini"), QByteArray());
    CButtonVisibility::Apply(elements);
    for (const CButtonVisibility::ENTRY& entry : CButtonVisibility::Keys())
        EXPECT_TRUE(Shown(entry.button)) << entry.key;
    EXPECT_EQ(CButtonVisibility::Keys().size(), 23u);
}
