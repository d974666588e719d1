#include "AppFakes.h"
#include "WindowFixture.h"
#include "WindowQueries.h"
#include "alarms/DlgActualTimeAlarm.h"
#include "app/services/AlarmState.h"
#include "app/tree/DeviceTreeView.h"
#include "app/startup/DlgIniLogIn.h"
#include "app/services/LocalSockets.h"
#include "app/mainwindow/MainWindowCommands.h"
#include "app/mainwindow/ZandrelMessages.h"
#include "app/startup/QuietExitListener.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "common/CurrentUser.h"
#include "common/IniFile.h"
#include "common/MessageEvent.h"
#include "controls/LangNumbers.h"
#include "common/StaticInit.h"
#include "common/SysLogRecord.h"
#include "common/TextCodec.h"
#include "controls/ColorStatic.h"
#include "controls/MyFourButton.h"
#include "controls/MyTreeCtrl.h"
#include "controls/Skin.h"
#include "controls/SkinBitmap.h"
#include "controls/StaticVideoWnd.h"
#include "controls/TzSerParamX.h"
#include "controls/SkinLayout.h"
#include "emap_ptz/EMapSerialClasses.h"
#include "model/ModelSerialClasses.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "model/SysParam.h"
#include "model/UserGroup.h"
#include "platform/fenwaro/Fenwaro.h"
#include "platform/oskeltin/Oskeltin.h"
#include "platform/quistal/Quistal.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "support/EventWait.h"
#include "support/RtspTestServer.h"
#include "support/TempProgramFolder.h"
#include "tvwall/TvwallSerialClasses.h"
#include "video/BackVideo.h"
#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"
#include "video/VideoStream.h"
#include "video/VideoWnd.h"

#include <QApplication>
#include <QDir>
#include <QCursor>
#include <QDirIterator>
#include <QMessageBox>
#include <QEventLoop>
#include <QTreeWidgetItemIterator>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

constexpr int kGiveUpMs = 180000;
constexpr int kTimedOut = 99;

// The main window on the demo site.
class MainWindow : public WindowFixture {
protected:
    void SetUp() override {
        PrepareDemoFolder();
        CSimSite::Instance().CallLog().Clear();
    }

    // Runs the main window's modal loop; calls then() once the window is up.
    int Run(const std::function<void(CZandrelDlg&)>& then = {}) {
        CZandrelDlg dialog(nullptr);
        QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&dialog, then] {
            if (then)
                then(dialog);
        });
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.done(kTimedOut); });
        dialog.OnInitDialog();
        return dialog.exec();
    }

    static void RequestQuietExit() {
        QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
    }

    QString ExitCode() const {
        return CIniFile(folder.File("exit.ini")).GetString(QStringLiteral("EXIT"), QStringLiteral("EXITCODE"));
    }

    // The system-log records written so far.
    std::vector<SYSLOG_RECORD> LogRecords() const {
        std::vector<SYSLOG_RECORD> records;
        const QDir logs(folder.File("drives/C/Vexo"));
        for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files)) {
            QFile file(logs.filePath(name));
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            for (qsizetype at = 0; at + qsizetype(sizeof(SYSLOG_RECORD)) <= bytes.size(); at += sizeof(SYSLOG_RECORD)) {
                SYSLOG_RECORD record;
                std::memcpy(&record, bytes.constData() + at, sizeof(record));
                records.push_back(record);
            }
        }
        return records;
    }

};

QStringList Functions(const QList<SimCall>& calls, const QStringList& wanted) {
    QStringList names;
    for (const SimCall& call : calls)
        if (wanted.contains(call.function))
            names << call.function;
    return names;
}

