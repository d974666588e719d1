/*
 * Runs the whole main window against simulated servers and drives the recordings features from
 * inside its event loop. Run starts the window and calls a test's steps once it has come to the
 * front; WithSearchDialog opens the search dialog with a click and runs further steps inside its
 * modal loop. The steps swap the dialog's services for ones that record messages, proposed names
 * and paths, then compare the results with what was put in the simulated store. Each test ends by
 * asking the program to exit quietly, and a guard timer ends a run that hangs.
 */
#include "WindowFixture.h"
#include "app/commands/ToolButtonIds.h"
#include "app/mainwindow/SidePanels.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "app/records/DlgNetSearchInfo.h"
#include "app/records/DlgVideoSearch.h"
#include "app/records/ThumbnailDlg.h"
#include "app/services/LocalSockets.h"
#include "app/startup/QuietExitListener.h"
#include "common/CurrentUser.h"
#include "common/RecordIndex.h"
#include "controls/DialogControls.h"
#include "controls/MyFourButton.h"
#include "controls/MyTreeCtrl.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/quistal/QuistalSim.h"
#include "platform/ravelink/RavelinkRecorder.h"
#include "platform/sim/SimRecordStore.h"
#include "platform/sim/SimServer.h"
#include "storage/DiskAdmin.h"
#include "support/EventWait.h"
#include "video/AsfConverter.h"
#include "video/BackVideo.h"
#include "video/VideoWnd.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QThread>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The recordings in the running program: toolbar button 401 opens it;
// a search of a simulated server of the device tree lists the recordings
// of its store, a download writes the file, a failing search and a cut
// download show as failures. The side tab's third page shows the
// thumbnails of today's snapshots of the selected cell's server. With
// QV_SCREENSHOT_DIR set, the windows are saved as PNG files.

namespace {

constexpr int kGiveUpMs = 60000;
// Lies outside QDialog's own results, Rejected (0) and Accepted (1), so a run ended by the guard
// timer can be told from a normal exit.
constexpr int kTimedOut = 99;

// The server's name, address, port and login return later as the player's arguments and in the
// fields of the search by address, so a change here has to be made there too.
const char* kSite = "[Site]\r\n"
                    "ConnectTime=100\r\n"
                    "[Server1]\r\n"
                    "Name=Gate\r\n"
                    "Address=192.168.10.21\r\n"
                    "Port=5050\r\n"
                    "User=admin\r\n"
                    "Password=admin\r\n"
                    "Channels=2\r\n"
                    "DeviceText=TF/Thermal:01\r\n";

using DialogControls::Find;

class RecordingsWindow : public WindowFixture {
protected:
    void SetUp() override {
        PrepareFolder(kSite);
        m_rights = g_CurUser.rights[10];
        g_CurUser.rights[10] = 1;
        // The simulator's settings are static and outlast a test, so the step is set anew for each
        // one; the cancel stage raises it for a while.
        QuistalSim::SetDownloadStepMs(20);
    }
    void TearDown() override {
        g_CurUser.rights[10] = m_rights;
        // A failed ASSERT can leave a test between switching a fault on and off again, so both are
        // cleared here for the next test.
        QuistalSim::FailSearches(false);
        QuistalSim::CutDownloads(false);
        WindowFixture::TearDown();
    }

