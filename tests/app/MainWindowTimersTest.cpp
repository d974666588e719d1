#include "AppFakes.h"

#include "app/tree/DeviceWalk.h"
#include "app/services/FlowStatisticsPoll.h"
#include "app/mainwindow/MainWindowTimers.h"
#include "common/ManualClock.h"
#include "model/SysParam.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

class MainWindowTimersTest : public ::testing::Test {
protected:
    MainWindowTimersTest() {
        g_pSysParam = &m_param;
        CTermServer* dvr = m_tree.AddServer(m_tree.AddGroup(nullptr, QStringLiteral("G")), QStringLiteral("Dvr"));
        m_tree.AddCamera(dvr, QStringLiteral("a"));
        m_tree.MakeLiveObjects(&m_calls);
    }
    ~MainWindowTimersTest() override { g_pSysParam = nullptr; }

    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            m_clock.Advance(1000);
            m_timers.OnClockTimer();
        }
    }

    CSysParam m_param;
    CallLog m_calls;
    AppTree m_tree;
    FakeServices m_window;
    CManualClock m_clock{QDateTime(QDate(2025, 7, 4), QTime(9, 3, 7))};
    CDeviceWalk m_walk{m_clock};
    CMainWindowTimers m_timers{m_window, m_walk, m_clock};
};

// The clock texts; the walk runs every tick; the heartbeat is written on
// every 32nd tick.
TEST_F(MainWindowTimersTest, ClockTickShowsTheTimeWalksAndBeatsEvery32Ticks) {
    m_clock.SetLocalTime(QDateTime(QDate(2025, 7, 4), QTime(9, 3, 7)));
    m_timers.OnClockTimer();
    EXPECT_EQ(m_window.clockTime, QStringLiteral("09:03:07"));
    EXPECT_EQ(m_window.clockDate, QStringLiteral("7-4-2025"));
    Ticks(30);
    EXPECT_EQ(m_window.heartbeats, 0);
    Ticks(1);
    EXPECT_EQ(m_window.heartbeats, 1);
    Ticks(31);
    EXPECT_EQ(m_window.heartbeats, 1);
    Ticks(1);
    EXPECT_EQ(m_window.heartbeats, 2);
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "a:second"), 64);
}

// Without a model only the clock statics change; in full screen not even
// they.
TEST_F(MainWindowTimersTest, NoModelNoWalkAndFullScreenNoClock) {
    CRecGroup::SetProcessTree(nullptr);
    m_window.clockShown = false;
    Ticks(40);
    CRecGroup::SetProcessTree(&m_tree.Tree());
    EXPECT_TRUE(m_window.clockTime.isEmpty());
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(m_window.heartbeats, 0);
}

// Automatic clearing runs the clear-alarms button once the alarm is
// AUTOCLEANALARMTIME seconds old (at once for 0), never without an alarm or
// with the switch off.
TEST_F(MainWindowTimersTest, AlarmsAreClearedWhenTheirTimeHasCome) {
    struct Case {
        int on;
        int seconds;
        uint32_t startAgoMs; // 0: no alarm
        bool cleared;
    };
    const Case cases[] = {{1, 0, 1, true},    {1, 10, 9000, false}, {1, 10, 10000, true},
                          {0, 0, 50000, false}, {1, 0, 0, false}};
    for (const Case& c : cases) {
        m_param.AUTOCLEANALARM = c.on;
        m_param.AUTOCLEANALARMTIME = c.seconds;
        m_window.buttons.clear();
        m_clock.Advance(1000);
        m_window.alarmStart = c.startAgoMs ? static_cast<uint32_t>(m_clock.MonotonicMs() - c.startAgoMs) : 0;
        m_timers.OnClockTimer();
        const bool cleared = m_window.buttons.size() == 1 && m_window.buttons[0] == std::array<int, 3>{451, 2, 0};
        EXPECT_EQ(cleared, c.cleared) << c.on << " " << c.seconds << " " << c.startAgoMs;
    }
}

TEST_F(MainWindowTimersTest, FlowPollTimerPostsWhileThePollThreadRuns) {
    std::mutex flowMutex;
    EXPECT_FALSE(CMainWindowTimers::OnFlowPollTimer(nullptr));
    CFlowStatisticsPoll poll(flowMutex, [](IVideoChannel&) {});
    EXPECT_TRUE(CMainWindowTimers::OnFlowPollTimer(&poll));
    ASSERT_TRUE(poll.Stop(5000));
    EXPECT_FALSE(CMainWindowTimers::OnFlowPollTimer(&poll));
}

// The delayed start runs from the GUI thread's event loop once its time has
// passed, never at once:
// screening switched on only when the parameters ask for it, the loop
// started either way; a context that is gone runs nothing.
TEST_F(MainWindowTimersTest, ScreeningStartsLaterOnTheGuiThread) {
    const auto run = [this](int screening, bool dropContext) {
        m_param.SCREENING = screening;
        m_window.calls.clear();
        auto context = std::make_unique<QObject>();
        CMainWindowTimers::StartScreeningLater(*context, m_window, 30);
        if (dropContext)
            context.reset();
        EXPECT_TRUE(m_window.calls.empty());
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    run(1, false);
    EXPECT_EQ(m_window.calls, (std::vector<std::string>{"screening on", "screening loop"}));
    run(0, false);
    EXPECT_EQ(m_window.calls, std::vector<std::string>{"screening loop"});
    run(1, true);
    EXPECT_TRUE(m_window.calls.empty());
}

} // namespace
