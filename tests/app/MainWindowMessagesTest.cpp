#include "AppFakes.h"

#include "app/tree/ChannelWorker.h"
#include "app/tree/DeviceTreeIcons.h"
#include "app/tree/DeviceTreeView.h"
#include "app/services/DiskAlarmState.h"
#include "app/mainwindow/LiveObjects.h"
#include "app/services/RecordRestartList.h"
#include "app/mainwindow/MainWindowMessages.h"
#include "app/commands/RemoteSetupLogin.h"
#include "app/mainwindow/ZandrelMessages.h"
#include "common/CurrentUser.h"
#include "common/MessageReceiver.h"
#include "common/ManualClock.h"
#include "common/SysLogWriter.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/VexoLoopGroup.h"
#include "video/AlarmPopupMsg.h"
#include "video/IChannelHost.h"
#include "video/VideoChannel.h"

#include "common/SysLogTestSupport.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

// A host for channels that are never opened.
class IdleChannelHost : public IChannelHost {
public:
    QObject* MainWindow() override { return nullptr; }
    QObject* AlarmListWindow() override { return nullptr; }
    void PostMail(std::unique_ptr<ALARM_MAIL_ITEM>) override {}
    void AppendLinkInfo(const QString&) override {}
    QString TakeRestartEntry(const QString&) override { return {}; }
    void DiskAlarmAtRecordStart(bool) override {}
    int AlarmOutputPort() override { return 0; }
    void SetLocalRelayState(int, int, bool) override {}
    void StartPictureTempSound() override {}
    bool PhoneAlarmOn() override { return false; }
    bool GetSmsUser(int, SMS_PHONE_USER*) override { return false; }
    void AddSmsMessage(const QString&, const QString&) override {}
    QString CreateBmpFile(const QString&, const QString&, int) override { return {}; }
    bool TalkWithAudioDevice() override { return false; }
    void ShowLangMessage(unsigned) override {}
    void ShowCameraSetup(CTermCamera*) override {}
};

// The channels whose temperature link the worker opened.
struct OpenedLinks {
    std::mutex mutex;
    std::vector<const IVideoChannel*> channels;
    void Add(const IVideoChannel& channel) {
        std::lock_guard lock(mutex);
        channels.push_back(&channel);
    }
};

// One video server Dvr (cameras a, b disabled) with real channels, and a
// URL-stream device Web; the router with a tree view, a worker, the
// remote-setup login and the disk state over fake services.
class MainWindowMessagesTest : public ::testing::Test {
protected:
    MainWindowMessagesTest() {
        g_pSysParam = &m_param;
        m_log = std::make_unique<CSysLogWriter>(m_logContext);
        m_log->SetLogFolder(m_folder.Path());
        g_pSysLog = m_log.get();
        CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("G"));
        m_dvr = m_tree.AddServer(group, QStringLiteral("Dvr"));
        for (const char* name : {"a", "b"}) {
            CTermCamera* camera = m_tree.AddCamera(m_dvr, QString::fromLatin1(name), name[0] == 'b');
            camera->m_pChannel = std::make_unique<CVideoChannel>(m_host, camera);
        }
        m_web = m_tree.AddServer(group, QStringLiteral("Web"), CTermServer::kUrlStream);
        m_tree.AddCamera(m_web, QStringLiteral("u"))->m_pStream = std::make_unique<FakeStream>("u", &m_calls);
        m_view.Fill(m_tree.Tree());
    }
    ~MainWindowMessagesTest() override {
        g_pSysLog = nullptr;
        g_pSysParam = nullptr;
    }

    CVideoChannel* Channel(const char* camera) const {
        return static_cast<CVideoChannel*>(m_tree.Camera(QString::fromLatin1(camera))->m_pChannel.get());
    }
    bool Send(uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0) {
        CMessageEvent event(message, wParam, lParam);
        return m_router.OnMessage(event);
    }
    int LogRecords() const {
        int records = 0;
        for (const QString& file : QDir(m_log->LocalFolder()).entryList({QStringLiteral("*.log")}, QDir::Files))
            records += static_cast<int>(ReadRecords(QDir(m_log->LocalFolder()).filePath(file)).size());
        return records;
    }

    TempProgramFolder m_folder;
    CSysParam m_param;
    TestSysLogContext m_logContext;
    std::unique_ptr<CSysLogWriter> m_log;
    IdleChannelHost m_host;
    CallLog m_calls;
    AppTree m_tree;
    CTermServer* m_dvr = nullptr;
    CTermServer* m_web = nullptr;
    QTreeWidget m_widget;
    FakeFactory m_factory;
    CDeviceTreeView m_view{m_widget, m_factory};
    FakeServices m_window;
    CManualClock m_clock;
    OpenedLinks m_opened;
    CChannelWorker m_worker{[this](IVideoChannel& channel) {
        m_opened.Add(channel);
        return std::function<void()>();
    }};
    CRemoteSetupLogin m_login{nullptr};
    CDiskAlarmState m_disk{m_window, m_clock};
    CRecordRestartList m_restarts;
    CMainWindowMessages m_router{m_window, m_view, m_worker, m_login, m_disk, m_restarts};
};

