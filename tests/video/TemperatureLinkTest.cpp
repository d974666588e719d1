#include "ChannelFixture.h"

#include "video/FlowPollLock.h"
#include "video/LinkageMessages.h"
#include "video/TemperatureLink.h"

#include "common/ManualClock.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/ThermalScene.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>

#include <sqlite3.h>

namespace {

const QDateTime kTuesday0915(QDate(2024, 3, 5), QTime(9, 15, 30));

// The post-link work of a channel against the simulated site, with the
// clock stopped and a real flowstatistics.db.
class TemperatureLinkTest : public ChannelTest {
protected:
    void SetUp() override {
        m_previousClock = SetDefaultClock(&m_clock);
        ChannelTest::SetUp();
        const QByteArray path = m_folder.File(QStringLiteral("flowstatistics.db")).toUtf8();
        sqlite3_open_v2(path.constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_SHAREDCACHE,
                        nullptr);
    }
    void TearDown() override {
        ChannelTest::TearDown();
        sqlite3_close_v2(m_db);
        SetDefaultClock(m_previousClock);
    }

    // The linked channel of the camera with the given stream kind.
    CVideoChannel* Linked(const QString& server, int channel, int streamKind) {
        Camera(server, channel)->STREAM = streamKind;
        CVideoChannel* live = Channel(server, channel);
        live->TemperatureLink().SetStatisticsDb(m_db);
        EXPECT_TRUE(OpenAndWait(live));
        EXPECT_EQ(live->LinkState(), 1);
        CSimSite::Instance().CallLog().Clear();
        return live;
    }
    // The functions of interest the program called, in order.
    static QStringList Calls(const QStringList& wanted) {
        QStringList calls;
        for (const SimCall& call : CSimSite::Instance().CallLog().Entries()) {
            if (wanted.contains(call.function))
                calls << call.function;
        }
        return calls;
    }
    QStringList Tables() const {
        QStringList names;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return names;
    }
    static std::shared_ptr<CSimServer> Sim(const QString& name) { return CSimSite::Instance().Server(name); }

