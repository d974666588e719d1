/*
 * Drives the real main window on a simulated site and checks device management, typed streams and
 * link messages from the outside. Run executes the window and hands control to the test once it is
 * in front; WhileModal answers the dialogs that open meanwhile, including nested ones. Checks then
 * look at the device tree, the shared record group, the video cells and the files in the test's
 * folder. The main window's loop ends by a quiet-exit request that the test has to post, or by the
 * give-up timer with its own result code.
 */
#include "TvWallSwitch.h"
#include "WindowFixture.h"
#include "app/tree/DeviceTreeView.h"
#include "app/startup/QuietExitListener.h"
#include "app/services/LocalSockets.h"
#include "app/commands/ToolButtonIds.h"
#include "app/startup/ZandrelApp.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "config/DeviceManageDlg.h"
#include "config/DlgLinkInfo.h"
#include "config/DlgServerDesc.h"
#include "config/SearchAutoDlg.h"
#include "config/StreamDlg.h"
#include "controls/MyFourButton.h"
#include "controls/MyTreeCtrl.h"
#include "controls/DialogControls.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimUrlCamera.h"
#include "support/EventWait.h"
#include "video/BackVideo.h"
#include "video/VideoStream.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <gtest/gtest.h>

// Device management and the connection-info window in the running program
// on the demo site: device management opens from toolbar button 512 or
// after a login with an empty tree; after OK the main window shows the
// changed tree and links the cameras again. With QV_SCREENSHOT_DIR set,
// the dialog and the window after the reload are saved as PNG files.

namespace {

constexpr int kGiveUpMs = 60000;
constexpr int kTimedOut = 99;

using DialogControls::Find;

// Holds the steps the tests share: running the main window, answering modal dialogs, and finding
// or clicking controls by their control numbers.
class DeviceManageWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        PrepareDemoFolder();
    }

    // Builds a fresh main window and returns the result of its exec. The callback is queued from
    // broughtToFront, so it runs inside the event loop and not within the signal, and may itself
    // wait or open modal dialogs. It must see to it that the window closes; otherwise the timer
    // ends the run with kTimedOut after 60 seconds.
    int Run(const std::function<void(CZandrelDlg&)>& then)
    {
        CZandrelDlg dialog(nullptr);
        QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&dialog, then] {
            QTimer::singleShot(0, &dialog, [&dialog, then] { then(dialog); });
        });
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.done(kTimedOut); });
        dialog.OnInitDialog();
        return dialog.exec();
    }

    // Runs act on the modal window up while body runs, outside the poll's
    // own timer event, so that act may open further modal windows.
    static void WhileModal(const std::function<void(QWidget*)>& act, const std::function<void()>& body)
    {
        // The poll ticks in whatever event loop is running, so it also reaches dialogs whose exec
        // blocks body. Since it is local, it ends with this call.
        QTimer poll;
        bool pending = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // At most one act is queued at a time. The main window is modal too while its exec
            // runs, so act gets it as well and must pass over windows it does not know.
            if (!modal || pending)
                return;
            pending = true;
            // Bound to the poll, so that nothing runs after WhileModal returned.
            QTimer::singleShot(0, &poll, [&act, &pending, modal = QPointer<QWidget>(modal)] {
                // Cleared before act runs. If act clicks a button that opens another dialog, act
                // stays on the stack until that dialog closes, and only a cleared flag lets the
                // poll queue the nested call that answers it.
                pending = false;
                if (modal)
                    act(modal);
            });
        });
        poll.start(30);
        body();
    }

    // Does nothing unless QV_SCREENSHOT_DIR names a folder, so ordinary runs write no pictures.
    static void SaveShot(QWidget& window, const QString& name)
    {
        const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            window.grab().save(shots + QLatin1Char('/') + name);
    }

    // Posts the request instead of sending it at once, so that the calling handler can return
    // first.
    static void RequestQuietExit()
    {
        QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
    }

    static QStringList TreeServers(const CZandrelDlg& dialog)
    {
        QStringList names;
        for (QTreeWidgetItemIterator it(dialog.DeviceTree()); *it; ++it) {
            if (CDeviceTreeView::KindOf(*it) == CDeviceTreeView::Kind::Server)
                names << (*it)->text(0);
        }
        return names;
    }

    // Fields are matched to the edits by position: name, address, port, user, password. A shorter
    // list leaves the remaining edits as they are, so a list of one entry changes the name alone.
    // More than five entries would run past the array.
    static void Fill(QWidget* dialog, const QStringList& fields)
    {
        const int controls[] = {ServerDescForm::kNameEdit, ServerDescForm::kAddressEdit, ServerDescForm::kPortEdit,
                                ServerDescForm::kUserEdit, ServerDescForm::kPasswordEdit};
        for (int i = 0; i < fields.size(); ++i)
            Find<QLineEdit>(dialog, controls[i])->setText(fields[i]);
    }

    // Sends a left press and release to the middle of the widget, which works for widgets without
    // a click method. sendEvent delivers synchronously: when the click opens a modal dialog, this
    // returns only after that dialog has closed, and WhileModal's body relies on that.
    static void ClickButton(QWidget& button)
    {
        const QPointF center = QRectF(button.rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, center, button.mapToGlobal(center), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // The last button argument is the state after the event, so a release carries no button
        // held down.
        QMouseEvent release(QEvent::MouseButtonRelease, center, button.mapToGlobal(center), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &press);
        QApplication::sendEvent(&button, &release);
    }

    // The buttons of one column share a control number; the dynamic property "row" tells them
    // apart and has to match the index that RowOf returns.
    static void ClickRowButton(QWidget* dialog, int control, int row)
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (LangNumbers::ControlNumber(button) == control && button->property("row").toInt() == row)
                button->click();
        }
    }

    static int RowOf(const CDeviceManageDlg& manage, const QString& name)
    {
        const auto& rows = manage.Form().Rows();
        for (size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].strName == name)
                return int(row);
        }
        return -1;
    }

    // As a member it is constructed before SetUp and the test body, so the switch is on before Run
    // builds the main window.
    TvWallSwitchOn m_tvWall; // button 512 exists with the TV wall only
};