// The main window as the live objects post to it: its messages go to the
// router under test.
class RoutedWindow : public CMessageReceiver<QObject> {
public:
    explicit RoutedWindow(CMainWindowMessages& router) : m_router(router) {}

protected:
    bool OnMessage(CMessageEvent& message) override { return m_router.OnMessage(message); }

private:
    CMainWindowMessages& m_router;
};

bool MessageBoxShown() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(window))
            return true;
    return false;
}

// A message for the operator from a camera SDK's thread (a snapshot without
// its right) is posted: the thread makes no widget and does not wait, and
// the GUI thread shows the message.
TEST_F(MainWindowMessagesTest, MessagesOfOtherThreadsAreShownByTheGuiThread) {
    constexpr unsigned kNoRightText = 319;
    RoutedWindow window(m_router);
    CLiveObjects live(window, [] { return nullptr; });
    std::thread([&live] { live.ShowLangMessage(kNoRightText); }).join();
    EXPECT_FALSE(MessageBoxShown());
    EXPECT_TRUE(m_window.messages.empty());
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(m_window.messages, std::vector<unsigned>{kNoRightText});
}

// A link event goes to the channel worker only for a linked channel that
// the tree still holds.
TEST_F(MainWindowMessagesTest, OnlyLinkedChannelsOfTheTreeReachTheWorker) {
    CVideoChannel outsider(m_host, m_tree.Camera(QStringLiteral("a")));
    EXPECT_TRUE(Send(WM_CHANNEL_LINK_EVENT, reinterpret_cast<intptr_t>(Channel("a")), 0));
    EXPECT_TRUE(Send(WM_CHANNEL_LINK_EVENT, reinterpret_cast<intptr_t>(Channel("b")), 3));
    EXPECT_TRUE(Send(WM_CHANNEL_LINK_EVENT, reinterpret_cast<intptr_t>(&outsider), 0));
    ASSERT_TRUE(m_worker.Stop(5000));
    EXPECT_EQ(m_opened.channels, std::vector<const IVideoChannel*>{Channel("a")});
}

TEST_F(MainWindowMessagesTest, LinkIconsFollowTheLinkResults) {
    QTreeWidgetItem* dvr = m_widget.topLevelItem(0)->child(0);
    Send(WM_CHANNEL_LINK_ICON, reinterpret_cast<intptr_t>(Channel("a")), 0);
    EXPECT_EQ(CDeviceTreeView::ImageOf(dvr), DeviceTreeIcons::kOnline);
    Send(WM_CHANNEL_OPENING, reinterpret_cast<intptr_t>(Channel("a")), -1);
    EXPECT_EQ(CDeviceTreeView::ImageOf(dvr), DeviceTreeIcons::kOffline);
    Send(WM_CHANNEL_LINK_ICON, reinterpret_cast<intptr_t>(Channel("a")), 0);
    Send(WM_CHANNEL_LINK_ICON, reinterpret_cast<intptr_t>(Channel("a")), 7);
    EXPECT_EQ(CDeviceTreeView::ImageOf(dvr), DeviceTreeIcons::kOffline);
}

