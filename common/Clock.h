#pragma once

#include <QDateTime>
#include <cstdint>

// The time source of every timer-driven rule, so that tests can drive time.
class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds on a clock that never goes back; the origin is arbitrary.
    virtual int64_t MonotonicMs() const = 0;
    // The current local wall time; it may jump when the clock is set.
    virtual QDateTime LocalNow() const = 0;
};

// The clock of the process: the system clock unless a test has set another.
IClock& DefaultClock();
// Makes clock the default (null: the system clock again) and returns the
// previous one. The clock must outlive its use as the default.
IClock* SetDefaultClock(IClock* clock);