    // Runs the main window until it closes and returns its result. The steps start from a zero
    // timer, so they run from the event loop and not inside the emission of broughtToFront.
    int Run(const std::function<void(CZandrelDlg&)>& then) {
        CZandrelDlg dialog(nullptr);
        QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&dialog, then] {
            QTimer::singleShot(0, &dialog, [&dialog, then] { then(dialog); });
        });
        // The steps open nested event loops, and a timer still fires inside those, where a check
        // after exec would never be reached.
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.done(kTimedOut); });
        // Called after the connection and the guard timer are in place, so a signal sent during
        // the initialisation is not missed.
        dialog.OnInitDialog();
        return dialog.exec();
    }

    // Today's recordings of the server's store: channel 0 and channel 1.
    static void FillStore() {
        auto server = CSimSite::Instance().Server(QStringLiteral("Gate"));
        ASSERT_TRUE(server);
        const QDate today = QDate::currentDate();
        // This one number sets the size, the start minute and the fill letter: 40000 gives 01:04
        // and 'e', 50000 gives 01:05 and 'f', 60000 gives 01:06 and 'g'. The checks on names and
        // contents below rely on it.
        int bytes = 40000;
        for (int channel : {0, 1, 0}) {
            const QDateTime start(today, QTime(1, bytes / 10000), Qt::LocalTime);
            CSimRecordStore::NewRecording recording;
            ASSERT_TRUE(server->RecordStore().CreateRecording(channel, 64, start, recording));
            QFile file(recording.path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(bytes, char('a' + bytes / 10000)));
            file.close();
            // The end goes into the index entry made by CreateRecording, found again by its
            // offset; the first recording runs from 01:04 to 01:09.
            ASSERT_TRUE(server->RecordStore().SetEndTime(recording.indexPath, recording.entryOffset,
                                                         start.addSecs(300).toSecsSinceEpoch()));
            bytes += 10000;
        }
    }

    // A recording of 2 seconds of pictures at 02:00 today, channel 1.
    static void AddPictureRecording() {
        auto server = CSimSite::Instance().Server(QStringLiteral("Gate"));
        const QDateTime start(QDate::currentDate(), QTime(2, 0), Qt::LocalTime);
        CSimRecordStore::NewRecording recording;
        ASSERT_TRUE(server->RecordStore().CreateRecording(1, 64, start, recording));
        // Real frames are needed here, since the files of FillStore hold one repeated letter and
        // have no pictures to convert.
        CRavelinkRecorder recorder(CRavelinkFrame::Kind::B3, QSize(160, 120), 5, 1);
        ASSERT_TRUE(recorder.Open(recording.path));
        // Ten frames 200 ms apart, the last at 1.8 s, fill the 2 seconds that the index entry is
        // given below.
        for (int n = 0; n < 10; ++n) {
            QImage frame(160, 120, QImage::Format_RGB32);
            // Hues run from 0 to 270 in steps of 30, so each frame has a colour of its own and
            // stays within QColor's limit of 359.
            frame.fill(QColor::fromHsv(n * 30, 255, 255));
            CRavelinkRecorder::FrameWritten written;
            ASSERT_TRUE(recorder.WriteFrame(frame, start.addMSecs(n * 200), written));
        }
        recorder.Close();
        ASSERT_TRUE(server->RecordStore().SetEndTime(recording.indexPath, recording.entryOffset,
                                                     start.addSecs(2).toSecsSinceEpoch()));
    }

    // Delivers the press and the release directly. sendEvent returns only when the handler has, so
    // a click that opens a modal dialog keeps the caller here until that dialog closes.
    static void ClickButton(QWidget& button) {
        const QPointF center = QRectF(button.rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, center, button.mapToGlobal(center), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, center, button.mapToGlobal(center), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &press);
        QApplication::sendEvent(&button, &release);
    }

    // The window, and the whole screen where there is one (under Xvfb).
    static void SaveShot(QWidget& window, const QString& name) {
        const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR");
        if (shots.isEmpty())
            return;
        window.grab().save(shots + QLatin1Char('/') + name);
        // Grabbing the screen is tried on the xcb platform only; on others just the window's own
        // picture is saved.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(shots + QStringLiteral("/screen-") + name);
    }

    // Runs the search dialog's steps once it is the modal window.
    void WithSearchDialog(CZandrelDlg& main, const std::function<void(CDlgVideoSearch&)>& steps) {
        // The timer has to run before the click, because the click does not return while the
        // dialog is open; its timeouts then arrive through the dialog's own event loop.
        QTimer poll;
        bool done = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The cast gives null while no window is modal or another kind is, and the polling
            // goes on.
            auto* search = qobject_cast<CDlgVideoSearch*>(QApplication::activeModalWidget());
            if (!search || done)
                return;
            done = true;
            poll.stop();
            // Queued so that the steps run outside the timeout handler. Holding them by reference
            // is enough, as this function cannot return before the dialog is rejected.
            QTimer::singleShot(0, search, [search, &steps] {
                steps(*search);
                // A failed ASSERT returns from the steps alone, so the dialog is closed in that
                // case too and the click can return.
                search->reject();
            });
        });
        poll.start(30);
        ClickButton(*main.ToolButton(ToolButton::kQuery));
        // Stays false if the button opened no search dialog, which would otherwise skip the steps
        // without a failure.
        EXPECT_TRUE(done);
    }

    int m_rights = 0;
};

} // namespace

