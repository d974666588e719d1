#include "WindowFixture.h"

#include "app/services/LocalSockets.h"
#include "app/mainwindow/MainWindowCommands.h"
#include "app/startup/QuietExitListener.h"
#include "app/mainwindow/SidePanels.h"
#include "app/commands/ToolButtonIds.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "controls/MyFourButton.h"
#include "controls/MySliderButton.h"
#include "controls/MyTreeCtrl.h"
#include "controls/MyTwoButton.h"
#include "emap_ptz/MatrixPanelRules.h"
#include "emap_ptz/PtzPanelRules.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "support/EventWait.h"
#include "video/BackVideo.h"
#include "video/VideoChannel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

// The PTZ and matrix panels in the running main window on the demo site:
// the side tab shows the PTZ panel, its keys steer the simulated head of
// the selected cell's camera, the matrix keys reach its PTZ port as the
// protocol file's bytes.

namespace {

using namespace PtzPanelRules;

constexpr int kGiveUpMs = 40000;
constexpr int kTimedOut = 99;

class PtzPanelWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        PrepareDemoFolder();
    }

    // Runs the window; then() runs with cell 1 selected and its channel linked.
    int Run(const std::function<void(CZandrelDlg&)>& then)
    {
        CZandrelDlg dialog(nullptr);
        QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&dialog, this, then] {
            dialog.VideoArea()->SetActiveCell(1);
            camera = dialog.VideoArea()->CellCamera(1);
            if (camera && WaitFor([this] { return camera->m_pChannel && camera->m_pChannel->LinkState() == 1; }))
                then(dialog);
            else
                ADD_FAILURE() << "cell 1 did not link";
            QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
        });
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.done(kTimedOut); });
        dialog.OnInitDialog();
        return dialog.exec();
    }

    CSimServer& Server() const { return *CSimSite::Instance().Server(camera->m_pServer->m_strName); }
    SimPtzState Head() const { return Server().PtzState(camera->m_nChannel); }
    // Press, hold for ms, release.
    static void Hold(CDlgPTZCtrl& panel, int key, int ms)
    {
        panel.OnKeyEvent(static_cast<unsigned>(key), kPress);
        QElapsedTimer held;
        held.start();
        WaitFor([&] { return held.elapsed() >= ms; });
        panel.OnKeyEvent(static_cast<unsigned>(key), kRelease);
    }
    static void Click(CDlgPTZCtrl& panel, int key) { panel.OnKeyEvent(static_cast<unsigned>(key), kRelease); }
    QList<QByteArray> SentPtzData() const
    {
        QList<QByteArray> sent;
        for (const SimCall& call : CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientSendPTZData")))
            if (call.server == camera->m_pServer->m_strName && call.channel == camera->m_nChannel)
                sent << call.data;
        return sent;
    }

    CTermCamera* camera = nullptr;
};

// The side tab's second page is the PTZ panel, in place of the device tree;
// the tab bar switches the pages as ToggleSideTab does.
TEST_F(PtzPanelWindow, SideTabSwitchesBetweenTreeAndPtzPanel)
{
    bool ptzShown = false, treeHidden = false, backToTree = false;
    EXPECT_EQ(Run([&](CZandrelDlg& dialog) {
                  CDlgPTZCtrl& panel = dialog.SidePanels()->Ptz();
                  EXPECT_FALSE(panel.isVisible());
                  dialog.ToggleSideTab();
                  ptzShown = panel.isVisible();
                  treeHidden = !dialog.DeviceTree()->isVisible();
                  EXPECT_EQ(dialog.findChild<QTabBar*>()->currentIndex(), 1);
                  if (const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !shots.isEmpty())
                      dialog.grab().save(QDir(shots).filePath(QStringLiteral("main_window_ptz.png")));
                  dialog.findChild<QTabBar*>()->setCurrentIndex(0);
                  backToTree = dialog.DeviceTree()->isVisible() && !panel.isVisible();
              }),
              QDialog::Rejected);
    EXPECT_TRUE(ptzShown);
    EXPECT_TRUE(treeHidden);
    EXPECT_TRUE(backToTree);
}