// The pop-up takes the record, or it is freed here; the thumbnails refresh
// for an alarm of the selected cell's channel only.
TEST_F(MainWindowMessagesTest, AlarmPopupRecordsAreTakenOrFreed) {
    const auto post = [this](CVideoChannel* source) {
        auto record = std::make_unique<ALARM_POPUP_MSG>();
        record->pChannel = source;
        CMessageEvent event(WM_ALARM_POPUP, 0, 0, std::move(record));
        m_router.OnMessage(event);
    };
    m_window.selected = Channel("a");
    post(Channel("a"));
    post(Channel("b"));
    EXPECT_EQ(m_window.popupRecords.size(), 2u);
    EXPECT_EQ(m_window.thumbnailRefreshes, 1);

    m_window.popupAlive = false;
    post(Channel("a")); // freed with the event's end, nothing refreshed
    EXPECT_EQ(m_window.popupRecords.size(), 2u);
    EXPECT_EQ(m_window.thumbnailRefreshes, 1);
    EXPECT_TRUE(Send(WM_ALARM_POPUP)); // no record: ignored
}

// Disk full: logged once, the sound only while none plays; every report
// switches the recording disks; other states are ignored.
TEST_F(MainWindowMessagesTest, DiskFullIsLoggedOnceAndSoundsWhileNonePlays) {
    m_param.ALARMSOUND[0] = QStringLiteral("/sounds/disk.wav");
    m_clock.Advance(5000);
    for (int i = 0; i < 3; ++i)
        Send(WM_DISK_STATUS, 1, 1);
    Send(WM_DISK_STATUS, 1, 0);
    Send(WM_DISK_STATUS, 0, 0);
    Send(WM_DISK_STATUS, 3, 1);

    EXPECT_EQ(LogRecords(), 1);
    EXPECT_EQ(m_window.sounds, std::vector<QString>{QStringLiteral("/sounds/disk.wav")});
    EXPECT_EQ(m_window.latches, 1);
    EXPECT_EQ(m_window.alarmStart, 5000u);
    EXPECT_EQ(m_window.diskSwitches, 5);
    EXPECT_TRUE(m_disk.FullLogged());
    EXPECT_TRUE(m_disk.AlarmRaised());
}

// A recording start while the disk is full sounds the disk alarm once when
// the full report could not (another sound played); once recording is
// allowed again the full disk is forgotten and nothing more sounds.
TEST_F(MainWindowMessagesTest, RecordStartOnAFullDiskSoundsOnceUntilRecordingIsAllowed) {
    struct Case {
        const char* name;
        bool full;          // WM_DISK_STATUS (1, 1) before
        bool playingAtFull; // another sound played at that report
        std::vector<bool> starts; // recording allowed at each start
        size_t sounds;
    };
    const Case cases[] = {
        {"disk not full", false, false, {false, true}, 0},
        {"announced by the report", true, false, {false, false}, 1},
        {"announced at the first start", true, true, {false, false, false}, 1},
        {"forgotten once allowed", true, true, {true, false}, 1},
    };
    m_param.ALARMSOUND[0] = QStringLiteral("/sounds/disk.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices window;
        CDiskAlarmState disk{window, m_clock};
        window.soundOn = c.playingAtFull;
        if (c.full)
            disk.OnDiskStatus(1, 1);
        window.soundOn = false;
        for (const bool allowed : c.starts)
            disk.OnRecordStart(allowed);
        EXPECT_EQ(window.sounds.size(), c.sounds);
    }
}