// Toolbar 512: a listed server renamed and one added by hand (asked at its
// address); OK saves the copy, and the main window reloads: the tree shows
// both, the renamed server's camera is back in its cell and links, and the
// new server's cameras have their channels.
TEST_F(DeviceManageWindow, ToolbarChangesReachTheMainWindow)
{
    const QString renamed = QStringLiteral("大厅东门");
    const QString added = QStringLiteral("停车场二");
    QStringList messages;
    const int result = Run([&](CZandrelDlg& dialog) {
        // ASSERT macros return from the enclosing function. Inside this inner lambda they leave
        // only the checks, and the exit request below is still posted; without it a failed check
        // would hold the window open until the give-up timer.
        [&] {
            ASSERT_TRUE(dialog.ToolButton(ToolButton::kDeviceManage));
            // Counts finished rounds with the management dialog: 0 edits a row, 1 adds a server by
            // hand, 2 accepts. It rises only after the click has returned, by which time the
            // nested call has dealt with the server description window.
            int step = 0;
            WhileModal(
                [&](QWidget* modal) {
                    if (auto* desc = qobject_cast<CDlgServerDesc*>(modal)) {
                        // What the dialog reports through this hook is collected, and the list
                        // must still be empty after the dialogs are done.
                        desc->m_showMessage = [&](const QString& text) { messages << text; };
                        // One dialog class serves both editing and adding. Editing replaces the
                        // name and keeps the other fields; adding needs all five.
                        if (desc->Form().nMode == ServerDescForm::kEdit)
                            Fill(desc, {renamed});
                        else
                            Fill(desc, {added, "192.168.10.23", "5050", "admin", "admin"});
                        SaveShot(*desc, QStringLiteral("server-desc.png"));
                        Find<QPushButton>(desc, CDlgServerDesc::kOk)->click();
                        return;
                    }
                    auto* manage = qobject_cast<CDeviceManageDlg*>(modal);
                    if (!manage)
                        return;
                    if (step == 0)
                        ClickRowButton(manage, CDeviceManageDlg::kRowEdit, RowOf(*manage, QStringLiteral("大厅测温")));
                    else if (step == 1)
                        Find<QPushButton>(manage, CDeviceManageDlg::kManualAdd)->click();
                    else {
                        SaveShot(*manage, QStringLiteral("device-manage.png"));
                        manage->accept();
                    }
                    ++step;
                },
                [&] { ClickButton(*dialog.ToolButton(ToolButton::kDeviceManage)); });
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
            const QStringList servers = TreeServers(dialog);
            EXPECT_TRUE(servers.contains(renamed));
            EXPECT_TRUE(servers.contains(added));
            EXPECT_FALSE(servers.contains(QStringLiteral("大厅测温")));
            const CTermServer* hall = g_pRecGroup->FindServerByName(renamed, nullptr);
            const CTermServer* parking = g_pRecGroup->FindServerByName(added, nullptr);
            ASSERT_TRUE(hall && parking);
            // The form was given no camera count, so the four cameras do not come from anything
            // typed here.
            EXPECT_EQ(parking->m_listCameras.size(), 4u);
            for (const auto& camera : parking->m_listCameras)
                EXPECT_TRUE(camera->m_pChannel);
            const CTermCamera* camera = hall->m_listCameras.front().get();
            EXPECT_GE(dialog.VideoArea()->FindCellOfCamera(camera), 0);
            // Linking goes on after the reload, hence the wait. The channel is tested on each pass
            // before its state is read.
            EXPECT_TRUE(WaitFor([&] { return camera->m_pChannel && camera->m_pChannel->LinkState() == 1; }));
            // Loads the file into a separate group, so the check covers what was written to disk
            // and not the tree in memory.
            CRecGroup saved;
            saved.LoadTree(folder.File(QStringLiteral("servertree282.cfg")));
            EXPECT_TRUE(saved.FindServerByName(added, nullptr));
            if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR")) {
                // The condition never holds, so this simply lets events run for 1.5 seconds before
                // the picture is taken.
                WaitFor([] { return false; }, 1500);
                SaveShot(dialog, QStringLiteral("device-manage-after-reload.png"));
            }
        }();
        RequestQuietExit();
    });
    EXPECT_EQ(result, QDialog::Rejected);
}