// A new installation logs in automatically, gets the site's servers and
// its model files, and ends in order on the quiet-exit request, after the
// vendor libraries were cleaned up in their order.
TEST_F(MainWindow, FreshStartLogsInWritesModelsAndEndsQuietly) {
    bool upAfterLogin = false;
    const int result = Run([&](CZandrelDlg& dialog) {
        upAfterLogin = dialog.isVisible() && g_pRecGroup && !g_CurUser.name.Get().isEmpty() && FenwaroIsStarted() &&
                       QUISTAL_IsInitialized() && OSKELTIN_IsOpen();
        RequestQuietExit();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(upAfterLogin);
    EXPECT_EQ(ExitCode(), "1");
    for (const char* file : {"userlist.dat", "sysparam.dat", "loopview.cfg", "emaptree.cfg", "broadcast.cfg",
                             "decoder.cfg", "servertree282.cfg", "start.ini", "flowstatistics.db"})
        EXPECT_TRUE(folder.Exists(file)) << file;
    EXPECT_EQ(g_pRecGroup, nullptr);
    EXPECT_EQ(g_pSysParam, nullptr);
    EXPECT_FALSE(FenwaroIsStarted());
    EXPECT_FALSE(QUISTAL_IsInitialized());
    EXPECT_FALSE(OSKELTIN_IsOpen());
    CRecGroup saved;
    saved.LoadTree();
    EXPECT_TRUE(saved.HasServers());
    const QStringList order = {"RAVEL_ClientStartup", "FenwaroStartup",   "RAVEL_ClientSetOption",
                               "QUISTAL_Initialize",  "RAVEL_RelayCleanup", "RAVEL_ClientCleanup",
                               "FenwaroCleanup",      "QUISTAL_Cleanup"};
    EXPECT_EQ(Functions(CSimSite::Instance().CallLog().Entries(), order), order);
}

QRect Scaled(int x, int y, int w, int h) {
    const auto r = ScaleSkinRect({x, y, w, h}, QGuiApplication::primaryScreen()->geometry().size());
    return QRect(r[0], r[1], r[2], r[3]);
}

// The window lies out from the default skin: the video area, the tree, the
// alarm list and the toolbar at their scaled places; the status and MP3 buttons hidden,
// the login button hidden and maximise disabled; no TV-wall buttons
// without the TV-wall feature.
TEST_F(MainWindow, LaidOutFromTheDefaultSkin) {
    AskForAlarmList(true);
    Run([](CZandrelDlg& dialog) {
        EXPECT_EQ(dialog.VideoArea()->geometry(), Scaled(242, 96, 776, 556));
        EXPECT_EQ(dialog.DeviceTree()->geometry(), Scaled(6, 132, 228, 630));
        EXPECT_EQ(dialog.AlarmList()->geometry(), Scaled(242, 698, 776, 64));
        EXPECT_TRUE(dialog.AlarmList()->isVisible());
        const QRect alarm = Scaled(292, 14, 52, 58);
        EXPECT_EQ(dialog.ToolButton(400)->geometry(), alarm);
        EXPECT_EQ(dialog.ToolButton(514)->pos(), Scaled(998, 2, 22, 18).topLeft());
        for (unsigned hidden : {404u, 419u, 516u})
            EXPECT_TRUE(dialog.ToolButton(hidden)->isHidden()) << hidden;
        EXPECT_FALSE(dialog.ToolButton(518)->isEnabled());
        EXPECT_EQ(dialog.ToolButton(512), nullptr);
        EXPECT_EQ(dialog.ToolButton(513), nullptr);
        RequestQuietExit();
    });
}

// After a display change the cells fill the video area again and the clock
// texts fit their places, however they were laid out before for another
// screen (the cells kept their old size, cutting off a row and a column, and
// the date kept its old font and was clipped).
TEST_F(MainWindow, DisplayChangeLaysTheCellsOutAgain) {
    QRect area, cells;
    QStringList clipped;
    Run([&](CZandrelDlg& dialog) {
        CBackVideo* video = dialog.VideoArea();
        video->setGeometry(QRect(video->pos(), video->size() * 2));
        video->RefreshLayout();
        const QList<CColorStatic*> texts = dialog.findChildren<CColorStatic*>(Qt::FindDirectChildrenOnly);
        for (CColorStatic* text : texts) {
            QFont large = text->font();
            large.setPixelSize(text->height() * 2);
            text->setFont(large);
        }
        dialog.OnDisplayChange();
        for (const CColorStatic* text : texts) {
            const QFontMetrics metrics(text->font());
            if (text->isVisible() && (metrics.horizontalAdvance(text->text()) > text->width() ||
                                      metrics.tightBoundingRect(text->text()).height() > text->height()))
                clipped << text->text();
        }
        area = video->rect();
        for (int i = 0; i < video->CellCount(); ++i)
            if (video->Cell(i)->isVisible())
                cells |= video->Cell(i)->geometry();
        RequestQuietExit();
    });
    EXPECT_FALSE(area.isEmpty());
    EXPECT_TRUE(area.contains(cells)) << cells.width() << "x" << cells.height();
    EXPECT_GE(cells.width() * 10, area.width() * 9);
    EXPECT_GE(cells.height() * 10, area.height() * 9);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char(' ')).toStdString();
}

// A run that ended without marking its end is logged once at the next
// start with its last heartbeat time.
TEST_F(MainWindow, AbnormalLastExitIsLogged) {
    folder.Write("exit.ini", "[EXIT]\r\nEXITCODE=0\r\n[EXITTIME]\r\nYEAR=2026\r\nMONTH=3\r\nDAY=7\r\nHOUR=9\r\n"
                             "MINUTE=5\r\nSECOND=2\r\n");
    Run([](CZandrelDlg&) { RequestQuietExit(); });
    int abnormal = 0;
    for (const SYSLOG_RECORD& record : LogRecords()) {
        if (record.type != 4)
            continue;
        ++abnormal;
        EXPECT_EQ(QByteArray(record.time), "2026-03-07 09-05-02");
        EXPECT_EQ(TextCodec::Decode(QByteArray(record.text)), QStringLiteral("程序异常退出"));
    }
    EXPECT_EQ(abnormal, 1);
    EXPECT_EQ(ExitCode(), "1");
}

// Esc does nothing; the close box asks the user first (unless the
// automatic login is on), and a cancelled confirmation leaves the temporary
// files and the running mark alone.
TEST_F(MainWindow, ExitIsConfirmedBeforeAnythingIsCleared) {
    folder.Write("Temp Video/part.mp4", "x");
    bool runningAfterCancel = false;
    int confirmations = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&confirmations] {
        if (auto* confirm = qobject_cast<CDlgIniLogIn*>(QApplication::activeModalWidget())) {
            ++confirmations;
            confirm->reject();
        }
    });
    poll.start(20);
    const int result = Run([&](CZandrelDlg& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &escape);
            g_pUserGroup->m_bRemember = 0;
            dialog.ExitSystem();
            runningAfterCancel = dialog.isVisible() && folder.Exists("Temp Video/part.mp4") && ExitCode() == "0";
            g_pUserGroup->m_bRemember = 1;
            dialog.ExitSystem();
        });
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(runningAfterCancel);
    EXPECT_EQ(confirmations, 1);
    EXPECT_FALSE(folder.Exists("Temp Video/part.mp4"));
    EXPECT_EQ(ExitCode(), "1");
}

// With a damaged user list the login dialog comes up; cancelling it ends
// the program in order before any device model exists.
TEST_F(MainWindow, CancelledLoginAtStartIsAnOrderlyEnd) {
    folder.Write("userlist.dat", "damaged");
    bool dialogSeen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&dialogSeen] {
        if (auto* login = qobject_cast<CDlgIniLogIn*>(QApplication::activeModalWidget())) {
            dialogSeen = login->DamagedNote() != nullptr;
            login->reject();
        }
    });
    poll.start(50);
    const int result = Run();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(ExitCode(), "1");
    EXPECT_FALSE(folder.Exists("servertree282.cfg"));
    EXPECT_TRUE(folder.Exists("userlist.dat.bad"));
}

// A mark in the loaded model that its file does not hold.
const QString kUnsavedMark = QStringLiteral("unsaved mark");

// Every cell that shows a channel shows one of the process tree.
bool NoDanglingCell(const CBackVideo& area) {
    for (int cell = 0; cell < CBackVideo::kMaxCells; ++cell) {
        const CVideoChannel* channel = area.Cell(cell)->Channel();
        if (channel && !(g_pRecGroup && g_pRecGroup->HasChannel(channel)))
            return false;
    }
    return true;
}