    CManualClock m_clock{kTuesday0915};
    IClock* m_previousClock = nullptr;
    sqlite3* m_db = nullptr;
};

const QStringList kPostLinkCalls = {QStringLiteral("RAVEL_ParamLogin"), QStringLiteral("RAVEL_ClientGetDeviceText"),
                                    QStringLiteral("RAVEL_ClientGetPTZText"),
                                    QStringLiteral("RAVEL_ClientGetAlarmOutputs"),
                                    QStringLiteral("RAVEL_ClientSetServerTime")};

// A thermal camera on another stream than 0: probe, then a thread registers
// overlay and head counter, creates the server's table and closes the link;
// device text, PTZ delay, outputs and the clock follow, the clock only once
// per channel.
TEST_F(TemperatureLinkTest, ThermalCameraRegistersAndPreparesItsStatisticsTable) {
    CVideoChannel* channel = Linked(QStringLiteral("Gate"), 1, RAVEL_STREAM_THERMAL);
    Sim(QStringLiteral("Gate"))->SetTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    CTemperatureLink& link = channel->TemperatureLink();
    link.Open();
    ASSERT_TRUE(WaitFor([&] { return !link.IsOpen(); }));
    EXPECT_TRUE(link.TempOverlay());
    EXPECT_EQ(Tables(), QStringList{QStringLiteral("device_Gate")});
    EXPECT_EQ(Calls(kPostLinkCalls), kPostLinkCalls);
    const QList<SimCall> heads = CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientHeadDetection"));
    ASSERT_EQ(heads.size(), 1);
    EXPECT_EQ(heads[0].values, (QList<int>{channel->StreamHandle(), 1}));
    EXPECT_EQ(Sim(QStringLiteral("Gate"))->Time(), kTuesday0915);
    EXPECT_TRUE(link.ClockSynced());
    EXPECT_EQ(Camera(QStringLiteral("Gate"), 1)->m_pServer->m_strDeviceText, QStringLiteral(".._TF_01"));

    CSimSite::Instance().CallLog().Clear();
    link.Open();
    ASSERT_TRUE(WaitFor([&] { return !link.IsOpen(); }));
    EXPECT_EQ(Calls(kPostLinkCalls), kPostLinkCalls.mid(0, 4));
}

// Which cameras keep the link and start the thread; the post-link reads
// run whenever the link could be opened, and not at all otherwise.
TEST_F(TemperatureLinkTest, CapabilityDecidesLinkAndThread) {
    const struct {
        const char* name;
        const char* server;
        int channel;
        int stream;
        bool refuseLogin;
        bool linkOpen;
        bool registered;
        bool overlay;
        int deviceTextReads;
    } cases[] = {
        {"visible channel answers 2", "Gate", 0, RAVEL_STREAM_SUB, false, false, false, false, 1},
        {"no thermal device: command fails", "Bay1", 0, RAVEL_STREAM_SUB, false, false, false, false, 1},
        {"thermal on stream 0 keeps the link and registers the overlay", "Gate", 1, RAVEL_STREAM_MAIN, false, true,
         false, true, 1},
        {"command link refused", "Gate", 1, RAVEL_STREAM_THERMAL, true, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVideoChannel* channel = Linked(QString::fromLatin1(c.server), c.channel, c.stream);
        if (c.refuseLogin)
            Sim(QString::fromLatin1(c.server))->RefuseLogin(RAVEL_ERR_LOGIN);
        CTemperatureLink& link = channel->TemperatureLink();
        link.Open();
        EXPECT_EQ(link.IsOpen(), c.linkOpen);
        EXPECT_EQ(link.RegistrationStarted(), c.registered);
        EXPECT_EQ(link.TempOverlay(), c.overlay);
        EXPECT_EQ(CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientGetDeviceText")).size(),
                  c.deviceTextReads);
        EXPECT_TRUE(Tables().isEmpty());
        channel->OpenChannel(false, true);
        EXPECT_FALSE(link.IsOpen());
        Sim(QString::fromLatin1(c.server))->RefuseLogin(0);
    }
}

// The head counter reports the people who entered the thermal view since
// it was registered; each rise is posted once, with the channel.
TEST_F(TemperatureLinkTest, HeadCountEqualsThePeopleWhoPassed) {
    CVideoChannel* channel = Linked(QStringLiteral("Gate"), 1, RAVEL_STREAM_THERMAL);
    CTemperatureLink& link = channel->TemperatureLink();
    const int64_t start = Sim(QStringLiteral("Gate"))->SceneMs();
    link.Open();
    ASSERT_TRUE(WaitFor([&] { return !link.IsOpen(); }));
    for (int second = 0; second < 30; ++second) {
        m_clock.Advance(1000);
        QThread::msleep(5);
    }
    const unsigned passed = static_cast<unsigned>(
        Sim(QStringLiteral("Gate"))->Scene(1)->PeopleEntering(start, start + 30'000).size());
    ASSERT_GE(passed, 5u);
    ASSERT_TRUE(WaitFor([&] { return link.HeadCount() == passed; }));
    QCoreApplication::sendPostedEvents();
    const auto posts = m_host.main.Seen(WM_HEAD_COUNT);
    ASSERT_FALSE(posts.empty());
    EXPECT_LE(posts.size(), passed);
    for (const SeenMessage& post : posts) {
        EXPECT_EQ(post.wParam, 0);
        EXPECT_EQ(post.lParam, reinterpret_cast<intptr_t>(channel));
    }
}

// The count never goes down, and only a rise is posted.
TEST_F(TemperatureLinkTest, HeadCallbackPostsOnlyARise) {
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 1);
    CTemperatureLink& link = channel->TemperatureLink();
    const struct {
        int flag;
        unsigned count;
        unsigned expected;
        size_t posts;
    } steps[] = {{1, 3, 3, 1}, {1, 3, 3, 1}, {1, 2, 3, 1}, {0, 9, 3, 1}, {1, 0, 3, 1}, {1, 4, 4, 2}};
    for (const auto& step : steps) {
        CTemperatureLink::HeadDetectionCallback(0, step.flag, 0, step.count, &link);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(link.HeadCount(), step.expected);
        EXPECT_EQ(m_host.main.Seen(WM_HEAD_COUNT).size(), step.posts);
    }
}

// A thermal camera on stream 0 keeps the link: whether the picture showed
// before the link opened or shows after it, the overlay is registered and
// the point under the mouse is measured; the label is painted into the
// cell's frames in the camera's unit. A point outside the picture switches
// the queries off.
TEST_F(TemperatureLinkTest, PointTemperatureIsMeasuredAndPaintedInTheCell) {
    Sim(QStringLiteral("Gate"))->SetTemperatureUnit(1);
    Camera(QStringLiteral("Gate"), 1)->STREAM = RAVEL_STREAM_MAIN;
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 1);
    channel->ShowInWnd(true, &m_cell, false);
    ASSERT_TRUE(OpenAndWait(channel));
    CTemperatureLink& link = channel->TemperatureLink();
    link.Open();
    ASSERT_TRUE(link.IsOpen());
    EXPECT_TRUE(link.TempOverlay()) << "picture first, link after";
    channel->ShowInWnd(false, nullptr, false);
    link.Close();
    link.Open();
    channel->ShowInWnd(true, &m_cell, false);
    ASSERT_TRUE(link.TempOverlay()) << "link first, picture after";
    EXPECT_EQ(link.TempUnit(), 1);

    link.SetPointQuery(120, 100);
    link.QueryPointTemperature();
    const CSimServer& sim = *Sim(QStringLiteral("Gate"));
    EXPECT_FLOAT_EQ(link.PointQuery().temperature, sim.Scene(1)->TemperatureAt(120, 100, sim.SceneMs()));
    link.SetTempLabel(10, 10, 60, 30);
    const int frames = m_cell.surface.FrameCount();
    ASSERT_TRUE(m_cell.surface.WaitForFrames(frames + 2, 3000));
    const QImage frame = m_cell.surface.LastFrame();
    EXPECT_EQ(frame.pixel(11, 11), qRgb(255, 255, 255));
    EXPECT_EQ(frame.pixel(59, 29), qRgb(255, 255, 255));

    link.SetPointQuery(5000, 5000);
    link.QueryPointTemperature();
    EXPECT_FALSE(link.TempOverlay());
    EXPECT_FALSE(link.Overlay().labelOn);
}

// Writing the unit goes over a link of its own and asks the main window to
// reopen the server's streams; the threshold is read and written on the
// stream.
TEST_F(TemperatureLinkTest, UnitAndThresholdReachTheCamera) {
    CVideoChannel* channel = Linked(QStringLiteral("Gate"), 1, RAVEL_STREAM_MAIN);
    CTemperatureLink& link = channel->TemperatureLink();
    EXPECT_EQ(link.SetTemperatureUnit(1), 1);
    EXPECT_EQ(Sim(QStringLiteral("Gate"))->TemperatureUnit(), 1);
    QCoreApplication::sendPostedEvents();
    const auto restarts = m_host.main.Seen(WM_RESTART_SERVER_STREAMS);
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0].lParam, reinterpret_cast<intptr_t>(Camera(QStringLiteral("Gate"), 1)->m_pServer));