// One session takes the same dialog through search, download, playing, failures, download by time,
// cancelling and conversion. The stages build on each other: selection, combo values and swapped
// services carry over until a later stage changes them.
TEST_F(RecordingsWindow, SearchesAServerAndDownloadsARecording) {
    QList<unsigned> messages;
    QStringList progressTexts;
    const QString copy = folder.File(QStringLiteral("copy.mp4"));
    const int result = Run([&](CZandrelDlg& main) {
        // The steps sit in a lambda of their own so that a failed ASSERT leaves only that lambda,
        // and the exit request after it is still queued.
        [&] {
            FillStore();
            WithSearchDialog(main, [&](CDlgVideoSearch& search) {
                auto& services = search.ServicesInUse();
                services.showMessage = [&](unsigned text) { messages << text; };
                // Stands in for the file dialog: it keeps the proposed name for a later check and
                // always answers with the same path.
                services.askSaveFile = [&](const QString& proposed, const QString&) {
                    progressTexts << proposed;
                    return copy;
                };
                // Shows the real progress window and samples its text every 150 ms. The texts
                // gathered are samples, so a short-lived one can be missing.
                services.runProgress = [&](CDlgNetSearchInfo& window) {
                    QTimer shot;
                    QObject::connect(&shot, &QTimer::timeout, &window, [&] {
                        progressTexts << window.StatusText();
                        const bool downloading = window.StatusText().contains(QStringLiteral("下载"));
                        SaveShot(window, downloading ? QStringLiteral("record-download-progress.png")
                                                     : QStringLiteral("record-search-progress.png"));
                    });
                    shot.start(150);
                    window.exec();
                };
                Find<QRadioButton>(&search, CDlgVideoSearch::kFrontEnd)->click();
                Find<QLineEdit>(&search, CDlgVideoSearch::kServerName)->setText(QStringLiteral("Gate"));
                Find<QPushButton>(&search, CDlgVideoSearch::kSearch)->click();
                EXPECT_TRUE(messages.isEmpty()) << messages.size();
                ASSERT_EQ(search.Index().Count(), 3);
                ASSERT_EQ(search.List().topLevelItemCount(), 3);
                EXPECT_EQ(search.List().topLevelItem(0)->text(1), QStringLiteral("Gate"));
                // Sorting by size puts the 60000-byte recording in row 2, where it reads 0.06
                // megabytes; the download below takes that row.
                search.OnColumnClick(3); // by size, ascending
                EXPECT_EQ(search.List().topLevelItem(2)->text(3), QStringLiteral("0.06"));
                SaveShot(search, QStringLiteral("record-search.png"));

                search.List().topLevelItem(2)->setSelected(true);
                search.OnDownload();
                EXPECT_TRUE(messages.isEmpty()) << messages.size();
                QFile file(copy);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                // The letter proves which recording was fetched: only the one of 60000 bytes is
                // filled with 'g'.
                EXPECT_EQ(file.readAll(), QByteArray(60000, 'g'));
                file.close();
                // The default name holds the server, the channel counted from 1, the day and the
                // start: channel 0 at 01:06 gives Gate_1 and 010600.
                EXPECT_TRUE(progressTexts.contains(
                    QStringLiteral("Gate_1_%1_010600.mp4").arg(QDate::currentDate().toString("yyyyMMdd"))));

                // Several rows go into a folder, each under its default name.
                const QString into = folder.File(QStringLiteral("into"));
                QDir().mkpath(into);
                services.askFolder = [&] { return into; };
                // With one row selected the dialog asks for a file, with several for a folder, so
                // the earlier selection has to go first.
                search.List().clearSelection();
                search.List().topLevelItem(0)->setSelected(true);
                search.List().topLevelItem(1)->setSelected(true);
                search.OnDownload();
                const QString day = QDate::currentDate().toString("yyyyMMdd");
                // Rows 0 and 1 are the recordings of 01:04 on channel 0 and 01:05 on channel 1,
                // hence Gate_1 and Gate_2. The list comes back sorted by name.
                EXPECT_EQ(QDir(into).entryList(QDir::Files),
                          QStringList({QStringLiteral("Gate_1_%1_010400.mp4").arg(day),
                                       QStringLiteral("Gate_2_%1_010500.mp4").arg(day)}));
                search.List().clearSelection();
                // Back to the largest recording alone; both the playing and the cut download below
                // use this selection.
                search.List().topLevelItem(2)->setSelected(true);

                // Played by the player beside the program, the password in a
                // file only the user reads.
                folder.Write(QStringLiteral("brindleview"), "player");
                QString program;
                QStringList args;
                // Records the call and reports success without starting anything.
                services.startProgram = [&](const QString& path, const QStringList& arguments) {
                    program = path;
                    args = arguments;
                    return true;
                };
                search.OnPlay();
                EXPECT_EQ(program, folder.File(QStringLiteral("brindleview")));
                ASSERT_EQ(args.size(), 7);
                // Compares three neighbouring arguments at once, positions 1 to 3: the mode, the
                // address and the port.
                EXPECT_EQ(args.mid(1, 3), QStringList({"*far", "192.168.10.21", "5050"}));
                EXPECT_EQ(args[6], QStringLiteral("'Gate'"));
                // The argument is '@' followed by a path, so the password itself does not appear
                // on the command line; mid(1) below drops the sign.
                ASSERT_TRUE(args[5].startsWith(QLatin1Char('@')));
                QFile password(args[5].mid(1));
                EXPECT_FALSE(password.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
                ASSERT_TRUE(password.open(QIODevice::ReadOnly));
                EXPECT_EQ(password.readAll(), "admin");
                // No player was really started, so the test removes the password file itself.
                password.remove();

                QuistalSim::CutDownloads(true);
                search.OnDownload();
                EXPECT_EQ(messages, QList<unsigned>({117}));
                // The first download wrote this same path, so its absence shows that a cut
                // download removes the target and leaves neither the old file nor a partial one.
                EXPECT_FALSE(QFile::exists(copy));
                QuistalSim::CutDownloads(false);

                messages.clear();
                progressTexts.clear();
                QuistalSim::FailSearches(true);
                Find<QPushButton>(&search, CDlgVideoSearch::kSearch)->click();
                EXPECT_EQ(messages, QList<unsigned>({172}));
                // The three rows of the earlier search are gone as well: a failed search does not
                // leave old results on show.
                EXPECT_EQ(search.List().topLevelItemCount(), 0);
                // The text says that the file search has ended; it must not be among the samples
                // of a search that failed.
                EXPECT_FALSE(progressTexts.contains(QStringLiteral("文件检索结束。"))) << "search failed";

                QuistalSim::FailSearches(false);

                // By time: the first channel's recording that covers the
                // range, within two hours only.
                messages.clear();
                g_pRecGroup->FindServerByName(QStringLiteral("Gate"), nullptr)->m_nDeviceParam = 2;
                // Entry 1 is the channel stored as 0, the one with recordings at 01:04 and 01:06.
                Find<QComboBox>(&search, CDlgVideoSearch::kChannel)->setCurrentIndex(1);
                Find<QTimeEdit>(&search, CDlgVideoSearch::kStartTime)->setTime(QTime(1, 0));
                // 01:00:00 to 03:00:01 is one second over two hours, the smallest excess the field
                // can express, and is refused with message 499.
                Find<QTimeEdit>(&search, CDlgVideoSearch::kEndTime)->setTime(QTime(3, 0, 1));
                Find<QPushButton>(&search, CDlgVideoSearch::kDownloadByTimeButton)->click();
                EXPECT_EQ(messages, QList<unsigned>({499}));
                messages.clear();
                progressTexts.clear();
                Find<QTimeEdit>(&search, CDlgVideoSearch::kEndTime)->setTime(QTime(2, 0));
                const QString byTime = folder.File(QStringLiteral("bytime.mp4"));
                services.askSaveFile = [&](const QString& proposed, const QString&) {
                    progressTexts << proposed;
                    return byTime;
                };
                Find<QPushButton>(&search, CDlgVideoSearch::kDownloadByTimeButton)->click();
                EXPECT_TRUE(messages.isEmpty()) << messages.size();
                // The proposed name takes its time from the start of the range, 01:00, and not
                // from the recording, which starts at 01:04.
                EXPECT_EQ(
                    progressTexts.value(0),
                    QStringLiteral("Gate_1_%1_010000.mp4").arg(QDate::currentDate().toString("yyyyMMdd")));
                QFile timed(byTime);
                ASSERT_TRUE(timed.open(QIODevice::ReadOnly));
                // Both recordings of the channel lie in the range, and the earlier is taken: 40000
                // bytes of 'e', the whole file and not a part cut to the range.
                EXPECT_EQ(timed.readAll(), QByteArray(40000, 'e'));

                // A download cancelled in its course leaves no file and no
                // open handle.
                Find<QPushButton>(&search, CDlgVideoSearch::kSearch)->click();
                // The failed search had emptied the list, so a fresh search has to supply a row to
                // select.
                ASSERT_GT(search.List().topLevelItemCount(), 0);
                // Slows the simulator so that the download is still running when the cancel click
                // comes after 400 ms.
                QuistalSim::SetDownloadStepMs(300);
                services.askSaveFile = [&](const QString&, const QString&) { return copy; };
                services.runProgress = [&](CDlgNetSearchInfo& window) {
                    // The progress window is the timer's context, so the click is dropped if the
                    // window is gone by then.
                    QTimer::singleShot(400, &window, [&window] {
                        Find<QPushButton>(&window, CDlgNetSearchInfo::kCancel)->click();
                    });
                    window.exec();
                    EXPECT_FALSE(window.Succeeded());
                };
                search.List().topLevelItem(0)->setSelected(true);
                search.OnDownload();
                EXPECT_FALSE(QFile::exists(copy));
                EXPECT_EQ(QuistalSim::OpenHandles(), 0);
                // Cancelling is the user's own choice and brings no message, unlike the cut
                // download with its 117.
                EXPECT_TRUE(messages.isEmpty()) << messages.size();
                QuistalSim::SetDownloadStepMs(20);
                // Replaces the service that cancels, which would otherwise stop the next search
                // and download too.
                services.runProgress = [](CDlgNetSearchInfo& window) { window.exec(); };
                // All channels and the whole day again; the range left from the download by time
                // covers only 01:00 to 02:00 on one channel.
                Find<QComboBox>(&search, CDlgVideoSearch::kChannel)->setCurrentIndex(0);
                Find<QTimeEdit>(&search, CDlgVideoSearch::kStartTime)->setTime(QTime(0, 0));
                Find<QTimeEdit>(&search, CDlgVideoSearch::kEndTime)->setTime(QTime(23, 59, 59));

                // A recording of pictures downloaded and converted to ASF.
                AddPictureRecording();
                Find<QPushButton>(&search, CDlgVideoSearch::kSearch)->click();
                // Three recordings from FillStore and the one just added.
                ASSERT_EQ(search.List().topLevelItemCount(), 4);
                search.OnColumnClick(4); // by start: the pictures' recording is the last
                search.List().topLevelItem(3)->setSelected(true);
                const QString asf = folder.File(QStringLiteral("converted.asf"));
                // The conversion has to propose an ASF name although the recording in the store is
                // not an ASF file.
                services.askSaveFile = [&](const QString& proposed, const QString&) {
                    EXPECT_TRUE(proposed.endsWith(QLatin1String(".asf"))) << proposed.toStdString();
                    return asf;
                };
                search.OnDownloadConvertAsf();
                EXPECT_TRUE(messages.isEmpty()) << messages.size();
                EXPECT_TRUE(AsfConverter::IsAsfFile(asf));
            });
        }();
        QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
    });
    EXPECT_NE(result, kTimedOut);
}

namespace {

// Encodes in memory, because CreateJpegFile takes the picture as bytes and chooses the path
// itself.
QByteArray Jpeg(const QColor& colour) {
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

} // namespace

// Snapshots stored today for the selected cell's server appear on the side
// tab's thumbnail page, the newest selected; the tree and PTZ pages stay
// as they were; a double click opens the picture.
TEST_F(RecordingsWindow, ThumbnailPanelShowsTodaysSnapshots) {
    QStringList stored;
    QStringList opened;
    const int result = Run([&](CZandrelDlg& main) {
        [&] {
            // Takes the first cell that has a camera; its server decides where the snapshots are
            // stored and which ones the panel should show.
            CVideoWnd* cell = nullptr;
            for (CVideoWnd* candidate : main.VideoArea()->findChildren<CVideoWnd*>())
                if (!cell && candidate->Camera())
                    cell = candidate;
            ASSERT_TRUE(cell);
            const CTermServer& server = *cell->Camera()->m_pServer;
            for (const QColor colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
                QString path;
                ASSERT_TRUE(CDiskAdmin::Instance().CreateJpegFile(server.m_strName, server.m_strDeviceText, 0,
                                                                  Jpeg(colour), path));
                // Kept in the order of storing, which is the order the panel's items are compared
                // with.
                stored << QFileInfo(path).fileName();
                // A pause between pictures keeps their times apart, so that oldest to newest is a
                // definite order.
                QThread::msleep(15);
            }
            // The panel follows the selected cell, so the cell is selected before the tab is
            // opened.
            cell->SetSelected(true);
            CThumbnailDlg& panel = main.SidePanels()->Thumbnails();
            // Replaces the opening of a picture with a note of its path, so the double click
            // starts no viewer.
            panel.m_open = [&](const QString& path) { opened << path; };
            EXPECT_FALSE(panel.isVisible());
            main.findChild<QTabBar*>()->setCurrentIndex(2);
            EXPECT_TRUE(panel.isVisible());
            EXPECT_FALSE(main.DeviceTree()->isVisible());
            EXPECT_FALSE(main.SidePanels()->Ptz().isVisible());
            ASSERT_EQ(panel.List().count(), 3);
            QStringList shown;
            for (int i = 0; i < panel.List().count(); ++i)
                shown << panel.List().item(i)->text();
            EXPECT_EQ(shown, stored);
            // Rows count from 0, so row 2 is the last picture stored.
            EXPECT_EQ(panel.List().currentRow(), 2);
            EXPECT_FALSE(panel.List().item(0)->icon().isNull());
            // The signal is emitted directly, which reaches the panel's handler without a place to
            // click on the screen.
            emit panel.List().itemDoubleClicked(panel.List().item(1));
            ASSERT_EQ(opened.size(), 1);
            // The stored entry is a bare file name while the panel hands over a path, so only the
            // end is compared.
            EXPECT_TRUE(opened[0].endsWith(stored[1]));
            SaveShot(main, QStringLiteral("thumbnail-panel.png"));
            // Page 1 holds the PTZ controls and page 0 the device tree; going through both shows
            // that each comes back after the thumbnails.
            main.findChild<QTabBar*>()->setCurrentIndex(1);
            EXPECT_TRUE(main.SidePanels()->Ptz().isVisible());
            EXPECT_FALSE(panel.isVisible());
            main.findChild<QTabBar*>()->setCurrentIndex(0);
            EXPECT_TRUE(main.DeviceTree()->isVisible());
        }();
        QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
    });
    EXPECT_NE(result, kTimedOut);
}

// A remote ASF recording (a search by address) plays from its copy in
// "Temp Video", fetched the first time only; a double click on it takes the
// same road.
TEST_F(RecordingsWindow, RemoteAsfPlaysFromTempVideo) {
    QStringList opened;
    const int result = Run([&](CZandrelDlg& main) {
        [&] {
            auto server = CSimSite::Instance().Server(QStringLiteral("Gate"));
            CSimRecordStore::NewRecording recording;
            const QDateTime start(QDate::currentDate(), QTime(3, 0), Qt::LocalTime);
            // Made for its paths: it yields the folder and the index of today's recordings in the
            // store, to which the ASF is then added by hand.
            ASSERT_TRUE(server->RecordStore().CreateRecording(0, 64, start, recording));
            const QString folderOfStore = QFileInfo(recording.indexPath).path();
            // Append gives a negative value on failure; the entry names clip.asf, so the file
            // below must have that name and lie beside the index.
            ASSERT_GE(CRecordIndex::Append(recording.indexPath,
                                           CRecordIndex::NewEntry("clip.asf", QString(), "Gate", 0, 64,
                                                                  start.toSecsSinceEpoch(),
                                                                  start.addSecs(60).toSecsSinceEpoch())),
                      0);
            QFile asf(folderOfStore + QStringLiteral("/clip.asf"));
            ASSERT_TRUE(asf.open(QIODevice::WriteOnly));
            asf.write(QByteArray(7000, 'z'));
            asf.close();
            WithSearchDialog(main, [&](CDlgVideoSearch& search) {
                auto& services = search.ServicesInUse();
                // No message is expected anywhere on this road, so each one counts as a failure
                // with its number.
                services.showMessage = [&](unsigned text) { ADD_FAILURE() << "message " << text; };
                services.openFile = [&](const QString& path) { opened << path; };
                auto* byAddress = Find<QRadioButton>(&search, CDlgVideoSearch::kServer);
                // setChecked does not emit clicked, so the handler for a changed source is called
                // by hand in the next step.
                byAddress->setChecked(true);
                search.OnSourceChanged();
                Find<QLineEdit>(&search, CDlgVideoSearch::kServerName)->setText(QStringLiteral("Gate"));
                Find<QLineEdit>(&search, CDlgVideoSearch::kAddress)->setText(QStringLiteral("192.168.10.21"));
                Find<QLineEdit>(&search, CDlgVideoSearch::kPort)->setText(QStringLiteral("5050"));
                Find<QLineEdit>(&search, CDlgVideoSearch::kUser)->setText(QStringLiteral("admin"));
                Find<QLineEdit>(&search, CDlgVideoSearch::kPassword)->setText(QStringLiteral("admin"));
                // Set after the source, because a change of source can refill this combo and lose
                // the choice.
                Find<QComboBox>(&search, CDlgVideoSearch::kFileType)->setCurrentIndex(RecordSearchForm::kAsf);
                Find<QPushButton>(&search, CDlgVideoSearch::kSearch)->click();
                // The recording made for its paths is not an ASF, so the file type leaves clip.asf
                // alone in the list.
                ASSERT_EQ(search.List().topLevelItemCount(), 1);
                EXPECT_EQ(search.Index().Kind(), 4);
                search.List().topLevelItem(0)->setSelected(true);
                // Counts the download calls in the simulator's log. The log covers the whole
                // process, so the test compares a difference and not a total.
                const auto downloads = [] {
                    return CSimSite::Instance()
                        .CallLog()
                        .Calls(QStringLiteral("QUISTAL_StartDownload"))
                        .size();
                };
                const auto before = downloads();
                search.OnPlay();
                search.OnListDblClk();
                // Two plays, one download: the second finds the copy already in the folder.
                EXPECT_EQ(downloads(), before + 1);
                const QString copy = folder.File(QStringLiteral("Temp Video/clip.asf"));
                // Both roads open the same local copy, one entry for the play button's handler and
                // one for the double click.
                EXPECT_EQ(opened, QStringList({copy, copy}));
                QFile played(copy);
                ASSERT_TRUE(played.open(QIODevice::ReadOnly));
                EXPECT_EQ(played.readAll(), QByteArray(7000, 'z'));
            });
        }();
        QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
    });
    EXPECT_NE(result, kTimedOut);
}