// After the login the tree holds the site's servers with their cameras and
// the first start's page shows the first 16 cameras of the tree, linked,
// in a 4 x 4 grid over the video area.
TEST_F(MainWindow, ShowsTheSiteTreeAndSixteenLinkedCells) {
    const int readsBefore = CSkinBitmap::FileReads();
    Run([&](CZandrelDlg& dialog) {
        [&] {
        CBackVideo& area = *dialog.VideoArea();
        int servers = 0, cameras = 0;
        for (QTreeWidgetItemIterator it(dialog.DeviceTree()); *it; ++it) {
            servers += CDeviceTreeView::KindOf(*it) == CDeviceTreeView::Kind::Server;
            cameras += CDeviceTreeView::KindOf(*it) == CDeviceTreeView::Kind::Camera;
        }
        EXPECT_GE(servers, 6);
        EXPECT_GE(cameras, 67);
        std::vector<const CTermCamera*> first;
        g_pRecGroup->WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
            first.push_back(&camera);
            return first.size() == 16;
        });
        EXPECT_EQ(ShownCameras(area), first);
        EXPECT_TRUE(WaitFor([&] {
            for (const CTermCamera* camera : first)
                if (!camera->m_pChannel || camera->m_pChannel->LinkState() != 1)
                    return false;
            return true;
        }));
        std::set<int> columns, rows;
        for (int index = 0; index < 16; ++index) {
            EXPECT_TRUE(area.Cell(index)->isVisible()) << index;
            EXPECT_TRUE(area.rect().contains(area.Cell(index)->geometry())) << index;
            columns.insert(area.Cell(index)->x());
            rows.insert(area.Cell(index)->y());
        }
        EXPECT_EQ(columns.size(), 4u);
        EXPECT_EQ(rows.size(), 4u);
        // Every cell shares the skin's pictures: no file is read twice.
        const int skinFiles = static_cast<int>(QDir(kResources + "/skin/_Default").entryList(QDir::Files).size());
        EXPECT_LE(CSkinBitmap::FileReads() - readsBefore, skinFiles);
        }();
        RequestQuietExit();
    });
}

// A double click on a camera that no cell shows puts it into the current
// page; one on a camera already shown brings its cell forward.
TEST_F(MainWindow, DoubleClickPlacesACamera) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        CBackVideo& area = *dialog.VideoArea();
        QTreeWidgetItem* item = ItemOf(*dialog.DeviceTree(), CDeviceTreeView::Kind::Camera,
                                       [&](QTreeWidgetItem* it) { return area.FindPageOfCamera(CDeviceTreeView::CameraOf(it)) < 0; });
        ASSERT_NE(item, nullptr);
        const CTermCamera* camera = CDeviceTreeView::CameraOf(item);
        emit dialog.DeviceTree()->itemDoubleClicked(item, 0);
        const int cell = area.FindCellOfCamera(camera);
        ASSERT_GE(cell, 0);
        EXPECT_EQ(area.Cell(cell)->Channel(), camera->m_pChannel.get());
        }();
        RequestQuietExit();
    });
}

// A server's item is online while its channels are linked and offline once
// the server drops the link.
TEST_F(MainWindow, LinkIconsFollowTheSimulatedSite) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        const CTermCamera* camera = dialog.VideoArea()->CellCamera(0);
        ASSERT_NE(camera, nullptr);
        const QString server = camera->m_pServer->m_strName;
        const CDeviceTreeView& tree = dialog.DeviceTreeView();
        EXPECT_TRUE(WaitFor([&] { return tree.IsServerOnline(g_pRecGroup, server); }));
        // Every open channel of the server linked first: a link still being
        // made when the server drops could finish after the drop.
        EXPECT_TRUE(WaitFor([&] {
            for (const auto& each : camera->m_pServer->m_listCameras)
                if (each->m_pChannel && each->m_pChannel->LinkState() != 1)
                    return false;
            return true;
        }));
        CSimSite::Instance().Server(server)->DropLink();
        EXPECT_TRUE(WaitFor([&] { return !tree.IsServerOnline(g_pRecGroup, server); }));
        CSimSite::Instance().Server(server)->RestoreLink();
        }();
        RequestQuietExit();
    });
}

// A reload of the device model while the cells' streams run leaves no cell
// with a channel of the old model; the page shows the new model's cameras.
TEST_F(MainWindow, ReloadWithStreamsRunningLeavesNoDanglingCell) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        CBackVideo& area = *dialog.VideoArea();
        EXPECT_TRUE(WaitFor([&] { return area.Cell(0)->Channel() && area.Cell(0)->Channel()->LinkState() == 1; }));
        CTermCamera* marked = g_pRecGroup->GetFirstServer()->GetLastCamera();
        marked->m_strDescription = kUnsavedMark;
        const QStringList before = ShownNames(area);
        dialog.ReloadDeviceModel();
        EXPECT_NE(g_pRecGroup->GetFirstServer()->GetLastCamera()->m_strDescription, kUnsavedMark);
        EXPECT_TRUE(NoDanglingCell(area));
        ASSERT_NE(area.CellCamera(0), nullptr);
        EXPECT_EQ(area.Cell(0)->Channel(), area.CellCamera(0)->m_pChannel.get());
        EXPECT_TRUE(NoDanglingCell(area));
        // The cameras shown before come back in their cells and link again.
        EXPECT_EQ(ShownNames(area), before);
        EXPECT_TRUE(WaitFor([&] {
            for (const CTermCamera* camera : ShownCameras(area))
                if (camera && (!camera->m_pChannel || camera->m_pChannel->LinkState() != 1))
                    return false;
            return true;
        }));
        }();
        RequestQuietExit();
    });
}

