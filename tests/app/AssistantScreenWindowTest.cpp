#include "WindowFixture.h"
#include "WindowQueries.h"

#include "app/mainwindow/AssistantScreenDlg.h"
#include "app/mainwindow/AssistantScreens.h"
#include "app/mainwindow/MainEMap.h"
#include "app/mainwindow/MainWindowCommands.h"
#include "app/mainwindow/VideoAreaHost.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "common/CurrentUser.h"
#include "controls/MyFourButton.h"
#include "controls/MyTreeCtrl.h"
#include "controls/SkinButtonCallback.h"
#include "emap_ptz/DlgEMapTree.h"
#include "emap_ptz/DlgEMapWnd.h"
#include "emap_ptz/DlgEditEMap.h"
#include "emap_ptz/DlgMapEditShow.h"
#include "emap_ptz/DlgViewEMap.h"
#include "emap_ptz/EMapEditing.h"
#include "emap_ptz/VexoEMapGroup.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermServer.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoPage.h"
#include "model/VexoPageGroup.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "support/EventWait.h"
#include "video/BackVideoAssis.h"
#include "video/VideoChannel.h"
#include "video/VideoWnd.h"

#include "common/Lang.h"

#include <QDir>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

constexpr int kGiveUpMs = 90000;
constexpr int kTimedOut = 99;

QString NameOf(const CTermCamera* camera) {
    return camera ? QStringLiteral("%1/%2").arg(camera->m_pServer->m_strName).arg(camera->m_nChannel) : QString();
}

CVideoChannel* ChannelOf(const CTermCamera* camera) {
    return camera ? static_cast<CVideoChannel*>(camera->m_pChannel.get()) : nullptr;
}

// The cameras with a channel that the main screen does not show.
std::vector<CTermCamera*> CamerasOffTheMainScreen() {
    std::vector<CTermCamera*> cameras;
    for (int id = 0; id < 64; ++id) {
        const CTermServer* server = g_pRecGroup->FindServerById(id);
        if (!server)
            continue;
        for (const auto& camera : server->m_listCameras) {
            const CVideoChannel* channel = ChannelOf(camera.get());
            if (channel && !channel->MainCell())
                cameras.push_back(camera.get());
        }
    }
    return cameras;
}

std::shared_ptr<CSimServer> SimServerOf(const CTermCamera* camera) {
    return CSimSite::Instance().FindServer(camera->m_pServer->m_strAddress, camera->m_pServer->m_wPort);
}

// The center of a cell in screen coordinates.
QPoint CenterOf(const QWidget& cell) { return cell.mapToGlobal(cell.rect().center()); }

struct SkinRectCase {
    QString value;
    QSize monitor;
    QRect expected;
};

// Rule: a skin rectangle given for 1024 x 768 is scaled to the monitor,
// rounded to the nearest pixel.
TEST(AssistantScreenSkin, RectanglesScaleToTheMonitor) {
    const SkinRectCase cases[] = {
        {"100,700,40,30", QSize(1280, 1024), QRect(125, 933, 50, 40)},
        {"12,729,34,30", QSize(1024, 768), QRect(12, 729, 34, 30)},
        {"0,0,0,0", QSize(1920, 1080), QRect(0, 0, 0, 0)},
        {"", QSize(1920, 1080), QRect(0, 0, 0, 0)},
    };
    for (const SkinRectCase& c : cases)
        EXPECT_EQ(CAssistantScreenDlg::ScaledSkinRect(c.value, c.monitor), c.expected) << c.value.toStdString();
}

// Rule: a monitor wider than 1.5 : 1 reads facepic_pana.ini, others facepic.ini.
TEST(AssistantScreenSkin, WideMonitorsReadTheWideLayout) {
    EXPECT_TRUE(CAssistantScreenDlg::LayoutFileFor(QSize(1920, 1080)).endsWith("facepic_pana.ini"));
    EXPECT_TRUE(CAssistantScreenDlg::LayoutFileFor(QSize(1280, 1024)).endsWith("facepic.ini"));
}