    float threshold = 37.5f;
    EXPECT_EQ(link.BodyTempThreshold(&threshold, true), 1);
    EXPECT_FLOAT_EQ(Sim(QStringLiteral("Gate"))->Threshold(1), 37.5f);
    threshold = 0;
    EXPECT_EQ(link.BodyTempThreshold(&threshold, false), 1);
    EXPECT_FLOAT_EQ(threshold, 37.5f);
    EXPECT_EQ(CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientSaveParams")).size(), 2);

    Sim(QStringLiteral("Gate"))->RefuseLogin(RAVEL_ERR_LOGIN);
    EXPECT_EQ(link.SetTemperatureUnit(0), 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_host.main.Seen(WM_RESTART_SERVER_STREAMS).size(), 1u);
}

// Closing the channel while the registration thread waits for the
// statistics lock ends the thread at once; no table is made.
TEST_F(TemperatureLinkTest, CloseStopsTheRegistrationThreadWithinABound) {
    CVideoChannel* channel = Linked(QStringLiteral("Gate"), 1, RAVEL_STREAM_THERMAL);
    CTemperatureLink& link = channel->TemperatureLink();
    std::unique_lock poll(g_mtxFlowPoll);
    link.Open();
    ASSERT_TRUE(WaitFor([&] { return link.TempOverlay(); }));
    // The statistics lock stays held: a close that waited for it would
    // never end.
    QElapsedTimer timer;
    timer.start();
    channel->OpenChannel(false, false);
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(link.RegistrationStarted());
    EXPECT_FALSE(link.IsOpen());
    poll.unlock();
    EXPECT_TRUE(Tables().isEmpty());
}

// The statistics poll writes a channel's pending rows into its table.
TEST_F(TemperatureLinkTest, SaveStatisticsFlushesIntoTheServersTable) {
    CVideoChannel* channel = Linked(QStringLiteral("Gate"), 1, RAVEL_STREAM_THERMAL);
    CTemperatureLink& link = channel->TemperatureLink();
    link.Open();
    ASSERT_TRUE(WaitFor([&] { return !link.IsOpen(); }));
    link.WithStatTable([](CDeviceStatTable& table) { table.AddRow(SCREENING_STAT_ROW()); });
    {
        std::lock_guard poll(g_mtxFlowPoll);
        link.SaveStatistics();
    }
    EXPECT_EQ(link.WithStatTable([](CDeviceStatTable& table) { return table.PendingRows(); }), 0u);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(m_db, "SELECT count(*) FROM device_Gate", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 1);
    sqlite3_finalize(count);
}

// [races] The channel worker opens the link and a mouse thread queries the
// point while the GUI thread closes and reopens the channel: nothing of a
// closed link runs on, and the channel ends with its link closed.
TEST_F(TemperatureLinkTest, OpenQueryAndCloseRace) {
    Camera(QStringLiteral("Gate"), 1)->STREAM = RAVEL_STREAM_THERMAL;
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 1);
    channel->TemperatureLink().SetStatisticsDb(m_db);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop)
            channel->TemperatureLink().Open();
    });
    std::thread mouse([&] {
        for (int i = 0; !stop; ++i) {
            channel->TemperatureLink().SetPointQuery(i % 300, i % 200);
            channel->TemperatureLink().QueryPointTemperature();
        }
    });
    std::thread poll([&] {
        while (!stop) {
            std::lock_guard lock(g_mtxFlowPoll);
            channel->TemperatureLink().SaveStatistics();
        }
    });
    for (int round = 0; round < 8; ++round) {
        OpenAndWait(channel);
        QThread::msleep(20);
        channel->OpenChannel(false, false);
    }
    stop = true;
    worker.join();
    mouse.join();
    poll.join();
    channel->OpenChannel(false, false);
    EXPECT_FALSE(channel->TemperatureLink().IsOpen());
    EXPECT_FALSE(channel->TemperatureLink().RegistrationStarted());
}

} // namespace