// With the alarm list switched on, a motion event of the site reaches the
// running window's alarm list, and
// its alarm starts recording on the camera that the motion's links name.
TEST_F(MainWindow, SiteAlarmReachesTheAlarmListAndRecordsOnTheLinkedCamera) {
    AskForAlarmList(true);
    Run([&](CZandrelDlg& dialog) {
        [&] {
        CBackVideo& area = *dialog.VideoArea();
        CTermCamera* alarming = const_cast<CTermCamera*>(area.CellCamera(0));
        CTermCamera* linked = const_cast<CTermCamera*>(area.CellCamera(1));
        ASSERT_NE(alarming, nullptr);
        ASSERT_NE(linked, nullptr);
        ASSERT_TRUE(WaitFor([&] {
            return alarming->m_pChannel && alarming->m_pChannel->LinkState() == 1 && linked->m_pChannel &&
                   linked->m_pChannel->LinkState() == 1;
        }));
        auto* recording = static_cast<CVideoChannel*>(linked->m_pChannel.get());
        ASSERT_EQ(recording->RecordReasons(), 0);
        {
            std::lock_guard lock(CRecGroup::TreeLock());
            alarming->m_alarmSched[CTermCamera::kMotionKind][0] = SCHEDULE_ENTRY::WholeDay();
            alarming->m_bLinkRecord = 1;
            alarming->m_linkRecord[CTermCamera::kMotionKind] = {{linked->m_pServer->m_nId, linked->m_nChannel, linked}};
        }
        const int rows = dialog.AlarmList()->Model().rowCount();
        CSimSite::Instance().Server(alarming->m_pServer->m_strName)->InjectEvent(RAVEL_EVENT_MOTION, 1 << alarming->m_nChannel);
        EXPECT_TRUE(WaitFor([&] { return dialog.AlarmList()->Model().rowCount() > rows; }));
        EXPECT_TRUE(WaitFor([&] { return recording->RecordReasons() & 4; }));
        }();
        RequestQuietExit();
    });
}

} // namespace

namespace {

void ClickButton(QWidget& button) {
    const QPointF center = QRectF(button.rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, center, button.mapToGlobal(center), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, center, button.mapToGlobal(center), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    QApplication::sendEvent(&button, &release);
}

// A key pressed and released as the window receives it, before any child.

struct LAYOUT_CASE {
    unsigned button;
    int key;
    int cells;
};
// Away from the start page's 16 cells first, so each case changes the layout.
constexpr LAYOUT_CASE kLayoutCases[] = {
    {405, Qt::Key_F1, 1}, {406, Qt::Key_F2, 4}, {407, Qt::Key_F3, 6},
    {408, Qt::Key_F4, 8}, {409, Qt::Key_F5, 9}, {410, Qt::Key_F6, 16},
};

int ShownCells(const CBackVideo& area) {
    int shown = 0;
    for (int index = 0; index < CBackVideo::kMaxCells; ++index)
        shown += area.Cell(index) && area.Cell(index)->isVisible();
    return shown;
}

} // namespace

// The layout buttons and F1 to F6 lay the video area out in their number
// of cells; Enter and Escape leave the window up.
TEST_F(MainWindow, LayoutButtonsAndKeysSetTheVideoLayout) {
    Run([&](CZandrelDlg& dialog) {
        CBackVideo& area = *dialog.VideoArea();
        for (const LAYOUT_CASE& entry : kLayoutCases) {
            ClickButton(*dialog.ToolButton(entry.button));
            EXPECT_EQ(area.GetPageLayout(), entry.cells) << entry.button;
            EXPECT_EQ(ShownCells(area), entry.cells) << entry.button;
        }
        for (const LAYOUT_CASE& entry : kLayoutCases) {
            PressKey(dialog, entry.key);
            EXPECT_EQ(area.GetPageLayout(), entry.cells) << entry.key;
            EXPECT_EQ(ShownCells(area), entry.cells) << entry.key;
        }
        for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            PressKey(dialog, key);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.isVisible());
        RequestQuietExit();
    });
}

// The full-screen button gives the video area the whole screen and hides
// the toolbar; Escape brings the normal view back in the same layout.
TEST_F(MainWindow, FullScreenButtonAndEscape) {
    AskForAlarmList(true);
    Run([&](CZandrelDlg& dialog) {
        CBackVideo& area = *dialog.VideoArea();
        const QRect normal = area.geometry();
        ClickButton(*dialog.ToolButton(406));
        ClickButton(*dialog.ToolButton(412));
        EXPECT_TRUE(area.IsFullScreen());
        EXPECT_EQ(area.size(), QGuiApplication::primaryScreen()->size());
        EXPECT_TRUE(dialog.ToolButton(406)->isHidden());
        EXPECT_TRUE(dialog.AlarmList()->isHidden());
        EXPECT_EQ(ShownCells(area), 4);
        PressKey(dialog, Qt::Key_Escape);
        EXPECT_FALSE(area.IsFullScreen());
        EXPECT_EQ(area.geometry(), normal);
        EXPECT_FALSE(dialog.ToolButton(406)->isHidden());
        EXPECT_FALSE(dialog.AlarmList()->isHidden());
        EXPECT_EQ(area.GetPageLayout(), 4);
        EXPECT_TRUE(dialog.isVisible());
        RequestQuietExit();
    });
}

namespace {

// The alarm sound as the window plays it: the files and the stops.
// The camera's motion alarms count at every hour, with its sound.
void ArmMotion(CTermCamera& camera) {
    std::lock_guard lock(CRecGroup::TreeLock());
    camera.m_alarmSched[CTermCamera::kMotionKind][0] = SCHEDULE_ENTRY::WholeDay();
    camera.m_soundSched[CTermCamera::kMotionKind][0] = SCHEDULE_ENTRY::WholeDay();
}

void InjectMotion(const CTermCamera& camera) {
    CSimSite::Instance().Server(camera.m_pServer->m_strName)->InjectEvent(RAVEL_EVENT_MOTION, 1 << camera.m_nChannel);
}

bool Linked(const CTermCamera* camera) {
    return camera && camera->m_pChannel && camera->m_pChannel->LinkState() == 1;
}

CColorStatic* ControlOf(QWidget& window, int number) {
    for (CColorStatic* label : window.findChildren<CColorStatic*>())
        if (LangNumbers::ControlNumber(label) == number)
            return label;
    return nullptr;
}

} // namespace

