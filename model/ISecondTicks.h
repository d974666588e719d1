#pragma once

#include "common/Clock.h"

#include <QDateTime>
#include <cstdint>

// The time of one second of the walk, read once for every object it ticks.
struct SecondTime {
    int64_t monotonicMs = 0;
    QDateTime local;

    static SecondTime Read(const IClock& clock) { return {clock.MonotonicMs(), clock.LocalNow()}; }
};

// One second of a live camera object's timed work, as the main window's
// device walk drives it once a second: its countdowns run their work once
// the count passes the limit, then whatever runs every second. The object
// keeps its own order. GUI thread.
class ISecondTicks {
public:
    virtual ~ISecondTicks() = default;

    // The second at the time of the default clock.
    virtual void OnSecond() = 0;
    // The second at the time the walk read once for all objects; by
    // default the object reads its own time as in OnSecond.
    virtual void OnSecondAt(const SecondTime& /*now*/) { OnSecond(); }
};
