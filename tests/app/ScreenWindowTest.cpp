#include "WindowFixture.h"
#include "config/RTSPConfigDlg.h"
#include "video/CellMenu.h"
#include "WindowQueries.h"

#include "alarms/DlgActualTimeAlarm.h"
#include "app/services/LocalSockets.h"
#include "app/mainwindow/MainWindowCommands.h"
#include "app/startup/QuietExitListener.h"
#include "app/commands/ToolButtonIds.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "controls/MyFourButton.h"
#include "controls/MyTreeCtrl.h"
#include "controls/StaticVideoWnd.h"
#include "emap_ptz/DlgLoopSetup.h"
#include "emap_ptz/DlgPTZCycle.h"
#include "model/RecGroup.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoPageGroup.h"
#include "support/EventWait.h"
#include "video/VideoStream.h"
#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"
#include "video/VideoWnd.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int kGiveUpMs = 30000;
constexpr int kTimedOut = 99;

// "server/channel" of a camera, "" for none.
QString NameOf(const CTermCamera* camera) {
    return camera ? QStringLiteral("%1/%2").arg(camera->m_pServer->m_strName).arg(camera->m_nChannel) : QString();
}

// The main window on the demo site; each Run is one start of the program
// in the same program folder.
class ScreenWindow : public WindowFixture {
protected:
    void SetUp() override {
        PrepareDemoFolder();
    }

    // Runs the main window until then() has run once the window is up.
    int Run(const std::function<void(CZandrelDlg&)>& then) {
        return RunMainWindow(then, kGiveUpMs, kTimedOut);
    }
};


// The preview and patrol pages as the models hold them, and what the
// video area shows: layout, active cell and cameras of the current page.
struct ScreenState {
    QStringList pages;
    QStringList loops;
    int shownLayout = -1;
    int shownActive = -1;
    QStringList shown;

    static ScreenState Of(const CBackVideo& area) {
        ScreenState state;
        for (const auto& page : g_pPageGroup->m_listPages) {
            QStringList cameras;
            for (int window = 0; window < page->m_nLayout; ++window)
                cameras << NameOf(page->m_pCameras[window]);
            state.pages << QStringLiteral("%1@%2: %3").arg(page->m_nLayout).arg(page->m_nActiveCell).arg(cameras.join(' '));
        }
        for (const auto& page : g_pLoopGroup->m_listPages) {
            QStringList cameras;
            for (int entry = 0; entry < page->m_nCount; ++entry)
                cameras << NameOf(page->m_pCameras[entry]);
            state.loops << QStringLiteral("%1/%2s: %3").arg(page->m_nLayout).arg(page->m_nDwell).arg(cameras.join(' '));
        }
        state.shownLayout = area.GetPageLayout();
        state.shownActive = area.GetActiveCellIndex();
        for (int cell = 0; cell < state.shownLayout; ++cell)
            state.shown << NameOf(area.CellCamera(cell));
        return state;
    }
    bool operator==(const ScreenState&) const = default;
};

void PrintTo(const ScreenState& state, std::ostream* out) {
    *out << "pages [" << state.pages.join(" | ").toStdString() << "] loops ["
         << state.loops.join(" | ").toStdString() << "] shown " << state.shownLayout << "@" << state.shownActive
         << " [" << state.shown.join(' ').toStdString() << "]";
}