// With the preview switch as the alarm action, an alarm of a camera that no
// cell shows puts it into the main screen, whose current page and active
// cell become the camera's.
TEST_F(MainWindow, AlarmOfAnUnshownCameraSwitchesTheMainScreenToIt) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        CBackVideo& area = *dialog.VideoArea();
        CTermCamera* alarming = nullptr;
        g_pRecGroup->WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
            if (camera.m_pChannel && area.FindPageOfCamera(&camera) < 0)
                alarming = &camera;
            return alarming != nullptr;
        });
        ASSERT_NE(alarming, nullptr);
        alarming->m_pChannel->OpenChannel(true, false);
        ASSERT_TRUE(WaitFor([&] { return Linked(alarming); }));
        ArmMotion(*alarming);
        g_pSysParam->ALARMTRIGGERACTION = 1;
        InjectMotion(*alarming);
        ASSERT_TRUE(WaitFor([&] { return area.FindCellOfCamera(alarming) >= 0; }));
        const int cell = area.FindCellOfCamera(alarming);
        EXPECT_EQ(area.CurrentPage(), area.FindPageOfCamera(alarming));
        EXPECT_EQ(area.GetActiveCellIndex(), cell);
        EXPECT_EQ(area.Cell(cell)->Channel(), alarming->m_pChannel.get());
        EXPECT_TRUE(dialog.ToolButton(451)->IsChecked());
        }();
        RequestQuietExit();
    });
}

// An alarm plays its channel's sound in a loop and latches the clear-alarms
// button; clearing stops the sound. While the audio button mutes, an alarm
// plays nothing yet still counts as sounding and latches the button.
TEST_F(MainWindow, MuteSilencesTheAlarmSound) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        RecordedSound::LOG sound;
        CAlarmState& alarm = dialog.AlarmState();
        alarm.SetSoundOut(std::make_unique<RecordedSound>(sound));
        CTermCamera* camera = const_cast<CTermCamera*>(dialog.VideoArea()->CellCamera(0));
        ASSERT_TRUE(WaitFor([&] { return Linked(camera); }));
        ArmMotion(*camera);
        CMyFourButton& clear = *dialog.ToolButton(451);
        CMyFourButton& audio = *dialog.ToolButton(417);

        InjectMotion(*camera);
        ASSERT_TRUE(WaitFor([&] { return !sound.played.empty(); }));
        EXPECT_EQ(sound.played, QStringList{g_pSysParam->ALARMSOUND[camera->m_nChannel].Get()});
        EXPECT_TRUE(alarm.SoundOn());
        EXPECT_TRUE(clear.IsChecked());
        EXPECT_NE(alarm.StartTick(), 0u);

        ClickButton(clear);
        EXPECT_GE(sound.stops, 1);
        EXPECT_FALSE(alarm.SoundOn());
        EXPECT_FALSE(clear.IsChecked());
        EXPECT_EQ(alarm.StartTick(), 0u);

        ClickButton(audio);
        EXPECT_TRUE(audio.IsChecked());
        EXPECT_TRUE(alarm.Muted());
        InjectMotion(*camera);
        ASSERT_TRUE(WaitFor([&] { return clear.IsChecked(); }));
        EXPECT_EQ(sound.played.size(), 1);
        EXPECT_TRUE(alarm.SoundOn());
        }();
        RequestQuietExit();
    });
}

// A head count the library reports for the selected cell's channel reaches
// the counters and, while the skin shows them, the total caption; another
// channel's count changes nothing.
TEST_F(MainWindow, HeadCountOfTheSelectedCellIsShown) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        CBackVideo& area = *dialog.VideoArea();
        ASSERT_TRUE(WaitFor([&] { return Linked(area.CellCamera(0)) && Linked(area.CellCamera(1)); }));
        CColorStatic* total = ControlOf(dialog, 1669);
        ASSERT_NE(total, nullptr);
        EXPECT_TRUE(total->isHidden());
        total->show();
        area.SetActiveCell(0);
        ASSERT_NE(area.SelectedCell(), nullptr);
        auto report = [](CVideoWnd* cell, unsigned heads) {
            CTemperatureLink* link = &static_cast<CVideoChannel*>(cell->Channel())->TemperatureLink();
            std::thread([link, heads] { CTemperatureLink::HeadDetectionCallback(0, 1, 0, heads, link); }).join();
        };
        report(area.Cell(1), 900);
        WaitFor([] { return false; }, 200);
        EXPECT_LT(dialog.HeadCounters().Total(), 900);
        report(area.Cell(0), 1000);
        ASSERT_TRUE(WaitFor([&] { return dialog.HeadCounters().Total() == 1000; }));
        EXPECT_EQ(total->text(), QStringLiteral("总人数: 1000"));
        }();
        RequestQuietExit();
    });
}

// A unit the camera takes reopens its server's streams, and its channel's
// temperature link reads the new unit once it linked again.
TEST_F(MainWindow, TemperatureUnitReachesTheCameraAndItsLink) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        CTermCamera* camera = const_cast<CTermCamera*>(dialog.VideoArea()->CellCamera(0));
        ASSERT_TRUE(WaitFor([&] { return Linked(camera); }));
        auto* channel = static_cast<CVideoChannel*>(camera->m_pChannel.get());
        ASSERT_TRUE(WaitFor([&] { return channel->TemperatureLink().TempUnit() == 0; }));
        const auto server = CSimSite::Instance().Server(camera->m_pServer->m_strName);
        dialog.SetCameraTemperatureUnit(*camera, 1);
        EXPECT_EQ(server->TemperatureUnit(), 1);
        EXPECT_TRUE(WaitFor([&] { return channel->LinkState() == 1 && channel->TemperatureLink().TempUnit() == 1; }));
        server->SetTemperatureUnit(0);
        }();
        RequestQuietExit();
    });
}

namespace {

// The messages shown while the action runs and just after; every box is
// closed as it comes up, modal or not.
QStringList MessagesDuring(const std::function<void()>& action) {
    QStringList texts;
    const auto closeBoxes = [&texts] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box && box->isVisible()) {
                texts << box->text();
                box->done(QMessageBox::Ok);
            }
        }
    };
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, closeBoxes);
    closer.start(10);
    action();
    QCoreApplication::processEvents();
    closeBoxes();
    return texts;
}

