#include "video/HCNetPtzLink.h"

#include "platform/sim/SimRecorder.h"
#include "platform/sim/SimSite.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const char* kSite = "[Site]\r\nLinkTime=10\r\nConnectTime=100\r\n"
                    "[Recorder1]\r\nName=Gate NVR\r\nAddress=127.0.0.1\r\nPort=8000\r\n"
                    "User=admin\r\nPassword=12345\r\nChannels=1\r\nStartChannel=1\r\n";

bool WaitLoggedIn(const CHCNetPtzLink& link) {
    for (int i = 0; i < 500 && !link.IsLoggedIn(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return link.IsLoggedIn();
}

class HCNetPtzLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write(QStringLiteral("site.ini"), kSite);
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        CSimSite::Instance().CallLog().Clear();
        NET_DVR_Init();
    }
    void TearDown() override {
        m_link.Logout();
        NET_DVR_Cleanup();
        CSimSite::Instance().Unload();
    }
    SimCall LastCall() const {
        const QList<SimCall> calls = CSimSite::Instance().CallLog().Entries();
        return calls.isEmpty() ? SimCall() : calls.last();
    }

    TempProgramFolder m_folder;
    CHCNetPtzLink m_link;
};

// Every panel code reaches the recorder as its fixed library command, with
// the stop flag of a stop code, with speed only when one is given.
TEST_F(HCNetPtzLinkTest, ProgramCodesBecomeLibraryCommands) {
    m_link.Login(QStringLiteral("127.0.0.1"), 8000, QStringLiteral("admin"), QStringLiteral("12345"));
    ASSERT_TRUE(WaitLoggedIn(m_link));
    struct Case {
        int code;
        int param;
        const char* function;
        QList<int> values; // command, stop[, speed] or command, preset
    };
    const QString control = QStringLiteral("NET_DVR_PTZControl_Other");
    const Case cases[] = {
        {0, 3, "NET_DVR_PTZControlWithSpeed_Other", {23, 0, 3}},
        {14, 3, "NET_DVR_PTZControlWithSpeed_Other", {23, 1, 3}},
        {1, 0, "NET_DVR_PTZControl_Other", {24, 0}},
        {15, 0, "NET_DVR_PTZControl_Other", {24, 1}},
        {2, 1, "NET_DVR_PTZControlWithSpeed_Other", {21, 0, 1}},
        {17, 0, "NET_DVR_PTZControl_Other", {22, 1}},
        {4, 0, "NET_DVR_PTZControl_Other", {15, 0}},
        {19, 0, "NET_DVR_PTZControl_Other", {16, 1}},
        {6, 0, "NET_DVR_PTZControl_Other", {14, 0}},
        {21, 0, "NET_DVR_PTZControl_Other", {13, 1}},
        {8, 0, "NET_DVR_PTZControl_Other", {11, 0}},
        {8, 5, "NET_DVR_PTZControlWithSpeed_Other", {11, 0, 5}},
        {23, 0, "NET_DVR_PTZControl_Other", {12, 1}},
        {200, 2, "NET_DVR_PTZControlWithSpeed_Other", {25, 0, 2}},
        {203, 2, "NET_DVR_PTZControlWithSpeed_Other", {26, 1, 2}},
        {204, 0, "NET_DVR_PTZControl_Other", {27, 0}},
        {207, 0, "NET_DVR_PTZControl_Other", {28, 1}},
        {12, 0, "NET_DVR_PTZControl_Other", {29, 0}},
        {32, 0, "NET_DVR_PTZControl_Other", {29, 1}},
        {30, 0, "NET_DVR_PTZControlWithSpeed_Other", {6, 0, 1}},
        {31, 1, "NET_DVR_PTZControlWithSpeed_Other", {7, 1, 2}},
        {11, 4, "NET_DVR_PTZPreset_Other", {8, 4}},
        {10, 4, "NET_DVR_PTZPreset_Other", {39, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " param " << c.param);
        EXPECT_TRUE(m_link.Command(c.code, c.param));
        const SimCall call = LastCall();
        EXPECT_EQ(call.function, QString::fromLatin1(c.function));
        EXPECT_EQ(call.channel, 1) << "the device's start channel";
        EXPECT_EQ(call.values, c.values);
    }
    CSimSite::Instance().CallLog().Clear();
    EXPECT_FALSE(m_link.Command(13, 0)) << "an unknown code";
    EXPECT_TRUE(CSimSite::Instance().CallLog().Entries().isEmpty());
}

// Nothing is sent while the login is pending, refused or logged out.
TEST_F(HCNetPtzLinkTest, CommandsNeedAnAcceptedLogin) {
    EXPECT_FALSE(m_link.Command(0, 1)) << "never logged in";
    m_link.Login(QStringLiteral("127.0.0.1"), 8000, QStringLiteral("admin"), QStringLiteral("wrong"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(m_link.IsLoggedIn());
    EXPECT_FALSE(m_link.Command(0, 1)) << "refused";
    m_link.Login(QStringLiteral("127.0.0.1"), 8000, QStringLiteral("admin"), QStringLiteral("12345"));
    ASSERT_TRUE(WaitLoggedIn(m_link));
    m_link.Logout();
    EXPECT_FALSE(m_link.IsLoggedIn());
    EXPECT_FALSE(m_link.Command(0, 1)) << "logged out";
    EXPECT_TRUE(CSimSite::Instance().CallLog().Calls(QStringLiteral("NET_DVR_PTZControlWithSpeed_Other")).isEmpty());
}

std::array<PTZ_CRUISE_ROUTE, CHCNetPtzLink::kRoutes> Routes() {
    std::array<PTZ_CRUISE_ROUTE, CHCNetPtzLink::kRoutes> routes;
    routes[0].points = {{1, 5, {}}, {2, 3, {}}};
    routes[3].points = {{7, 4, {}}, {-1, 2, {}}, {9, 6, {}}};
    routes[5].points = {{4, 5, {}}}; // too short to cruise
    return routes;
}

// Steps walk the route's points in turn and wrap; the route argument picks
// the route, keeps it (-1) or falls back to route 0; short routes stop.
TEST_F(HCNetPtzLinkTest, CruiseStepsWalkTheRoute) {
    const auto routes = Routes();
    struct Step {
        int state;
        bool restart;
        int route;
        int result;
        int routeAfter, pointAfter, dwell, cruiseState;
    };
    const Step steps[] = {
        {1, true, 3, 1, 3, 1, 4, 1},   // first point of route 3
        {1, false, -1, 1, 3, 2, 2, 1}, // -1 keeps the route; a point without preset still dwells
        {1, false, -1, 1, 3, 3, 6, 1},
        {1, false, -1, 1, 3, 1, 4, 1}, // wraps to the first point
        {1, false, 12, 1, 0, 2, 3, 1}, // an unknown route is route 0; the point count goes on
        {1, true, 5, 0, 5, 0, 0, 0},   // a one-point route stops the cruise
        {2, true, 0, 1, 0, 1, 5, 2},
        {0, false, -1, 0, 0, 1, 0, 0}, // state 0 stops
    };
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        EXPECT_EQ(m_link.StepCruise(s.state, s.restart, s.route, routes), s.result);
        EXPECT_EQ(m_link.Route(), s.routeAfter);
        EXPECT_EQ(m_link.NextPoint(), s.pointAfter);
        EXPECT_EQ(m_link.Dwell(), s.dwell);
        EXPECT_EQ(m_link.CruiseState(), s.cruiseState);
    }
}

// A logged-in cruise calls up each point's preset and moves on one second
// after the dwell time.
TEST_F(HCNetPtzLinkTest, CruiseCallsUpPresetsAfterTheDwellTime) {
    m_link.Login(QStringLiteral("127.0.0.1"), 8000, QStringLiteral("admin"), QStringLiteral("12345"));
    ASSERT_TRUE(WaitLoggedIn(m_link));
    const auto routes = Routes();
    const QDateTime outside(QDate(2026, 3, 2), QTime(12, 0)); // no route scheduled
    ASSERT_EQ(m_link.StepCruise(1, true, 0, routes), 1);
    for (int second = 0; second < 5 + 1 + 3 + 1; ++second)
        EXPECT_EQ(m_link.Tick(routes, outside), std::nullopt);
    QList<int> presets;
    for (const SimCall& call : CSimSite::Instance().CallLog().Calls(QStringLiteral("NET_DVR_PTZPreset_Other")))
        presets.append(call.values[1]);
    EXPECT_EQ(presets, QList<int>({1, 2, 1}));
}

// The schedule starts a cruise when a route's window opens (end minute
// excluded), ends only its own cruise, and never touches a manual one.
TEST_F(HCNetPtzLinkTest, ScheduleStartsAndEndsOnlyItsOwnCruise) {
    auto routes = Routes();
    routes[3].nDayCode = 0; // Monday
    routes[3].nStartHour = 8;
    routes[3].nEndHour = 8;
    routes[3].nEndMinute = 1;
    routes[0].nDayCode = 9; // every day, 08:00 to 08:00: never
    routes[0].nStartHour = routes[0].nEndHour = 8;
    const QDate monday(2026, 3, 2);
    const QDateTime inWindow(monday, QTime(8, 0, 30));
    const QDateTime afterWindow(monday, QTime(8, 1, 0));
    const QDateTime tuesday(monday.addDays(1), QTime(8, 0, 30));
    struct Case {
        const char* rule;
        int startState; // 1: a manual cruise runs first
        QDateTime when;
        std::optional<bool> key;
        int state;
    };
    const Case cases[] = {
        {"an open window starts a scheduled cruise", 0, inWindow, true, 2},
        {"another day's window stays shut", 0, tuesday, std::nullopt, 0},
        {"the end minute is outside", 0, afterWindow, std::nullopt, 0},
        {"a manual cruise is not replaced", 1, inWindow, std::nullopt, 1},
        {"a manual cruise is not stopped", 1, afterWindow, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        m_link.StepCruise(0, false, -1, routes);
        if (c.startState == 1) {
            ASSERT_EQ(m_link.StepCruise(1, true, 0, routes), 1);
        }
        EXPECT_EQ(m_link.CheckCruiseSchedule(routes, c.when), c.key);
        EXPECT_EQ(m_link.CruiseState(), c.state);
    }
    m_link.StepCruise(0, false, -1, routes);
    ASSERT_EQ(m_link.CheckCruiseSchedule(routes, inWindow), true);
    EXPECT_EQ(m_link.Route(), 3);
    EXPECT_EQ(m_link.CheckCruiseSchedule(routes, inWindow), std::nullopt) << "goes on while the window is open";
    EXPECT_EQ(m_link.CheckCruiseSchedule(routes, afterWindow), false) << "the window's end stops it";
    EXPECT_EQ(m_link.CruiseState(), 0);
}

} // namespace