// The demo site's devices go only into a new installation's tree on the
// demo: outside the demo, or over a damaged tree file (kept aside), the tree
// is empty after the login, and device management opens by itself; closed
// without a change it leaves the tree file as it was.
TEST_F(DeviceManageWindow, EmptyTreeAfterLoginOpensDeviceManage)
{
    const struct {
        const char* label;
        bool demo;
        QByteArray treeFile;
    } cases[] = {
        {"new installation outside the demo", false, {}},
        {"damaged tree on the demo", true, QByteArray("\x12\xaa\xbb\xcc damaged")},
    };
    // Both cases use the same folder. The first starts without a tree file and leaves one with
    // defaults, which the second replaces by its damaged bytes before the window starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.demo)
            qputenv("QV_SITE_FILE", folder.File(QStringLiteral("site.ini")).toUtf8());
        else
            qunsetenv("QV_SITE_FILE");
        if (!c.treeFile.isEmpty())
            folder.Write(QStringLiteral("servertree282.cfg"), c.treeFile);
        bool opened = false;
        bool searched = false;
        QByteArray before;
        // Here WhileModal encloses the whole run, because the dialogs open by themselves during
        // start-up and no click of the test's brings them up.
        WhileModal(
            [&](QWidget* modal) {
                if (auto* search = qobject_cast<CSearchAutoDlg*>(modal)) {
                    searched = WaitFor([search] { return search->List()->topLevelItemCount() > 0; }, 5000);
                    SaveShot(*search, QStringLiteral("auto-search.png"));
                    search->reject();
                } else if (auto* manage = qobject_cast<CDeviceManageDlg*>(modal)) {
                    opened = manage->Form().Rows().empty();
                    // Read right before the cancel, so the later comparison shows only what the
                    // cancel itself does to the file. For the damaged tree, the file no longer
                    // exists under this name.
                    before = folder.Read(QStringLiteral("servertree282.cfg"));
                    manage->reject();
                    RequestQuietExit();
                } else if (auto* other = qobject_cast<QDialog*>(modal); other && !qobject_cast<CZandrelDlg*>(modal)) {
                    other->accept(); // a start-up notice
                }
            },
            [&] { EXPECT_EQ(Run([](CZandrelDlg&) {}), QDialog::Rejected); });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(searched) << "the LAN search opens with it and lists the site's devices";
        EXPECT_EQ(folder.Read(QStringLiteral("servertree282.cfg")), before) << "a cancel leaves the file as it was";
        if (c.treeFile.isEmpty()) {
            EXPECT_FALSE(before.isEmpty()) << "a missing tree is written with its defaults";
        } else {
            EXPECT_FALSE(folder.Exists(QStringLiteral("servertree282.cfg"))) << "nothing over the damaged file's name";
            EXPECT_EQ(folder.Read(QStringLiteral("servertree282.cfg.bad")), c.treeFile);
        }
    }
}