// Pictures stored under the folder (the skin link not followed).
int StoredPictures(const QString& folder) {
    int pictures = 0;
    for (QDirIterator it(folder, {QStringLiteral("*.bmp"), QStringLiteral("*.BMP")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++pictures;
    return pictures;
}

// The cell's surface shows a decoded picture, not the black of no stream.
bool ShowsPicture(CVideoWnd& cell) {
    const QImage shown = cell.VideoWindow()->grab().toImage();
    return !shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 2) != QColor(Qt::black);
}

struct CELL_COMMAND_CASE {
    const char* rule;
    unsigned button;
    int withheldRight; // 0: every right
    int newPictures;
    bool recording;
    bool serverRecording;
    bool linked;
    bool refused; // text 319 shown
};
// In this order on one cell: each row starts from the state the row above left.
constexpr CELL_COMMAND_CASE kCellCommandCases[] = {
    {"snapshot stores a picture", 414, 0, 1, false, false, true, false},
    {"snapshot without its right is refused", 414, 8, 0, false, false, true, true},
    {"local record starts", 415, 0, 0, true, false, true, false},
    {"local record stops", 415, 0, 0, false, false, true, false},
    {"server record without its right is refused", 416, 10, 0, false, false, true, true},
    {"server record starts", 416, 0, 0, false, true, true, false},
    {"server record stops", 416, 0, 0, false, false, true, false},
    {"disconnect closes the stream", 413, 0, 0, false, false, false, false},
};

} // namespace

// The toolbar's cell buttons act on the selected cell's channel: snapshot,
// local and server recording toggled, disconnect; a missing right shows
// text 319 and changes nothing.
TEST_F(MainWindow, CellButtonsActOnTheSelectedCell) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        CBackVideo& area = *dialog.VideoArea();
        area.SetActiveCell(0);
        ASSERT_EQ(area.SelectedCell(), area.Cell(0));
        auto* channel = area.Cell(0)->Channel();
        ASSERT_NE(channel, nullptr);
        ASSERT_TRUE(WaitFor([&] { return channel->LinkState() == 1; }));
        // A snapshot takes the last decoded picture: wait for one.
        ASSERT_TRUE(WaitFor([&] { return ShowsPicture(*area.Cell(0)); }));
        for (const CELL_COMMAND_CASE& entry : kCellCommandCases) {
            const int pictures = StoredPictures(folder.Path());
            const CURRENT_USER user = g_CurUser;
            if (entry.withheldRight)
                g_CurUser.rights[entry.withheldRight] = 0;
            const QStringList messages = MessagesDuring([&] { ClickButton(*dialog.ToolButton(entry.button)); });
            g_CurUser = user;
            // The picture is written when the capture completes.
            WaitFor([&] { return StoredPictures(folder.Path()) - pictures >= entry.newPictures; });
            EXPECT_EQ(StoredPictures(folder.Path()) - pictures, entry.newPictures) << entry.rule;
            EXPECT_EQ(channel->RecordReasons() != 0, entry.recording) << entry.rule;
            EXPECT_EQ(channel->ServerRecording(), entry.serverRecording) << entry.rule;
            EXPECT_EQ(channel->LinkState() == 1 && channel->StreamHandle() != -1, entry.linked) << entry.rule;
            EXPECT_EQ(messages.contains(QStringLiteral("没有权限")), entry.refused) << entry.rule;
        }
        }();
        RequestQuietExit();
    });
}

namespace {

// Channels linked and URL cameras playing.
int RunningStreams(const CRecGroup& model) {
    int running = 0;
    model.WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
        running += camera.m_pChannel && camera.m_pChannel->LinkState() == 1;
        running += camera.m_pStream && static_cast<const CVideoStream&>(*camera.m_pStream).IsPlaying();
        return false;
    });
    return running;
}

// The URL stream some cell of the area shows, null when none.
const CVideoStream* ShownStream(const CBackVideo& area) {
    for (int cell = 0; cell < CBackVideo::kMaxCells; ++cell)
        if (const CTermCamera* camera = area.CellCamera(cell); camera && camera->m_pStream)
            return static_cast<const CVideoStream*>(camera->m_pStream.get());
    return nullptr;
}

// The cameras of the model whose channel or stream does not run.
QStringList IdleCameras(const CRecGroup& model) {
    QStringList idle;
    model.WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
        const bool linked = camera.m_pChannel && camera.m_pChannel->LinkState() == 1;
        const bool playing = camera.m_pStream && static_cast<const CVideoStream&>(*camera.m_pStream).IsPlaying();
        if (!linked && !playing && camera.m_pStream) {
            const auto& stream = static_cast<const CVideoStream&>(*camera.m_pStream);
            idle << QStringLiteral("%1 (cell %2, state %3, reconnecting %4)")
                        .arg(camera.GetFullName())
                        .arg(stream.Cell() ? QStringLiteral("yes") : QStringLiteral("none"))
                        .arg(stream.State())
                        .arg(stream.IsReconnecting());
        } else if (!linked && !playing) {
            idle << camera.GetFullName();
        }
        return false;
    });
    return idle;
}

void RunEvents(int ms) {
    WaitFor([] { return false; }, ms);
}