// The main window on the demo site with virtual monitors (the test program
// runs under a screen configuration of two or four monitors; with one it
// has nothing to show).
class AssistantScreenWindow : public WindowFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::screens().size() < 2)
            GTEST_SKIP() << "needs a second monitor";
        PrepareDemoFolder();
    }

    int Run(const std::function<void(CZandrelDlg&)>& then) { return RunMainWindow(then, kGiveUpMs, kTimedOut); }

    // The first assistant screen shown, as the setting asks.
    static CAssistantScreenDlg& ShowFirstScreen(CZandrelDlg& dialog) {
        g_pSysParam->ASSISTSCREENS = 1;
        CAssistantScreens& screens = *dialog.AssistantScreens();
        screens.Show(dialog.Commands()->AssistScreenSetting());
        return *screens.Screens().front();
    }

    static void Shoot(QWidget& widget, const QString& name) {
        const QString folder = qEnvironmentVariable("QV_SHOTS");
        if (!folder.isEmpty())
            widget.grab().save(QDir(folder).filePath(name));
    }
};

// Rule: every monitor besides the primary one gets an assistant screen over
// it (at most three), hidden until the setting shows it; its video area
// takes the upper fifteen sixteenths.
TEST_F(AssistantScreenWindow, OneScreenPerFurtherMonitorOverThatMonitor) {
    const int monitors = static_cast<int>(QGuiApplication::screens().size());
    std::vector<QRect> placed;
    std::vector<QRect> areas;
    int count = 0;
    bool hiddenAtStart = true;
    Run([&](CZandrelDlg& dialog) {
        CAssistantScreens& screens = *dialog.AssistantScreens();
        count = screens.ScreenCount();
        for (CAssistantScreenDlg* screen : screens.Screens()) {
            hiddenAtStart = hiddenAtStart && !screen->isVisible();
            placed.push_back(screen->geometry());
            areas.push_back(screen->Area().geometry());
        }
        g_pSysParam->ASSISTSCREENS = 3;
        screens.Show(dialog.Commands()->AssistScreenSetting());
        for (CAssistantScreenDlg* screen : screens.Screens())
            Shoot(*screen, QStringLiteral("assistant-%1.png").arg(screen->Index()));
        Shoot(dialog, QStringLiteral("main.png"));
    });
    EXPECT_EQ(count, monitors);
    ASSERT_EQ(static_cast<int>(placed.size()), std::min(monitors - 1, CAssistantScreens::kMaxScreens));
    EXPECT_TRUE(hiddenAtStart);
    const std::vector<QRect> monitorRects = CAssistantScreens::AssistantMonitors();
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i], monitorRects[i]);
        EXPECT_EQ(areas[i], QRect(0, 0, monitorRects[i].width(), monitorRects[i].height() * 15 / 16));
    }
}

