/*
 * Plays a timed series of logins against the gate on a clock that the test moves by hand, and
 * compares each answer with the table.
 */
#include "app/startup/LoginLogGate.h"
#include "common/ManualClock.h"

#include <gtest/gtest.h>

namespace {

// Rule: a refused login is logged at most once a minute per address; an
// accepted one always.
TEST(LoginLogGate, RefusalsAreLoggedOnceAMinutePerAddress) {
    CManualClock clock;
    CLoginLogGate gate(clock);
    // The accepted login at 2000 does not restart the minute: 59999 is still held back, while
    // 60000, a full minute after the first entry, is logged.
    const struct {
        int64_t atMs;
        const char* address;
        bool accepted;
        bool logged;
    } steps[] = {
        {0, "10.0.0.1", false, true},       {1000, "10.0.0.1", false, false}, {1000, "10.0.0.2", false, true},
        {2000, "10.0.0.1", true, true},     {59999, "10.0.0.1", false, false}, {60000, "10.0.0.1", false, true},
        {60999, "10.0.0.2", false, false}, {61000, "10.0.0.2", false, true},
    };
    for (const auto& step : steps) {
        // Turns the row's absolute time into an advance, so the rows must stay in time order.
        clock.Advance(step.atMs - clock.MonotonicMs());
        EXPECT_EQ(gate.ShouldLog(QString::fromLatin1(step.address), step.accepted), step.logged)
            << step.atMs << " " << step.address;
    }
}

} // namespace