// No space after deleting: the first report is logged, the next 24 are
// not, the 25th after it is; without a sound file nothing sounds.
TEST_F(MainWindowMessagesTest, NoSpaceIsLoggedAtTheFirstAndEvery25thReport) {
    m_param.ALARMSOUND[0] = QString();
    for (int i = 0; i < 25; ++i)
        Send(WM_DISK_STATUS, 2, 0);
    EXPECT_EQ(LogRecords(), 1);
    Send(WM_DISK_STATUS, 2, 0);
    EXPECT_EQ(LogRecords(), 2);
    EXPECT_TRUE(m_window.sounds.empty());
}

TEST_F(MainWindowMessagesTest, HeadCountOnlyForTheSelectedCellsChannel) {
    m_window.headCount = 12;
    Send(WM_HEAD_COUNT, 0, reinterpret_cast<intptr_t>(Channel("a")));
    EXPECT_TRUE(m_window.headTotals.empty());
    m_window.selected = Channel("a");
    Send(WM_HEAD_COUNT, 0, reinterpret_cast<intptr_t>(Channel("a")));
    EXPECT_EQ(m_window.headTotals, std::vector<int>{12});
}

// A video server's enabled channels close and open again one by one; a URL
// device, a server the tree lost and null are left alone.
TEST_F(MainWindowMessagesTest, RestartingServerStreamsReopensTheVideoServersChannels) {
    CTermServer lost;
    for (const CTermServer* server : {m_web, &lost, static_cast<CTermServer*>(nullptr)})
        Send(WM_RESTART_SERVER_STREAMS, 0, reinterpret_cast<intptr_t>(server));
    EXPECT_TRUE(m_calls.empty());

    CTermCamera* a = m_tree.Camera(QStringLiteral("a"));
    a->m_pChannel = std::make_unique<FakeChannel>("a", &m_calls);
    m_tree.Camera(QStringLiteral("b"))->m_pChannel = std::make_unique<FakeChannel>("b", &m_calls);
    Send(WM_RESTART_SERVER_STREAMS, 0, reinterpret_cast<intptr_t>(m_dvr));
    EXPECT_EQ(m_calls, (CallLog{"a:close", "a:open"}));
    m_calls.clear();
    m_tree.Tree().CloseAllChannels();
}

TEST_F(MainWindowMessagesTest, SmallHandlersAndUnknownMessages) {
    Send(WM_DECODER_PANE_SELECT, 1);
    Send(WM_DECODER_PANE_SELECT, 1);
    EXPECT_EQ(m_window.ptzAuto, 1);
    EXPECT_EQ(m_window.ptzRepaints, 1);

    EXPECT_FALSE(Send(WM_START_LOGIN));
    EXPECT_FALSE(Send(WM_QUIET_EXIT));
}

TEST_F(MainWindowMessagesTest, RemoteSetupNeedsTheRight) {
    g_CurUser.rights[2] = 0;
    Send(WM_SERVER_REMOTE_SETUP, reinterpret_cast<intptr_t>(m_dvr));
    Send(WM_SERVER_REMOTE_SETUP, 0);
    EXPECT_EQ(m_window.messages, std::vector<unsigned>{319});
    EXPECT_FALSE(m_login.IsRunning());
}

TEST_F(MainWindowMessagesTest, AFullPatrolPageShowsText1100) {
    CVexoLoopGroup loops;
    m_router.WatchPatrolPages(loops);
    CVexoLoopPage* page = loops.AddPage(16, 10);
    for (int i = 0; i < CVexoLoopPage::kStoredEntries; ++i)
        EXPECT_TRUE(loops.AddCamera(*page, m_tree.Camera(QStringLiteral("a"))));
    EXPECT_TRUE(m_window.messages.empty());
    EXPECT_FALSE(loops.AddCamera(*page, m_tree.Camera(QStringLiteral("a"))));
    EXPECT_EQ(m_window.messages, std::vector<unsigned>{1100});
}

} // namespace
