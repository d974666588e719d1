#include "AppFakes.h"

#include "app/tree/DeviceWalk.h"
#include "common/ManualClock.h"
#include "model/SysParam.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimSite.h"
#include "support/TempProgramFolder.h"
#include "video/ServerClockTime.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char* const kClockSite =
    "[Site]\r\nConnectTime=100\r\nDdnsAddress=ddns.example\r\nDdnsPort=7070\r\n"
    "[Server1]\r\nName=Gate\r\nAddress=10.3.0.1\r\nPort=5050\r\nUser=admin\r\nPassword=pw\r\nChannels=2\r\n"
    "[Server2]\r\nName=Yard\r\nAddress=10.3.0.2\r\nPort=5050\r\nUser=admin\r\nPassword=pw\r\nChannels=1\r\n"
    "Domain=1\r\n";

class DeviceWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pSysParam = &m_param;
        m_folder.Write(QStringLiteral("site.ini"), QByteArray(kClockSite));
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
    }
    void TearDown() override {
        CSimSite::Instance().Unload();
        g_pSysParam = nullptr;
    }

    CTermServer* AddSiteServer(CTermData* group, const QString& name, const QString& address, bool domain) {
        CTermServer* server = m_tree.AddServer(group, name);
        server->m_strAddress = address;
        server->m_wPort = domain ? 7070 : 5050;
        server->m_bDomain = domain ? 1 : 0;
        server->m_strUser = QStringLiteral("admin");
        server->m_strPassword = QStringLiteral("pw");
        return server;
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i)
            m_walk.OnSecondTick(m_tree.Tree());
    }
    static QList<SimCall> ClockCalls() {
        return CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientSetServerTime"));
    }

    TempProgramFolder m_folder;
    CSysParam m_param;
    CallLog m_log; // before the tree, whose channels log while it closes them
    AppTree m_tree;
    CManualClock m_clock{QDateTime(QDate(2025, 3, 9), QTime(14, 5, 30))};
    CDeviceWalk m_walk{m_clock};
};

// Sub-groups before the group's servers, cameras in list order, each
// channel or URL stream one second of its work per tick; a disabled camera
// nothing even with a live object, nor a channel without per-second work.
TEST_F(DeviceWalkTest, WalksGroupsThenServersAndGivesEachCameraOneSecond) {
    CTermData* top = m_tree.AddGroup(nullptr, QStringLiteral("Top"));
    CTermServer* own = m_tree.AddServer(top, QStringLiteral("Own"));
    m_tree.AddCamera(own, QStringLiteral("a"));
    m_tree.AddCamera(own, QStringLiteral("off"), true);
    m_tree.AddCamera(own, QStringLiteral("idle"));
    m_tree.AddCamera(own, QStringLiteral("b"));
    CTermData* sub = m_tree.AddGroup(top, QStringLiteral("Sub"));
    CTermServer* url = m_tree.AddServer(sub, QStringLiteral("Url"), CTermServer::kUrlStream);
    m_tree.AddCamera(url, QStringLiteral("u"));
    m_tree.MakeLiveObjects(&m_log);
    m_tree.Channel(QStringLiteral("idle"))->ticked = false;

    Ticks(2);

    const CallLog expected = {"u:second", "a:second", "b:second", "u:second", "a:second", "b:second"};
    EXPECT_EQ(m_log, expected);
}

// Idle objects drop out after their second and come back, in walk order,
// at the first second after they got work; objects that come or go make
// the walk gather again.
TEST_F(DeviceWalkTest, VisitsOnlyTheObjectsThatWantSeconds) {
    CTermServer* server = m_tree.AddServer(m_tree.AddGroup(nullptr, QStringLiteral("G")), QStringLiteral("S"));
    for (const char* name : {"a", "b", "c", "d"})
        m_tree.AddCamera(server, QString::fromLatin1(name));
    m_tree.MakeLiveObjects(&m_log);
    FakeChannel* b = m_tree.Channel(QStringLiteral("b"));
    FakeChannel* c = m_tree.Channel(QStringLiteral("c"));
    b->idle = c->idle = true;

    Ticks(1);
    EXPECT_EQ(m_walk.Visited(), 4u);
    m_log.clear();
    Ticks(2);
    EXPECT_EQ(m_log, (CallLog{"a:second", "d:second", "a:second", "d:second"}));

    c->idle = false;
    c->WantSeconds();
    m_log.clear();
    Ticks(1);
    EXPECT_EQ(m_log, (CallLog{"a:second", "c:second", "d:second"}));

    m_tree.AddCamera(server, QStringLiteral("e"));
    m_tree.Camera(QStringLiteral("e"))->m_pChannel = std::make_unique<FakeChannel>("e", &m_log);
    m_log.clear();
    Ticks(1);
    EXPECT_EQ(m_log, (CallLog{"a:second", "c:second", "d:second", "e:second"}));
}