// Motion on every channel of one simulated server after the other, every
// 20 ms until stopped.
std::jthread RaiseAlarms() {
    return std::jthread([](std::stop_token stop) {
        for (int turn = 0; !stop.stop_requested(); ++turn) {
            const auto servers = CSimSite::Instance().Servers();
            if (!servers.isEmpty())
                servers[turn % servers.size()]->InjectEvent(RAVEL_EVENT_MOTION, 0xffff);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

} // namespace

// The device model is reloaded through the window's command, several times,
// while at least 64 channels stream and alarms keep arriving: afterwards no
// cell holds a channel of an old model and the first cell shows its
// camera's new channel.
TEST_F(MainWindow, ReloadsWhileSixtyFourStreamsRunAndAlarmsArrive) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        CBackVideo& area = *dialog.VideoArea();
        g_pSysParam->OPENALARMWND = 1;
        QTreeWidgetItem* url = ItemOf(*dialog.DeviceTree(), CDeviceTreeView::Kind::Camera,
                                      [](QTreeWidgetItem* it) { return CDeviceTreeView::CameraOf(it)->m_pStream != nullptr; });
        ASSERT_NE(url, nullptr);
        emit dialog.DeviceTree()->itemDoubleClicked(url, 0);
        std::jthread alarms = RaiseAlarms();
        for (int round = 0; round < 3; ++round) {
            CDeviceTreeView::ConnectAllServers(*g_pRecGroup);
            // 63 channels and the URL camera's stream, which plays before the
            // first reload and is shown again in its cell after each.
            const auto streaming = [&] {
                const CVideoStream* stream = ShownStream(area);
                return stream && RunningStreams(*g_pRecGroup) >= (round == 0 ? 64 : 63 + stream->IsPlaying());
            };
            ASSERT_TRUE(WaitFor(streaming, 60000))
                << round << ": " << RunningStreams(*g_pRecGroup) << " running; idle: "
                << IdleCameras(*g_pRecGroup).join(", ").toStdString();
            RunEvents(300);
            CTermCamera* first = g_pRecGroup->GetFirstServer()->GetLastCamera();
            first->m_strDescription = kUnsavedMark;
            dialog.Commands()->ReloadDeviceModel();
            EXPECT_NE(g_pRecGroup->GetFirstServer()->GetLastCamera()->m_strDescription, kUnsavedMark) << round;
            EXPECT_TRUE(NoDanglingCell(area)) << round;
            ASSERT_NE(area.CellCamera(0), nullptr) << round;
            EXPECT_EQ(area.Cell(0)->Channel(), area.CellCamera(0)->m_pChannel.get()) << round;
        }
        alarms.request_stop();
        }();
        RequestQuietExit();
    });
}

// A URL camera with an RTSP address plays in the cell it is placed in, with
// moving pictures, and shows online in the tree.
TEST_F(MainWindow, AnRtspCameraPlaysInItsCell) {
    RtspTestServer rtsp;
    ASSERT_TRUE(rtsp.Start());
    folder.Write(QStringLiteral("site.ini"), DemoSite() + "\r\n[UrlCamera9]\r\nName=RtspGate\r\nUrl=" +
                                                 QByteArray::fromStdString(rtsp.Url()) + "\r\n");
    Run([&](CZandrelDlg& dialog) {
        [&] {
        QTreeWidgetItem* gate = ItemOf(*dialog.DeviceTree(), CDeviceTreeView::Kind::Camera, [](QTreeWidgetItem* it) {
            return CDeviceTreeView::CameraOf(it)->m_pServer->m_strName == QStringLiteral("RtspGate");
        });
        ASSERT_NE(gate, nullptr);
        emit dialog.DeviceTree()->itemDoubleClicked(gate, 0);
        const auto* stream = static_cast<const CVideoStream*>(CDeviceTreeView::CameraOf(gate)->m_pStream.get());
        ASSERT_TRUE(WaitFor([&] { return stream->IsPlaying() && stream->Cell(); }, 20000));
        auto* cell = dynamic_cast<QWidget*>(stream->Cell());
        ASSERT_NE(cell, nullptr);
        const QImage first = cell->grab().toImage();
        EXPECT_TRUE(WaitFor([&] { return cell->grab().toImage() != first; }, 10000)) << "the picture moves";
        }();
        RequestQuietExit();
    });
}

// A server's remote setup, after its login on the worker, shows the server's
// data in the window that stands in for the setup control.
TEST_F(MainWindow, RemoteSetupShowsTheServer) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        const CTermServer* server = g_pRecGroup->GetFirstServer();
        ASSERT_NE(server, nullptr);
        PostMessage(&dialog, WM_SERVER_REMOTE_SETUP, reinterpret_cast<intptr_t>(server), 0);
        CTzSerParamX* setup = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (setup = dialog.findChild<CTzSerParamX*>()) != nullptr; }));
        EXPECT_TRUE(setup->isVisible());
        EXPECT_EQ(setup->windowTitle(), server->m_strName);
        }();
        RequestQuietExit();
    });
}

// An arrow key steers the selected cell's camera: the pan start code when
// pressed, its stop code when released.
TEST_F(MainWindow, ArrowKeySteersTheSelectedCellsCamera) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        CBackVideo& area = *dialog.VideoArea();
        area.SetActiveCell(1);
        const CTermCamera* camera = area.CellCamera(1);
        ASSERT_NE(camera, nullptr);
        ASSERT_TRUE(WaitFor([&] { return camera->m_pChannel && camera->m_pChannel->LinkState() == 1; }));
        CSimSite::Instance().CallLog().Clear();
        PressKey(dialog, Qt::Key_Left);
        QList<int> codes;
        for (const SimCall& call : CSimSite::Instance().CallLog().Entries())
            if (call.function == QStringLiteral("RAVEL_ClientPTZControl") &&
                call.server == camera->m_pServer->m_strName && call.channel == camera->m_nChannel)
                codes << call.values.value(1); // after the stream handle
        EXPECT_EQ(codes, QList<int>({0, 14}));
        }();
        RequestQuietExit();
    });
}