// Rule: an assistant screen shows its cameras, swaps a camera with a main
// cell, keeps them over a device-model reload (no cell holds a channel of
// the old model) and steps its patrol pages; its pages are stored in
// pageviewassist1.cfg.
TEST_F(AssistantScreenWindow, ShowsSwapsReloadsAndPatrols) {
    QString placedName, mainName;
    QStringList afterSwap, afterReload, patrolShown, afterPatrol;
    bool linked = false, staleChannel = false, swappedLinks = false;
    Run([&](CZandrelDlg& dialog) {
        CAssistantScreenDlg& screen = ShowFirstScreen(dialog);
        CBackVideoAssis& area = screen.Area();
        const std::vector<CTermCamera*> free = CamerasOffTheMainScreen();
        ASSERT_GE(free.size(), 3u);
        int page = 0, cell = 0;
        screen.PlaceCamera(free[0], page, cell);
        placedName = NameOf(free[0]);
        CVideoChannel* placed = area.Cell(0)->Channel();
        ASSERT_EQ(placed, ChannelOf(free[0]));
        placed->OpenChannel(true, false);
        linked = WaitFor([&] { return placed->LinkState() == 1; }, 20000);
        int next = 1;
        screen.PlaceCamera(free[1], page, next);
        screen.SetScreenLayout(4);
        ChannelOf(free[1])->OpenChannel(true, false);
        if (!qEnvironmentVariableIsEmpty("QV_SHOTS")) {
            WaitFor([] { return false; }, 1500); // a few frames drawn
            Shoot(screen, QStringLiteral("assistant-camera.png"));
        }

        // Dropped onto main cell 0: the two cameras change places.
        CVideoWnd& mainCell = *dialog.VideoArea()->Cell(0);
        CVideoChannel* mainChannel = mainCell.Channel();
        ASSERT_NE(mainChannel, nullptr);
        mainName = NameOf(mainChannel->Camera());
        ASSERT_TRUE(dialog.AssistantScreens()->Drop(*area.Cell(0), &screen, CenterOf(mainCell)));
        afterSwap << NameOf(mainCell.Camera()) << NameOf(area.Cell(0)->Camera())
                  << NameOf(g_pPageGroup->m_listPages[0]->m_pCameras[0])
                  << NameOf(screen.Pages().m_listPages[0]->m_pCameras[0]);
        swappedLinks = placed->AssistCell() == nullptr && placed->MainCell() == &mainCell &&
                       mainChannel->MainCell() == nullptr && mainChannel->AssistCell() == area.Cell(0);

        dialog.ReloadDeviceModel();
        afterReload << NameOf(area.Cell(0)->Camera()) << NameOf(mainCell.Camera());
        for (int i = 0; i < area.CellCount(); ++i) {
            const CVideoChannel* channel = area.Cell(i)->Channel();
            staleChannel = staleChannel || (channel && !g_pRecGroup->HasChannel(channel));
        }

        // Two patrol pages of one camera each; a page step shows the second.
        const std::vector<CTermCamera*> reloaded = CamerasOffTheMainScreen();
        ASSERT_GE(reloaded.size(), 2u);
        CVexoLoopGroup& loops = *screen.Loops();
        loops.RemoveAll();
        loops.AddCamera(*loops.AddPage(1, 30), reloaded[0]);
        loops.AddCamera(*loops.AddPage(1, 30), reloaded[1]);
        ASSERT_TRUE(area.EnableLoopView(true));
        patrolShown << NameOf(area.Cell(0)->Camera());
        area.PageNext();
        patrolShown << NameOf(area.Cell(0)->Camera());
        area.EnableLoopView(false);
        afterPatrol << NameOf(area.Cell(0)->Camera());
    });
    EXPECT_TRUE(linked);
    EXPECT_EQ(afterSwap, QStringList({placedName, mainName, placedName, mainName}));
    EXPECT_TRUE(swappedLinks);
    EXPECT_EQ(afterReload, QStringList({mainName, placedName}));
    EXPECT_FALSE(staleChannel);
    EXPECT_EQ(patrolShown.size(), 2);
    EXPECT_NE(patrolShown.value(0), patrolShown.value(1));
    EXPECT_EQ(afterPatrol, QStringList({mainName}));
    EXPECT_TRUE(folder.Exists(QStringLiteral("pageviewassist1.cfg")));
}