// A stream typed with credentials: the dialog probes it through the
// program's player and adds it; the main window plays it in a cell; the
// history keeps the URL without the credentials.
TEST_F(DeviceManageWindow, StreamAddedThroughTheDialogPlaysInACell)
{
    CSimUrlCamera camera;
    ASSERT_TRUE(camera.IsListening());
    const QString bare = QString::fromLatin1(camera.Url());
    // Index 7 lies just behind a four-letter scheme and its "://", where the credentials belong.
    // The password's own @ is written as %40, because a bare one would end the credentials part.
    const QString typed = QString(bare).insert(7, QStringLiteral("guard:s%40fe@"));
    const QString name = QStringLiteral("门口串流");
    QStringList messages;
    const int result = Run([&](CZandrelDlg& dialog) {
        [&] {
            int step = 0;
            WhileModal(
                [&](QWidget* modal) {
                    if (auto* stream = qobject_cast<CStreamDlg*>(modal)) {
                        stream->m_showMessage = [&](const QString& text) { messages << text; };
                        Find<QLineEdit>(stream, CStreamDlg::kName)->setText(name);
                        Find<QLineEdit>(stream, CStreamDlg::kUrl)->setText(typed);
                        SaveShot(*stream, QStringLiteral("stream-add.png"));
                        Find<QPushButton>(stream, CStreamDlg::kAdd)->click();
                        return;
                    }
                    auto* manage = qobject_cast<CDeviceManageDlg*>(modal);
                    if (!manage)
                        return;
                    // The first round opens the stream dialog and each later one accepts. The
                    // count rises before the click, so it is already 1 while the stream dialog is
                    // up.
                    if (step++ == 0)
                        Find<QPushButton>(manage, CDeviceManageDlg::kStreamAdd)->click();
                    else
                        manage->accept();
                },
                [&] { ClickButton(*dialog.ToolButton(ToolButton::kDeviceManage)); });
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
            const CTermServer* server = g_pRecGroup->FindServerByName(name, nullptr);
            ASSERT_TRUE(server);
            // The typed URL is split: the address is kept without credentials, and user and
            // password are stored apart, with %40 decoded back to @.
            EXPECT_EQ(server->m_strUrl, bare);
            EXPECT_EQ(server->m_strUser, "guard");
            EXPECT_EQ(server->m_strPassword, "s@fe");
            const CTermCamera* added = server->m_listCameras.front().get();
            QTreeWidgetItem* item = nullptr;
            for (QTreeWidgetItemIterator it(dialog.DeviceTree()); *it && !item; ++it) {
                // The kind is tested first, so that only camera items are asked for their camera.
                // The loop ends at the first match.
                if (CDeviceTreeView::KindOf(*it) == CDeviceTreeView::Kind::Camera && CDeviceTreeView::CameraOf(*it) == added)
                    item = *it;
            }
            ASSERT_TRUE(item && added->m_pStream);
            // Raises the tree's own signal, so the connected slots run as for a double click
            // without the item having to be visible.
            emit dialog.DeviceTree()->itemDoubleClicked(item, 0);
            const auto* playing = static_cast<const CVideoStream*>(added->m_pStream.get());
            EXPECT_TRUE(WaitFor([&] { return playing->IsPlaying() && playing->Cell(); }));
            if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR")) {
                WaitFor([] { return false; }, 1500);
                SaveShot(dialog, QStringLiteral("stream-playing.png"));
            }
        }();
        RequestQuietExit();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Read after Run has returned, when the main window is already destroyed.
    const QByteArray history = folder.Read(QStringLiteral("inphis.ini"));
    EXPECT_TRUE(history.contains(bare.toLatin1())) << history.toStdString();
    EXPECT_FALSE(history.contains("guard")) << history.toStdString();
    EXPECT_FALSE(history.contains("s%40fe")) << history.toStdString();
}

// The channels' connection messages reach the hidden connection-info
// window: a server that drops its link is named there.
TEST_F(DeviceManageWindow, LinkMessagesReachTheLinkInfoWindow)
{
    Run([&](CZandrelDlg& dialog) {
        [&] {
            const CTermCamera* camera = dialog.VideoArea()->CellCamera(0);
            ASSERT_TRUE(camera && g_pDlgLinkInfo);
            EXPECT_FALSE(g_pDlgLinkInfo->isVisible());
            // The link must be up first, so that DropLink ends an established connection.
            ASSERT_TRUE(WaitFor([&] { return camera->m_pChannel && camera->m_pChannel->LinkState() == 1; }));
            CSimSite::Instance().Server(camera->m_pServer->m_strName)->DropLink();
            EXPECT_TRUE(WaitFor([&] { return g_pDlgLinkInfo->Text().contains(camera->GetFullName() + ':'); }));
            // The simulated site is one shared instance, so the link is restored even if the wait
            // before it failed.
            CSimSite::Instance().Server(camera->m_pServer->m_strName)->RestoreLink();
        }();
        RequestQuietExit();
    });
    // The global pointer is valid only while the main window lives and must be null again once Run
    // has destroyed it.
    EXPECT_EQ(g_pDlgLinkInfo, nullptr);
}

} // namespace