// The tools read the device tree's selected item by its kind, at any depth:
// a server moved into a nested group still reads as a server and its camera
// as a camera; no selection reads as none.
TEST_F(MainWindow, SelectedTreeItemByKind) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        QTreeWidget& tree = *dialog.DeviceTree();
        const CMainWindowCommands& commands = *dialog.Commands();
        tree.setCurrentItem(nullptr);
        EXPECT_EQ(commands.SelectedTreeItem().level, TREE_SELECTION::kNone);
        QTreeWidgetItem* camera = ItemOf(tree, CDeviceTreeView::Kind::Camera, [](QTreeWidgetItem* it) {
            return it->parent() && it->parent()->parent() && !it->parent()->parent()->parent();
        });
        ASSERT_NE(camera, nullptr);
        QTreeWidgetItem* server = camera->parent();
        QTreeWidgetItem* rootGroup = server->parent();
        auto* nestedGroup = new QTreeWidgetItem(*rootGroup); // data only, no children
        rootGroup->addChild(nestedGroup);
        nestedGroup->addChild(rootGroup->takeChild(rootGroup->indexOfChild(server)));
        const struct {
            QTreeWidgetItem* item;
            TREE_SELECTION::Level level;
        } cases[] = {
            {camera, TREE_SELECTION::kCamera},
            {server, TREE_SELECTION::kServer},
            {nestedGroup, TREE_SELECTION::kGroup},
            {rootGroup, TREE_SELECTION::kGroup},
        };
        for (const auto& c : cases) {
            tree.setCurrentItem(c.item);
            const TREE_SELECTION selection = commands.SelectedTreeItem();
            EXPECT_EQ(selection.level, c.level) << c.item->text(0).toStdString();
            EXPECT_EQ(selection.camera, CDeviceTreeView::CameraOf(c.item));
            EXPECT_EQ(selection.server, CDeviceTreeView::ServerOf(c.item));
            EXPECT_EQ(selection.group, CDeviceTreeView::GroupOf(c.item));
        }
        }();
        RequestQuietExit();
    });
}

namespace {

CTermCamera* CameraAt(const QString& address, int channel) {
    CTermServer* server = g_pRecGroup->WalkServers(CTermData::WalkOrder::ServersFirst, [&](CTermServer& s) {
        return s.m_strAddress == address;
    });
    return server ? server->FindCamera(channel) : nullptr;
}

CVideoChannel* ChannelOf(const CTermCamera* camera) {
    return static_cast<CVideoChannel*>(camera->m_pChannel.get());
}

// The longest the GUI thread waited in the calls it timed.
class GuiWaits {
public:
    void Time(const std::function<void()>& call, qint64& worst) {
        QElapsedTimer wait;
        wait.start();
        call();
        worst = std::max(worst, wait.elapsed());
    }
    void TreeLock() {
        Time([] { std::lock_guard lock(CRecGroup::TreeLock()); }, treeLockMs);
    }
    // Closes and reopens the channel.
    void Relink(CVideoChannel& channel) {
        Time([&] { channel.OpenChannel(false, false); }, closeMs);
        channel.OpenChannel(true, false);
    }

    qint64 treeLockMs = 0;
    qint64 closeMs = 0;
    qint64 eventsMs = 0; // handling the events of 5 ms, the walk's among them
};

} // namespace

// [races] Two thermal cameras answer slowly (one in 3 s) while the GUI
// thread closes and reopens their channels: the program's channel worker
// sets up their temperature links, a cell's mouse thread asks for point
// temperatures and the walk runs. No thread deadlocks, the GUI thread never
// waits 50 ms for the tree lock nor waits for a camera's answer when it
// closes a channel, and the worker still sets up a link afterwards.
TEST_F(MainWindow, SlowCamerasNeverHoldTheTreeLockFromTheGuiThread) {
    Run([&](CZandrelDlg& dialog) {
        [&] {
        CTermCamera* registering = CameraAt(QStringLiteral("192.168.10.12"), 0);
        CTermCamera* pointed = CameraAt(QStringLiteral("192.168.10.11"), 1);
        ASSERT_TRUE(registering && pointed);
        {
            std::lock_guard lock(CRecGroup::TreeLock());
            registering->STREAM = RAVEL_STREAM_THERMAL; // a registration thread per link
        }
        CBackVideo& area = *dialog.VideoArea();
        const int cell = area.FindCellOfCamera(pointed);
        ASSERT_GE(cell, 0);
        CVideoWnd& wnd = *area.Cell(cell);
        const QPoint inside = wnd.VideoWindow()->geometry().center();
        // The pointed camera's link stays open; shown again, its cell
        // measures under the mouse.
        CTemperatureLink& pointedLink = ChannelOf(pointed)->TemperatureLink();
        ASSERT_TRUE(WaitFor([&] { return Linked(pointed) && pointedLink.IsOpen(); }));
        ChannelOf(pointed)->ShowInWnd(true, &wnd, false);
        ASSERT_TRUE(pointedLink.TempOverlay());
        const auto slow = CSimSite::Instance().Server(pointed->m_pServer->m_strName);
        const auto slower = CSimSite::Instance().Server(registering->m_pServer->m_strName);
        slow->SetAnswerDelay(3000);
        slower->SetAnswerDelay(150);
        CSimSite::Instance().CallLog().Clear();

        // The mouse rests in the cell: its point goes to the mouse thread
        // every half second.
        QCursor::setPos(wnd.mapToGlobal(inside));
        QMouseEvent move(QEvent::MouseMove, QPointF(inside), QPointF(wnd.mapToGlobal(inside)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&wnd, &move);

        GuiWaits waits;
        QElapsedTimer stress;
        stress.start();
        for (int round = 0; stress.elapsed() < 10000; ++round) {
            waits.TreeLock();
            if (round % 40 == 39)
                waits.Relink(*ChannelOf(registering));
            if (round % 500 == 499)
                waits.Relink(*ChannelOf(pointed));
            waits.Time([] { RunEvents(5); }, waits.eventsMs);
        }
        EXPECT_LT(waits.treeLockMs, 50);
        EXPECT_LT(waits.closeMs, 1000);
        EXPECT_LT(waits.eventsMs, 1000);
        int pointQueries = 0; // the mouse thread asked the slow camera
        for (const SimCall& call : CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ParamCommand")))
            pointQueries += call.values.value(1) == RAVEL_CMD_SET_POINT;
        EXPECT_GT(pointQueries, 0);

        slow->SetAnswerDelay(0);
        slower->SetAnswerDelay(0);
        waits.Relink(*ChannelOf(registering));
        EXPECT_TRUE(WaitFor([&] {
            waits.TreeLock();
            return Linked(registering) && ChannelOf(registering)->TemperatureLink().TempOverlay() &&
                   !ChannelOf(registering)->TemperatureLink().IsOpen();
        }));
        EXPECT_LT(waits.treeLockMs, 50);
        }();
        RequestQuietExit();
    });
}