// Rule: the assistant screen's talk opens to the server of its selected
// cell (icon on, button pressed), refuses the main screen's talk meanwhile
// (and the main screen's talk refuses it),
// switches the camera's talk output on until the camera's reset time,
// reconnects when the server drops it, and stops on the button; a talk
// still opening is cancelled without waiting for the server, and what it
// opens later is closed again.
TEST_F(AssistantScreenWindow, TalkStartsDropsReconnectsStopsAndCancels) {
    bool opened = false, iconOn = false, buttonPressed = false, mainRefused = false;
    bool outputOn = false, outputReset = false, assistantRefused = false, mainStopped = false;
    bool reconnected = false, stopped = false, cancelledQuickly = false, serverFreeAfterCancel = false;
    int firstHandle = -1, secondHandle = -1;
    Run([&](CZandrelDlg& dialog) {
        CAssistantScreenDlg& screen = ShowFirstScreen(dialog);
        CBackVideoAssis& area = screen.Area();
        CTermCamera* camera = CamerasOffTheMainScreen().front();
        int page = 0, cell = 0;
        screen.PlaceCamera(camera, page, cell);
        area.SetActiveCell(0);
        CVideoChannel& channel = *area.Cell(0)->Channel();
        channel.OpenChannel(true, false);
        ASSERT_TRUE(WaitFor([&] { return channel.LinkState() == 1; }, 20000));
        std::shared_ptr<CSimServer> server = SimServerOf(camera);
        ASSERT_TRUE(server);
        CTalkLink& talk = screen.Talk();
        talk.SetRetryWait(50, 100);
        camera->m_nTalkOutput = 1;
        camera->m_nTalkOutputReset = 1;

        screen.OnToolButton(CAssistantScreenDlg::kTalk, SKINBUTTON_UP, 0);
        opened = WaitFor([&] { return talk.IsOpen(); }, 10000);
        firstHandle = talk.Handle();
        iconOn = area.Cell(0)->IsIconOn(CVideoWnd::TalkIcon) && channel.TalkHandle() == firstHandle;
        buttonPressed = screen.ToolButton(CAssistantScreenDlg::kTalk)->IsChecked();
        outputOn = server->Outputs()[1] == 1;
        outputReset = WaitFor([&] { return server->Outputs()[1] == 0; }, 5000) && talk.IsOpen();
        Shoot(screen, QStringLiteral("assistant-talk.png"));
        QString refusal;
        WithDialogOf(dialog, [&] { dialog.AreaHost().ToggleTalk(); },
                     [&](QDialog& box) { refusal = static_cast<QMessageBox&>(box).text(); });
        mainRefused = !dialog.AreaHost().Talks() && refusal == GetLangString(889);

        server->DropLink();
        WaitFor([&] { return talk.Handle() != firstHandle; }, 10000);
        server->RestoreLink();
        reconnected = WaitFor([&] { return talk.IsOpen() && talk.Handle() != firstHandle; }, 20000);
        secondHandle = talk.Handle();

        screen.OnToolButton(CAssistantScreenDlg::kTalk, SKINBUTTON_UP, 0);
        stopped = !talk.IsOpen() && !talk.IsConnecting() && channel.TalkHandle() == -1 &&
                  !area.Cell(0)->IsIconOn(CVideoWnd::TalkIcon) &&
                  !screen.ToolButton(CAssistantScreenDlg::kTalk)->IsChecked();

        // A slow server: the second press cancels without waiting for it.
        server->HoldAnswers(true);
        screen.OnToolButton(CAssistantScreenDlg::kTalk, SKINBUTTON_UP, 0);
        QElapsedTimer clock;
        clock.start();
        screen.OnToolButton(CAssistantScreenDlg::kTalk, SKINBUTTON_UP, 0);
        cancelledQuickly = !talk.IsConnecting() && clock.elapsed() < CTalkLink::kJoinWaitMs + 1000 &&
                           !channel.TalkConnecting();
        server->HoldAnswers(false);
        const QByteArray address = camera->m_pServer->m_strAddress.toLatin1();
        const QByteArray user = camera->m_pServer->m_strUser.toLatin1();
        const QByteArray password = camera->m_pServer->m_strPassword.toLatin1();
        serverFreeAfterCancel = WaitFor([&] {
            const int probe = RAVEL_ClientStartTalk(address.constData(), user.constData(), password.constData(),
                                                    camera->m_pServer->m_wPort, nullptr, nullptr, 8000);
            if (probe > 0)
                RAVEL_ClientStopTalk(probe);
            return probe > 0;
        }, 10000);

        // While the main screen talks, the assistant screen refuses to.
        dialog.AreaHost().ToggleTalk();
        const bool mainTalks = dialog.AreaHost().Talks();
        QString assistantRefusal;
        WithDialogOf(dialog, [&] { screen.OnToolButton(CAssistantScreenDlg::kTalk, SKINBUTTON_UP, 0); },
                     [&](QDialog& box) { assistantRefusal = static_cast<QMessageBox&>(box).text(); });
        assistantRefused = mainTalks && assistantRefusal == GetLangString(888) && !talk.IsConnecting() && !talk.IsOpen();
        dialog.AreaHost().ToggleTalk();
        mainStopped = !dialog.AreaHost().Talks();
    });
    EXPECT_TRUE(opened);
    EXPECT_GT(firstHandle, 0);
    EXPECT_TRUE(iconOn);
    EXPECT_TRUE(buttonPressed);
    EXPECT_TRUE(outputOn);
    EXPECT_TRUE(outputReset);
    EXPECT_TRUE(mainRefused);
    EXPECT_TRUE(reconnected);
    EXPECT_GT(secondHandle, 0);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(cancelledQuickly);
    EXPECT_TRUE(serverFreeAfterCancel);
    EXPECT_TRUE(assistantRefused);
    EXPECT_TRUE(mainStopped);
}

} // namespace