// Rule: the preview pages (cameras, layouts, the active cell) and the
// patrol pages that one run leaves are what the next run shows, and the
// next run writes the same files back.
TEST_F(ScreenWindow, PagesPatrolPagesLayoutAndActiveCellSurviveARestart) {
    ScreenState saved;
    Run([&](CZandrelDlg& dialog) {
        CBackVideo& area = *dialog.VideoArea();
        dialog.Commands()->OnToolButton(ToolButton::kMode9, ToolButton::kReleased, 0);
        area.SetActiveCell(4);
        CTermServer* server = g_pRecGroup->GetFirstServer();
        CTermCamera* moved = server->GetLastCamera();
        int page = 1, window = 2;
        g_pPageGroup->AddPage(4);
        g_pPageGroup->MoveCamera(moved, page, window, true);
        CVexoLoopPage* patrol = g_pLoopGroup->AddPage(4, 10);
        for (int channel = 0; channel < 3; ++channel)
            g_pLoopGroup->AddCamera(*patrol, server->FindCamera(channel));
        g_pLoopGroup->AddPage(1, 20)->AddCamera(moved);
        g_pLoopGroup->Save();
        area.ShowPage(0);
        saved = ScreenState::Of(area);
    });
    const QByteArray pageFile = folder.Read("pageview_new.cfg");
    const QByteArray loopFile = folder.Read("loopview.cfg");
    ASSERT_EQ(saved.pages.size(), 2);
    ASSERT_EQ(saved.loops.size(), 2);
    EXPECT_EQ(saved.shownLayout, 9);
    EXPECT_EQ(saved.shownActive, 4);

    ScreenState restarted;
    Run([&](CZandrelDlg& dialog) { restarted = ScreenState::Of(*dialog.VideoArea()); });
    EXPECT_EQ(restarted, saved);
    EXPECT_EQ(folder.Read("pageview_new.cfg"), pageFile);
    EXPECT_EQ(folder.Read("loopview.cfg"), loopFile);
}

// Rule: key V opens the point list of the first cruise route of the
// active cell's camera.
TEST_F(ScreenWindow, KeyVOpensTheCruisePointsOfTheActiveCellsCamera) {
    std::vector<CRUISE_POINT_ROW> rows;
    QString opened;
    Run([&](CZandrelDlg& dialog) {
        CBackVideo& area = *dialog.VideoArea();
        area.SetActiveCell(1);
        CTermCamera* camera = area.CellCamera(1);
        ASSERT_NE(camera, nullptr);
        camera->m_routes[0].points = {{7, 12, QStringLiteral("gate")}};
        WithDialogOf(dialog, [&] { PressKey(dialog, Qt::Key_V); }, [&](QDialog& shown) {
            opened = QString::fromLatin1(shown.metaObject()->className());
            if (auto* points = qobject_cast<CDlgPTZCycle*>(&shown))
                rows = points->Form().rows;
        });
    });
    EXPECT_EQ(opened, "CDlgPTZCycle");
    EXPECT_EQ(rows, std::vector<CRUISE_POINT_ROW>({{"7", "gate", "12"}}));
}

// Rule: command 32850 opens the patrol setup over the main screen's patrol
// pages and the device tree.
TEST_F(ScreenWindow, PatrolSetupCommandOpensTheSetupOfTheMainPatrolPages) {
    QString opened;
    bool showsMainPage = false, offersCameras = false;
    Run([&](CZandrelDlg& dialog) {
        CVexoLoopPage* page = g_pLoopGroup->AddPage(4, 10);
        g_pLoopGroup->AddCamera(*page, g_pRecGroup->GetFirstServer()->FindCamera(0));
        WithDialogOf(dialog, [&] { dialog.Commands()->OnCommand(MenuCommand::kPatrolSetup); }, [&](QDialog& shown) {
            opened = QString::fromLatin1(shown.metaObject()->className());
            if (auto* setup = qobject_cast<CDlgLoopSetup*>(&shown)) {
                showsMainPage = setup->State().pPage == page;
                offersCameras = !setup->State().cameras.empty();
            }
        });
    });
    EXPECT_EQ(opened, "CDlgLoopSetup");
    EXPECT_TRUE(showsMainPage);
    EXPECT_TRUE(offersCameras);
}