// With the default 4 hours the servers are set on tick 14401 and then every
// 14401 ticks; only servers with a connected channel, a name-server
// registration resolved first; the clock record is the injected local time.
TEST_F(DeviceWalkTest, SetsTheClockOfConnectedServersEvery14401Ticks) {
    CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    CTermServer* gate = AddSiteServer(group, QStringLiteral("Gate"), QStringLiteral("10.3.0.1"), false);
    CTermServer* yard = AddSiteServer(group, QStringLiteral("Yard"), QStringLiteral("ddns.example"), true);
    CTermServer* idle = AddSiteServer(group, QStringLiteral("Idle"), QStringLiteral("10.3.0.9"), false);
    for (CTermServer* server : {gate, yard, idle})
        m_tree.AddCamera(server, server->m_strName + QStringLiteral("0"));
    m_tree.MakeLiveObjects(&m_log);
    m_tree.Channel(QStringLiteral("Gate0"))->linkState = 1;
    m_tree.Channel(QStringLiteral("Yard0"))->linkState = 1;
    CSimSite::Instance().CallLog().Clear();

    Ticks(14400);
    EXPECT_TRUE(ClockCalls().isEmpty());
    EXPECT_EQ(m_walk.Counter(), 14400);

    Ticks(1);
    const QList<SimCall> calls = ClockCalls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].server, QStringLiteral("Gate"));
    EXPECT_EQ(calls[1].server, QStringLiteral("Yard")); // reached at its resolved address
    EXPECT_EQ(calls[0].values, (QList<int>{2025, 3, 9, 14, 5, 30}));
    EXPECT_EQ(CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientResolveDomain")).size(), 1);
    EXPECT_EQ(m_walk.Counter(), 0);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "Idle0:second"), 14401); // still ticked every second

    Ticks(14400);
    EXPECT_EQ(ClockCalls().size(), 2);
    Ticks(1);
    EXPECT_EQ(ClockCalls().size(), 4);
}

// The switch off: the counter grows without bound and no clock is set.
TEST_F(DeviceWalkTest, NoClockSynchronisationWhileTheSwitchIsOff) {
    m_param.TIMESYNC = 0;
    CTermServer* gate = AddSiteServer(m_tree.AddGroup(nullptr, QStringLiteral("G")), QStringLiteral("Gate"),
                                      QStringLiteral("10.3.0.1"), false);
    m_tree.AddCamera(gate, QStringLiteral("Gate0"));
    m_tree.MakeLiveObjects(nullptr);
    m_tree.Channel(QStringLiteral("Gate0"))->linkState = 1;
    CSimSite::Instance().CallLog().Clear();

    Ticks(20000);

    EXPECT_TRUE(ClockCalls().isEmpty());
    EXPECT_EQ(m_walk.Counter(), 20000);
}

const QDateTime kWalkTime(QDate(2025, 3, 9), QTime(14, 5, 30));

// A clock that counts how often it is read.
class CountingClock : public IClock {
public:
    int64_t MonotonicMs() const override {
        ++reads;
        return 5000;
    }
    QDateTime LocalNow() const override {
        ++reads;
        return kWalkTime;
    }
    mutable int reads = 0;
};

// The walk reads its clock once per tick, whatever the number of cameras,
// and every camera runs its second at that time.
TEST_F(DeviceWalkTest, EveryCameraRunsAtTheTimeTheWalkReadOnce) {
    m_param.TIMESYNC = 0;
    CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B")}) {
        CTermServer* server = m_tree.AddServer(group, name);
        for (int c = 0; c < 3; ++c)
            m_tree.AddCamera(server, name + QString::number(c));
    }
    m_tree.MakeLiveObjects(nullptr);
    CountingClock clock;
    CDeviceWalk walk(clock);

    walk.OnSecondTick(m_tree.Tree());

    EXPECT_EQ(clock.reads, 2); // monotonic and local time
    for (const QString& name : {QStringLiteral("A0"), QStringLiteral("A2"), QStringLiteral("B1")}) {
        const SecondTime& second = m_tree.Channel(name)->lastSecond;
        EXPECT_EQ(second.monotonicMs, 5000) << name.toStdString();
        EXPECT_EQ(second.local, kWalkTime) << name.toStdString();
    }
}

TEST(DeviceWalkServerTime, RecordOfTheLocalTime) {
    struct Case {
        QDateTime local;
        RAVEL_SERVER_TIME expected;
    };
    const Case cases[] = {
        {QDateTime(QDate(2025, 3, 9), QTime(14, 5, 30)), {2025, 3, 9, 1, 14, 5, 30, {}}},    // a Sunday
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), {2024, 12, 31, 3, 23, 59, 59, {}}}, // a Tuesday
        {QDateTime(QDate(2026, 1, 3), QTime(0, 0, 0)), {2026, 1, 3, 7, 0, 0, 0, {}}},        // a Saturday
        {QDateTime(), {0, 0, 0, 0, 255, 255, 255, {}}},
    };
    for (const Case& c : cases) {
        const RAVEL_SERVER_TIME time = ServerClockTime::Of(c.local);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&time), 10),
                  QByteArray(reinterpret_cast<const char*>(&c.expected), 10))
            << c.local.toString().toStdString();
    }
}

} // namespace