// Each key moves the selected cell's head as the head reports it: pan,
// tilt and zoom while held, auto scan on and off, a preset set and
// recalled; focus and iris reach the camera as their codes.
TEST_F(PtzPanelWindow, KeysSteerTheSimulatedHead)
{
    Run([&](CZandrelDlg& dialog) {
        CDlgPTZCtrl& panel = dialog.SidePanels()->Ptz();
        Click(panel, kPreset); // preset 1 at home
        Hold(panel, kLeft, 300);
        const SimPtzPosition left = Head().position;
        EXPECT_LT(left.pan, 0);
        EXPECT_FALSE(Head().moving) << "the release stopped it";
        Hold(panel, kUp, 300);
        EXPECT_LT(Head().position.tilt, 0);
        Hold(panel, kZoomAdd, 300);
        EXPECT_GT(Head().position.zoom, 1);

        panel.Edit(CDlgPTZCtrl::kPresetEdit)->setText(QStringLiteral("3"));
        Click(panel, kPreset);
        EXPECT_EQ(Head().presets, QList<int>({1, 3}));
        panel.Edit(CDlgPTZCtrl::kPresetEdit)->setText(QStringLiteral("1"));
        Click(panel, kCall);
        EXPECT_TRUE(WaitFor([&] { return !Head().moving && Head().position == SimPtzPosition(); }))
            << "preset 1 brings the head home";

        Click(panel, kAuto);
        EXPECT_TRUE(Head().autoScan);
        EXPECT_TRUE(panel.Key(kAuto)->IsChecked());
        Hold(panel, kRight, 100);
        EXPECT_FALSE(Head().autoScan) << "a direction key ends auto scan";
        EXPECT_FALSE(panel.Key(kAuto)->IsChecked());

        CSimSite::Instance().CallLog().Clear();
        Hold(panel, kFocusAdd, 50);
        Hold(panel, kIrisSub, 50);
        QList<int> codes;
        for (const SimCall& call : CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientPTZControl")))
            if (call.server == camera->m_pServer->m_strName && call.channel == camera->m_nChannel)
                codes << call.values.value(1);
        EXPECT_EQ(codes, QList<int>({6, 20, 5, 19}));
    });
}

// The keyboard steers with the PTZ panel's speed and edits: the bar moved
// to its right end gives 10, the preset and auxiliary edits their numbers.
TEST_F(PtzPanelWindow, KeyboardReadsThePanelsSpeedAndEdits)
{
    Run([&](CZandrelDlg& dialog) {
        CDlgPTZCtrl& panel = dialog.SidePanels()->Ptz();
        CMySliderButton& slider = *panel.Slider();
        const QPointF end(slider.width(), 1);
        QMouseEvent press(QEvent::MouseButtonPress, end, slider.mapToGlobal(end), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&slider, &press);
        ASSERT_EQ(panel.Speed(), 10);
        panel.Edit(CDlgPTZCtrl::kPresetEdit)->setText(QStringLiteral("7"));
        panel.Edit(CDlgPTZCtrl::kAuxEdit)->setText(QStringLiteral("2"));
        CSimSite::Instance().CallLog().Clear();
        for (const int key : {int(Qt::Key_Left), int(Qt::Key_R), int(Qt::Key_F)}) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(dialog.windowHandle(), &down);
            QApplication::sendEvent(dialog.windowHandle(), &up);
        }
        QStringList sent;
        for (const SimCall& call : CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientPTZControl")))
            if (call.server == camera->m_pServer->m_strName && call.channel == camera->m_nChannel)
                sent << QStringLiteral("%1,%2").arg(call.values.value(1)).arg(call.values.value(2));
        EXPECT_EQ(sent, QStringList({"0,10", "14,10", "10,7", "30,1"}));
    });
}

// A route of two presets starts from the cruise menu's command (the head
// travels to the first point) and stops again; the cruise key follows.
TEST_F(PtzPanelWindow, CruiseStartsAndStops)
{
    Run([&](CZandrelDlg& dialog) {
        CDlgPTZCtrl& panel = dialog.SidePanels()->Ptz();
        panel.Edit(CDlgPTZCtrl::kPresetEdit)->setText(QStringLiteral("5"));
        Hold(panel, kRight, 300);
        const SimPtzPosition point = Head().position;
        Click(panel, kPreset);
        Hold(panel, kLeft, 600);
        camera->m_routes[0].points = {{5, 30, QStringLiteral("东")}, {6, 30, QStringLiteral("西")}};
        panel.StartCruise(0);
        EXPECT_TRUE(panel.Key(kCallCycle)->IsChecked());
        EXPECT_TRUE(WaitFor([&] { return !Head().moving && Head().position == point; }))
            << "the first point's preset";
        panel.StopCruise();
        EXPECT_FALSE(panel.Key(kCallCycle)->IsChecked());
        EXPECT_EQ(panel.Commands().CruiseState(), 0);
    });
}

// The alarm-output keys switch the server's outputs and show their state;
// an alarm input lights its lamp; clear alarms puts the local relays out.
TEST_F(PtzPanelWindow, OutputKeysAndLampsFollowTheServer)
{
    Run([&](CZandrelDlg& dialog) {
        CDlgPTZCtrl& panel = dialog.SidePanels()->Ptz();
        Click(panel, kRelay1 + 2);
        EXPECT_TRUE(WaitFor([&] { return Server().Outputs()[2] == 1; }));
        EXPECT_EQ(panel.RelayKey(2)->IsOn(), 1);
        Click(panel, kRelay1 + 2);
        EXPECT_TRUE(WaitFor([&] { return Server().Outputs()[2] == 0; }));
        EXPECT_EQ(panel.RelayKey(2)->IsOn(), 0);

        Server().InjectEvent(RAVEL_EVENT_ALARM_INPUT, 1 << 4);
        EXPECT_TRUE(WaitFor([&] { return panel.Lamp(4)->IsOn() == 1; }));

        panel.SetLocalRelayState(1, 6, false);
        EXPECT_TRUE(WaitFor([&] { return panel.LocalRelayKey(6)->IsOn() == 1; })) << "the one-second refresh";
        dialog.OnToolButton(ToolButton::kClearAlarm, ToolButton::kReleased, 0);
        EXPECT_EQ(panel.LocalRelayKey(6)->IsOn(), 0);
    });
}

// With a matrix protocol on the camera's channel, enter and a function key
// reach the server's PTZ port as the protocol's bytes (address = monitor,
// parameter = network number for the switch pair, speed = matrix camera
// number); a patrol sends its entries' numbers on the one-second tick.
TEST_F(PtzPanelWindow, MatrixCommandsReachThePtzPortAsExactBytes)
{
    folder.Write(QStringLiteral("matrix.ini"),
                 "[PROTOCOL]\r\nName=Matrix\r\ndelay=0\r\n[COMMANDS]\r\n"
                 "35=A5 {A} 23 {P} {S} {C}\r\n36=A5 {A} 24 {P} {S} {C}\r\n37=B0 {A} {P} {S}\r\n");
    Run([&](CZandrelDlg& dialog) {
        auto& channel = static_cast<CVideoChannel&>(*camera->m_pChannel);
        ASSERT_TRUE(channel.LoadPtzProtocol(folder.File("matrix.ini")));
        CDlgMTXCtrl& matrix = dialog.SidePanels()->Matrix();
        matrix.Edit(CDlgMTXCtrl::kMonitorEdit)->setText(QStringLiteral("3"));
        matrix.Edit(CDlgMTXCtrl::kNetEdit)->setText(QStringLiteral("1"));
        matrix.Edit(CDlgMTXCtrl::kCameraEdit)->setText(QStringLiteral("17"));
        matrix.Edit(CDlgMTXCtrl::kParamEdit)->setText(QStringLiteral("4"));
        CSimSite::Instance().CallLog().Clear();
        matrix.OnKeyEvent(MatrixPanelRules::kEnter, kRelease);
        matrix.OnKeyEvent(479, kRelease);
        EXPECT_EQ(SentPtzData(), QList<QByteArray>({QByteArray::fromHex("a503230111dd"),
                                                   QByteArray::fromHex("a503240111de"),
                                                   QByteArray::fromHex("b0030411")}));

        camera->m_arrMatrixPatrol = {{21, QStringLiteral("一"), 1}, {22, QStringLiteral("二"), 1}};
        matrix.ShowCamera(nullptr);
        matrix.ShowCamera(camera);
        matrix.OnPatrolCommand(CDlgMTXCtrl::kStart);
        CSimSite::Instance().CallLog().Clear();
        EXPECT_TRUE(WaitFor([&] { return SentPtzData().size() >= 4; }, 5000));
        const QList<QByteArray> sent = SentPtzData();
        EXPECT_EQ(sent.mid(0, 4), QList<QByteArray>({QByteArray::fromHex("a503230115e1"),
                                                    QByteArray::fromHex("a503240115e2"),
                                                    QByteArray::fromHex("a503230116e2"),
                                                    QByteArray::fromHex("a503240116e3")}));
        matrix.OnPatrolCommand(CDlgMTXCtrl::kStop);
    });
}

} // namespace