// A left-button drag on the tree's viewport from the item to a global point.
void DragItemTo(QTreeWidget& tree, QTreeWidgetItem& item, const QPoint& global) {
    for (QTreeWidgetItem* parent = item.parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree.scrollToItem(&item);
    QWidget& viewport = *tree.viewport();
    const QPoint from = tree.visualItemRect(&item).center();
    const QPoint to = viewport.mapFromGlobal(global);
    const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(viewport.mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Rule: a camera dragged from the tree and dropped on a cell goes into that
// cell and its item becomes the selection; dropped beside every cell it
// changes nothing.
TEST_F(ScreenWindow, TreeItemDroppedOnACellPlacesItsCamera) {
    Run([&](CZandrelDlg& dialog) {
        CBackVideo& area = *dialog.VideoArea();
        QTreeWidget& tree = *dialog.DeviceTree();
        const auto unshown = [&](QTreeWidgetItem* it) { return area.FindPageOfCamera(CDeviceTreeView::CameraOf(it)) < 0; };
        QTreeWidgetItem* item = ItemOf(tree, CDeviceTreeView::Kind::Camera, unshown);
        ASSERT_NE(item, nullptr);
        const CTermCamera* camera = CDeviceTreeView::CameraOf(item);

        const QStringList before = ShownNames(area);
        DragItemTo(tree, *item, area.mapToGlobal(QPoint(-20, -20)));
        EXPECT_EQ(ShownNames(area), before) << "dropped beside the area";

        const CVideoWnd& target = *area.Cell(5);
        DragItemTo(tree, *item, target.mapToGlobal(target.rect().center()));
        EXPECT_EQ(area.CellCamera(5), camera);
        EXPECT_EQ(area.Cell(5)->Channel(), static_cast<CVideoChannel*>(camera->m_pChannel.get()));
        EXPECT_EQ(tree.currentItem(), item);
    });
}

// The demo site's URL camera placed by a double click on its tree item,
// playing in its cell; null when it does not play.
const CVideoStream* PlayUrlCamera(CZandrelDlg& dialog) {
    QTreeWidgetItem* item = ItemOf(*dialog.DeviceTree(), CDeviceTreeView::Kind::Camera,
                                   [](QTreeWidgetItem* it) { return CDeviceTreeView::CameraOf(it)->m_pStream != nullptr; });
    if (!item)
        return nullptr;
    emit dialog.DeviceTree()->itemDoubleClicked(item, 0);
    const auto* stream = static_cast<const CVideoStream*>(CDeviceTreeView::CameraOf(item)->m_pStream.get());
    return WaitFor([&] { return stream->IsPlaying() && stream->Cell(); }) ? stream : nullptr;
}

void Click(QWidget& widget, Qt::MouseButton button) {
    const QPoint at = widget.rect().center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button,
                          type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
}

// Rule: a click on the cell of a URL camera selects that camera's tree item.
TEST_F(ScreenWindow, ClickOnAUrlCameraCellSelectsItsTreeItem) {
    Run([&](CZandrelDlg& dialog) {
        const CVideoStream* stream = PlayUrlCamera(dialog);
        ASSERT_NE(stream, nullptr);
        QTreeWidget& tree = *dialog.DeviceTree();
        tree.setCurrentItem(tree.topLevelItem(0));
        auto& cell = dynamic_cast<CVideoWnd&>(*stream->Cell());
        Click(cell, Qt::LeftButton);
        EXPECT_EQ(CDeviceTreeView::CameraOf(tree.currentItem()), stream->Camera());
    });
}

// Rule: the camera command of a URL camera's cell opens its network-cache
// dialog; a confirmed value is stored in the camera and the stream reopened.
TEST_F(ScreenWindow, UrlCameraSetupStoresTheNetworkCache) {
    Run([&](CZandrelDlg& dialog) {
        const CVideoStream* stream = PlayUrlCamera(dialog);
        ASSERT_NE(stream, nullptr);
        auto& cell = dynamic_cast<CVideoWnd&>(*stream->Cell());
        QTimer::singleShot(0, [] {
            auto* setup = qobject_cast<CRTSPConfigDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(setup, nullptr);
            setup->findChild<QLineEdit*>()->setText(QStringLiteral("750"));
            setup->OnConfirm();
        });
        cell.OnCommand(CCellMenu::kCameraSetup);
        EXPECT_EQ(stream->Camera()->IMAGESMOOTH, 750);
        EXPECT_TRUE(WaitFor([&] { return stream->IsPlaying() && stream->Cell() == &cell; }));
    });
}

// Rule: a patrol page shows channels only; the URL stream the preview page
// played stops and leaves its cell, and comes back when patrol ends.
TEST_F(ScreenWindow, PatrolViewStopsTheUrlStreamItNoLongerShows) {
    bool playingInPatrol = true, cellKept = true, playingAfter = false;
    Run([&](CZandrelDlg& dialog) {
        const CVideoStream* stream = PlayUrlCamera(dialog);
        ASSERT_NE(stream, nullptr);
        CTermServer* server = g_pRecGroup->GetFirstServer();
        for (int channel = 0; channel < 2; ++channel)
            g_pLoopGroup->AddCamera(*g_pLoopGroup->AddPage(4, 10), server->FindCamera(channel));
        CBackVideo& area = *dialog.VideoArea();
        ASSERT_TRUE(area.EnableLoopView(true));
        playingInPatrol = stream->IsPlaying();
        cellKept = stream->Cell() != nullptr;
        area.EnableLoopView(false);
        playingAfter = WaitFor([&] { return stream->IsPlaying(); });
    });
    EXPECT_FALSE(playingInPatrol);
    EXPECT_FALSE(cellKept);
    EXPECT_TRUE(playingAfter);
}

// The cell's picture holds a white label of 50 x 20 pixels whose lower
// left corner is at the point (surface coordinates).
bool ShowsLabelAt(CVideoWnd& cell, const QPoint& point) {
    const QImage shown = cell.VideoWindow()->grab().toImage();
    for (const QPoint& corner : {point + QPoint(1, -19), point + QPoint(48, -2), point + QPoint(25, -10)})
        if (!shown.rect().contains(corner) || shown.pixelColor(corner) != QColor(Qt::white))
            return false;
    return true;
}

// Rule: a thermal camera on the main stream shows the point temperature
// under a resting mouse also when its temperature link opened after its
// picture had started.
TEST_F(ScreenWindow, PointTemperatureShowsWhenTheLinkOpensAfterThePicture) {
    bool overlay = false, label = false;
    Run([&](CZandrelDlg& dialog) {
        CBackVideo& area = *dialog.VideoArea();
        CTermCamera* camera = g_pRecGroup->GetFirstServer()->FindCamera(1);
        const int index = area.FindCellOfCamera(camera);
        ASSERT_GE(index, 0);
        CVideoWnd& cell = *area.Cell(index);
        auto& channel = static_cast<CVideoChannel&>(*camera->m_pChannel);
        CTemperatureLink& link = channel.TemperatureLink();
        ASSERT_TRUE(WaitFor([&] { return channel.LinkState() == 1 && link.IsOpen(); }));
        link.Close();
        link.Open();
        overlay = link.Overlay().labelOn;
        QWidget& surface = *cell.VideoWindow();
        const QPoint point = surface.rect().center();
        QCursor::setPos(surface.mapToGlobal(point));
        const QPoint inCell = cell.mapFromGlobal(surface.mapToGlobal(point));
        QMouseEvent move(QEvent::MouseMove, QPointF(inCell), QPointF(surface.mapToGlobal(point)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&cell, &move);
        label = WaitFor([&] { return ShowsLabelAt(cell, point); });
    });
    EXPECT_TRUE(overlay);
    EXPECT_TRUE(label);
}

// Rule: the real-time alarm list exists, at its skin place, exactly when
// OPENALARMWND asks for it at start-up.
TEST_F(ScreenWindow, AlarmListExistsOnlyWhenAskedFor) {
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        QFile::remove(folder.File("sysparam.dat")); // the defaults count at a first start
        AskForAlarmList(asked);
        bool exists = !asked, shown = !asked;
        int lists = -1;
        Run([&](CZandrelDlg& dialog) {
            exists = dialog.AlarmList() != nullptr;
            shown = exists && dialog.AlarmList()->isVisible();
            lists = 0;
            for (QWidget* child : dialog.findChildren<QWidget*>())
                lists += dynamic_cast<CDlgActualTimeAlarm*>(child) != nullptr;
        });
        EXPECT_EQ(exists, asked);
        EXPECT_EQ(shown, asked);
        EXPECT_EQ(lists, asked ? 1 : 0);
    }
}

// Rule: the main screen's patrol state comes from lang.ini at start-up.
TEST_F(ScreenWindow, MainScreenPatrolStateIsReadAtStartUp) {
    folder.Write(QStringLiteral("lang.ini"), "[LOOPSCREENSTATE]\r\nMainScreen=0\r\n");
    int state = -1;
    Run([&](CZandrelDlg& dialog) { state = dialog.MainScreenLoop(); });
    EXPECT_EQ(state, 0);
}

} // namespace
