/*
 * Exercises the manual clock, the system clock and the switch between them behind DefaultClock.
 * Wall time and monotonic time are read separately, because only the first may be set back.
 */
#include "common/Clock.h"
#include "common/ManualClock.h"
#include "common/SystemClock.h"

#include <gtest/gtest.h>

TEST(Clock, ManualClockMovesOnlyWhenTold) {
    const QDateTime start(QDate(2024, 3, 5), QTime(7, 8, 9));
    CManualClock clock(start);
    EXPECT_EQ(clock.MonotonicMs(), 0);
    EXPECT_EQ(clock.LocalNow(), start);

    clock.Advance(1500);
    EXPECT_EQ(clock.MonotonicMs(), 1500);
    EXPECT_EQ(clock.LocalNow(), start.addMSecs(1500));

    // Setting the wall time back does not move the monotonic clock.
    clock.SetLocalTime(start.addDays(-1));
    EXPECT_EQ(clock.MonotonicMs(), 1500);
    EXPECT_EQ(clock.LocalNow(), start.addDays(-1));
}

TEST(Clock, DefaultClockCanBeReplacedAndRestored) {
    // Kept so that the end of the test can tell that the very same object is back.
    IClock* system = &DefaultClock();
    EXPECT_NE(dynamic_cast<CSystemClock*>(system), nullptr);

    CManualClock manual;
    EXPECT_EQ(SetDefaultClock(&manual), system);
    manual.Advance(42);
    EXPECT_EQ(DefaultClock().MonotonicMs(), 42);

    // Null stands for the built-in clock. Without this call the default would still point to the
    // local clock after the test.
    EXPECT_EQ(SetDefaultClock(nullptr), &manual);
    EXPECT_EQ(&DefaultClock(), system);
}

TEST(Clock, SystemClockFollowsTheMachine) {
    CSystemClock clock;
    const int64_t first = clock.MonotonicMs();
    EXPECT_LE(first, clock.MonotonicMs());
    EXPECT_LE(qAbs(clock.LocalNow().msecsTo(QDateTime::currentDateTime())), 1000);
    EXPECT_EQ(clock.LocalNow().timeSpec(), Qt::LocalTime);
}