namespace {

void SendMouse(QWidget& target, QEvent::Type type, QPoint global, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(target.mapFromGlobal(global)), QPointF(global), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

// A left-button drag from one cell, released at the center of another.
void Drag(QWidget& from, QWidget& to) {
    SendMouse(from, QEvent::MouseButtonPress, CenterOf(from), Qt::LeftButton);
    SendMouse(from, QEvent::MouseButtonRelease, CenterOf(to), Qt::NoButton);
}

struct DragCase {
    const char* rule;
    bool fromMain;
    int fromCell;
    bool toMain;
    int toCell;
};

// Rule: a camera dragged from a cell and dropped on another cell of the
// same screen, of the main screen or of an assistant screen changes places
// with the camera there; a drop on its own cell changes nothing.
TEST_F(AssistantScreenWindow, DragsBetweenMainAndAssistantCellsSwapCameras) {
    const DragCase cases[] = {
        {"assistant to assistant cell", false, 0, false, 1},
        {"assistant to main cell", false, 1, true, 2},
        {"main to assistant cell", true, 3, false, 0},
        {"onto its own cell", false, 2, false, 2},
    };
    QStringList failures;
    Run([&](CZandrelDlg& dialog) {
        CAssistantScreenDlg& screen = ShowFirstScreen(dialog);
        const std::vector<CTermCamera*> free = CamerasOffTheMainScreen();
        ASSERT_GE(free.size(), 4u);
        for (int cell = 0; cell < 4; ++cell) {
            int page = 0, target = cell;
            screen.PlaceCamera(free[cell], page, target);
        }
        screen.SetScreenLayout(4);
        for (const DragCase& c : cases) {
            CVideoWnd& from = *(c.fromMain ? dialog.VideoArea() : &screen.Area())->Cell(c.fromCell);
            CVideoWnd& to = *(c.toMain ? dialog.VideoArea() : &screen.Area())->Cell(c.toCell);
            const QString before[] = {NameOf(from.Camera()), NameOf(to.Camera())};
            Drag(from, to);
            const bool same = &from == &to;
            const QString expectedFrom = same ? before[0] : before[1];
            const QString expectedTo = same ? before[1] : before[0];
            if (NameOf(from.Camera()) != expectedFrom || NameOf(to.Camera()) != expectedTo || before[0].isEmpty())
                failures << QStringLiteral("%1: %2 %3 -> %4 %5").arg(c.rule, before[0], before[1],
                                                                     NameOf(from.Camera()), NameOf(to.Camera()));
        }
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// Rule: double clicks on an assistant cell go from the layout to the cell
// alone, then to full screen without the buttons, then back to the layout
// with the buttons; the page buttons step through the pages, wrapping at
// both ends, even onto empty pages.
TEST_F(AssistantScreenWindow, DoubleClicksAndPageButtons) {
    QStringList steps;
    QList<int> pages;
    Run([&](CZandrelDlg& dialog) {
        CAssistantScreenDlg& screen = ShowFirstScreen(dialog);
        CBackVideoAssis& area = screen.Area();
        const std::vector<CTermCamera*> free = CamerasOffTheMainScreen();
        ASSERT_FALSE(free.empty());
        int page = 0, cell = 2;
        screen.PlaceCamera(free[0], page, cell);
        screen.SetScreenLayout(4);
        CMyFourButton& layoutButton = *screen.ToolButton(CAssistantScreenDlg::kLayout4);
        for (int click = 0; click < 3; ++click) {
            CVideoWnd& target = *area.Cell(2);
            SendMouse(target, QEvent::MouseButtonDblClick, CenterOf(target), Qt::LeftButton);
            steps << QStringLiteral("%1 %2 %3")
                         .arg(area.GetPageLayout())
                         .arg(area.IsFullScreen() ? "full" : "normal")
                         .arg(layoutButton.isVisible() ? "buttons" : "no buttons");
        }
        screen.Pages().AddPage(4);
        screen.Pages().AddPage(4);
        screen.RebuildPages(false);
        area.ShowPage(0, -1, false);
        for (unsigned button : {CAssistantScreenDlg::kPageNext, CAssistantScreenDlg::kPageNext,
                                CAssistantScreenDlg::kPageNext, CAssistantScreenDlg::kPagePrev}) {
            screen.OnToolButton(button, SKINBUTTON_UP, 0);
            pages << area.CurrentPage();
        }
    });
    EXPECT_EQ(steps, QStringList({"1 normal buttons", "1 full no buttons", "4 normal buttons"}));
    EXPECT_EQ(pages, QList<int>({1, 2, 0, 2}));
}

} // namespace

namespace {

// Rule: with the preview switch as the alarm action, an alarm of a camera
// that no cell shows reaches the assistant screens too: the shown screen
// puts the camera into its active cell and shows it.
TEST_F(AssistantScreenWindow, AlarmSwitchShowsTheCameraOnTheAssistantScreen) {
    QString alarmingName, shownName;
    int shownCell = -2, activeCell = -1;
    Run([&](CZandrelDlg& dialog) {
        CAssistantScreenDlg& screen = ShowFirstScreen(dialog);
        CTermCamera* alarming = nullptr;
        g_pRecGroup->WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
            if (camera.m_pChannel && dialog.VideoArea()->FindPageOfCamera(&camera) < 0)
                alarming = &camera;
            return alarming != nullptr;
        });
        ASSERT_NE(alarming, nullptr);
        alarmingName = NameOf(alarming);
        alarming->m_pChannel->OpenChannel(true, false);
        ASSERT_TRUE(WaitFor([&] { return alarming->m_pChannel->LinkState() == 1; }, 20000));
        {
            std::lock_guard lock(CRecGroup::TreeLock());
            alarming->m_alarmSched[CTermCamera::kMotionKind][0] = SCHEDULE_ENTRY::WholeDay();
            alarming->m_soundSched[CTermCamera::kMotionKind][0] = SCHEDULE_ENTRY::WholeDay();
        }
        g_pSysParam->ALARMTRIGGERACTION = 1;
        CSimSite::Instance().Server(alarming->m_pServer->m_strName)->InjectEvent(RAVEL_EVENT_MOTION,
                                                                                 1 << alarming->m_nChannel);
        WaitFor([&] { return screen.FindCellOfCamera(static_cast<const CTermCamera*>(alarming)) >= 0; }, 10000);
        shownCell = screen.FindCellOfCamera(static_cast<const CTermCamera*>(alarming));
        activeCell = screen.ActiveCell();
        shownName = shownCell >= 0 ? NameOf(screen.Area().Cell(shownCell)->Camera()) : QString();
    });
    EXPECT_GE(shownCell, 0);
    EXPECT_EQ(activeCell, shownCell);
    EXPECT_EQ(shownName, alarmingName);
}

} // namespace

namespace {

// Rule: the pages an assistant screen holds at exit (pageviewassist1.cfg)
// are what it shows at the next start, its channels opened.
TEST_F(AssistantScreenWindow, OpensWithTheCamerasOfItsSavedPages) {
    QString placedName, shownAtStart;
    bool linkedAtStart = false;
    Run([&](CZandrelDlg& dialog) {
        CAssistantScreenDlg& screen = ShowFirstScreen(dialog);
        CTermCamera* camera = CamerasOffTheMainScreen().front();
        int page = 0, cell = 0;
        screen.PlaceCamera(camera, page, cell);
        placedName = NameOf(camera);
    });
    ASSERT_TRUE(folder.Exists(QStringLiteral("pageviewassist1.cfg")));
    Run([&](CZandrelDlg& dialog) {
        CAssistantScreenDlg& screen = *dialog.AssistantScreens()->Screens().front();
        CVideoChannel* channel = screen.Area().Cell(0)->Channel();
        shownAtStart = channel ? NameOf(channel->Camera()) : QString();
        linkedAtStart = channel && WaitFor([&] { return channel->LinkState() == 1; }, 20000);
    });
    EXPECT_EQ(shownAtStart, placedName);
    EXPECT_TRUE(linkedAtStart);
}

} // namespace

namespace {

// Rule: a camera dropped from an assistant page of its own onto an empty
// main cell moves there; the assistant page left without cameras goes and
// the screen shows the page before it.
TEST_F(AssistantScreenWindow, APageEmptiedByADropGoes) {
    QString movedName, mainShows;
    int pagesAfter = -1, currentAfter = -2;
    bool previousPageShown = false;
    Run([&](CZandrelDlg& dialog) {
        CAssistantScreenDlg& screen = ShowFirstScreen(dialog);
        CBackVideo& mainArea = *dialog.VideoArea();
        const int mainPage = mainArea.CurrentPage();
        g_pPageGroup->RemoveCameraAt(mainPage, 15);
        ASSERT_EQ(mainArea.Cell(15)->Channel(), nullptr);
        const std::vector<CTermCamera*> free = CamerasOffTheMainScreen();
        ASSERT_GE(free.size(), 2u);
        int page = 0, cell = 0;
        screen.PlaceCamera(free[0], page, cell);
        screen.Pages().AddPage(4);
        screen.RebuildPages(false);
        page = 1;
        cell = 0;
        screen.PlaceCamera(free[1], page, cell);
        ASSERT_EQ(screen.CurrentPage(), 1);
        movedName = NameOf(free[1]);
        ASSERT_TRUE(dialog.AssistantScreens()->Drop(*screen.Area().Cell(0), &screen, CenterOf(*mainArea.Cell(15))));
        mainShows = NameOf(mainArea.Cell(15)->Camera());
        pagesAfter = screen.PageCount();
        currentAfter = screen.CurrentPage();
        previousPageShown = NameOf(screen.Area().Cell(0)->Camera()) == NameOf(free[0]);
    });
    EXPECT_EQ(mainShows, movedName);
    EXPECT_EQ(pagesAfter, 1);
    EXPECT_EQ(currentAfter, 0);
    EXPECT_TRUE(previousPageShown);
}

} // namespace

namespace {

// Rule: a camera dragged from one assistant screen onto a cell of another
// changes places with the camera there, in both screens' pages; its audio
// goes with it to the other screen.
TEST_F(AssistantScreenWindow, DragsBetweenTwoAssistantScreensSwapCameras) {
    if (QGuiApplication::screens().size() < 3)
        GTEST_SKIP() << "needs a third monitor";
    QStringList before, after, stored;
    bool audioFollowed = false;
    Run([&](CZandrelDlg& dialog) {
        g_pSysParam->ASSISTSCREENS = 2;
        CAssistantScreens& screens = *dialog.AssistantScreens();
        screens.Show(dialog.Commands()->AssistScreenSetting());
        CAssistantScreenDlg& first = *screens.Screens()[0];
        CAssistantScreenDlg& second = *screens.Screens()[1];
        const std::vector<CTermCamera*> free = CamerasOffTheMainScreen();
        ASSERT_GE(free.size(), 2u);
        int page = 0, cell = 0;
        first.PlaceCamera(free[0], page, cell);
        page = 0;
        cell = 0;
        second.PlaceCamera(free[1], page, cell);
        first.SetScreenLayout(4);
        second.SetScreenLayout(4);
        CVideoWnd& from = *first.Area().Cell(0);
        CVideoWnd& to = *second.Area().Cell(0);
        CVideoChannel* moved = ChannelOf(free[0]);
        moved->OpenChannel(true, false);
        ASSERT_TRUE(WaitFor([&] { return moved->LinkState() == 1; }, 20000));
        first.Area().SetActiveCell(0);
        first.OnToolButton(CAssistantScreenDlg::kAudio, SKINBUTTON_UP, 0);
        ASSERT_TRUE(first.AudioOn());
        before << NameOf(from.Camera()) << NameOf(to.Camera());
        Drag(from, to);
        after << NameOf(from.Camera()) << NameOf(to.Camera());
        audioFollowed = !first.AudioOn() && second.AudioOn() && moved->AudioState() == 2;
        stored << NameOf(first.Pages().m_listPages[0]->m_pCameras[0])
               << NameOf(second.Pages().m_listPages[0]->m_pCameras[0]);
    });
    ASSERT_EQ(before.size(), 2);
    EXPECT_FALSE(before[0].isEmpty());
    EXPECT_EQ(after, QStringList({before[1], before[0]}));
    EXPECT_EQ(stored, after);
    EXPECT_TRUE(audioFollowed);
}

} // namespace

namespace {

// Rule: the assistant screen's e-map button puts its own e-map tree and
// view in the video area's place (leaving full screen; the main screen's
// stays as it is), where a camera opens its pop-up on this screen, and
// brings the video area back on its page; without the e-map right it is
// refused. The editor run and a device-tree reload clear this screen's view
// first and rebuild its tree afterwards.
TEST_F(AssistantScreenWindow, EMapButtonShowsItsMapAndTheEditorReloadsIt) {
    QImage floor(480, 320, QImage::Format_RGB32);
    floor.fill(QColor(214, 226, 205));
    QPainter(&floor).drawRect(20, 20, 440, 280);
    ASSERT_TRUE(floor.save(folder.File(QStringLiteral("floor.bmp")), "BMP"));
    int rootsAfterFirstRun = -1, rootsAfterSecondRun = -1, pageBefore = -2, pageAfter = -1;
    bool mapInPlace = false, mainUntouched = false, iconShown = false, popupHere = false;
    bool clearedForEditor = false, closedPopupGone = false, clearedForReload = false, videoBack = false;
    bool refused = false;
    Run([&](CZandrelDlg& dialog) {
        CAssistantScreenDlg& screen = ShowFirstScreen(dialog);
        CScreenEMap& emap = screen.EMap();
        CMyTreeCtrl& tree = emap.Tree().Tree();
        const auto runEditor = [&](const std::function<void(CDlgEditEMap&)>& edit) {
            WithDialogOf(dialog, [&] { dialog.Commands()->OnCommand(32782); },
                         [&](QDialog& box) { edit(static_cast<CDlgEditEMap&>(box)); });
        };
        const auto pressEMap = [&] { screen.OnToolButton(CAssistantScreenDlg::kEMap, SKINBUTTON_UP, 0); };
        const auto openCameraPopup = [&] {
            emit tree.itemDoubleClicked(tree.topLevelItem(0)->child(0), 0);
            return WaitFor([&] { return emap.View().Popups().size() == 1; }, 5000);
        };

        // A map of the floor plan with a camera of the first server.
        runEditor([&](CDlgEditEMap& editor) {
            editor.RunCommand(EMapEditing::kAddMap);
            editor.Tree().setCurrentItem(editor.Tree().topLevelItem(0));
            editor.m_chooseBitmap = [this] { return folder.File(QStringLiteral("floor.bmp")); };
            editor.RunCommand(EMapEditing::kLoadBitmap);
            EMapEditing::AddDevice(*g_pEMapGroup->m_listMaps[0], *g_pRecGroup->GetFirstServer(), 0,
                                   CVexoEMapDev::kCamera);
        });
        rootsAfterFirstRun = tree.topLevelItemCount();
        ASSERT_EQ(rootsAfterFirstRun, 1);

        pageBefore = screen.CurrentPage();
        screen.SetFullScreen(true, -1);
        pressEMap();
        const QRect upperArea(0, 0, screen.width(), screen.height() * 15 / 16);
        const QRect view = emap.View().geometry(), panel = emap.Tree().geometry();
        mapInPlace = emap.Shown() && emap.View().isVisible() && emap.Tree().isVisible() &&
                     !screen.Area().isVisible() && !screen.Area().IsFullScreen() && !view.isEmpty() && !panel.isEmpty() &&
                     upperArea.contains(view) && upperArea.contains(panel) && !view.intersects(panel) &&
                     !screen.ToolButton(CAssistantScreenDlg::kLayout4)->isVisible() &&
                     screen.ToolButton(CAssistantScreenDlg::kEMap)->IsChecked();
        mainUntouched = !dialog.EMap()->Shown() && dialog.VideoArea()->isVisible();
        iconShown = WaitFor([&] { return emap.View().Canvas().Icons().size() == 1; }, 5000);
        popupHere = openCameraPopup() && emap.View().Popups().front()->parentWidget() == &screen &&
                    dialog.EMap()->View().Popups().empty();
        Shoot(screen, QStringLiteral("assistant-emap.png"));

        runEditor([&](CDlgEditEMap& editor) {
            clearedForEditor = emap.View().Popups().empty() && emap.View().CurrentMap() == nullptr;
            editor.RunCommand(EMapEditing::kAddMap);
        });
        rootsAfterSecondRun = tree.topLevelItemCount();

        // A pop-up closed by its user is handed back through the screen.
        tree.setCurrentItem(tree.topLevelItem(0));
        if (openCameraPopup()) {
            emap.View().Popups().front()->close();
            closedPopupGone = WaitFor([&] { return emap.View().Popups().empty(); }, 5000);
        }
        if (openCameraPopup()) {
            dialog.ReloadDeviceModel();
            clearedForReload = emap.View().Popups().empty() && tree.topLevelItemCount() == 2;
        }

        pressEMap();
        pageAfter = screen.CurrentPage();
        videoBack = !emap.Shown() && !emap.View().isVisible() && !emap.Tree().isVisible() &&
                    screen.Area().isVisible() && screen.ToolButton(CAssistantScreenDlg::kLayout4)->isVisible() &&
                    !screen.ToolButton(CAssistantScreenDlg::kEMap)->IsChecked();

        g_CurUser.rights[5] = 0;
        QString refusal;
        WithDialogOf(dialog, pressEMap, [&](QDialog& box) { refusal = static_cast<QMessageBox&>(box).text(); });
        refused = refusal == GetLangString(319) && !emap.Shown() && screen.Area().isVisible();
        g_CurUser.rights[5] = 1;
    });
    EXPECT_EQ(rootsAfterFirstRun, 1);
    EXPECT_TRUE(mapInPlace);
    EXPECT_TRUE(mainUntouched);
    EXPECT_TRUE(iconShown);
    EXPECT_TRUE(popupHere);
    EXPECT_TRUE(clearedForEditor);
    EXPECT_EQ(rootsAfterSecondRun, 2);
    EXPECT_TRUE(closedPopupGone);
    EXPECT_TRUE(clearedForReload);
    EXPECT_EQ(pageAfter, pageBefore);
    EXPECT_TRUE(videoBack);
    EXPECT_TRUE(refused);
}

} // namespace
