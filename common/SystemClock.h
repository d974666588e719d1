#pragma once

#include "common/Clock.h"

// The machine's steady clock and local time.
class CSystemClock : public IClock {
public:
    int64_t MonotonicMs() const override;
    QDateTime LocalNow() const override;

    // Without TZ, every local-time lookup checks /etc/localtime again (a
    // stat per reading of the clock); named once at start-up, the zone is
    // read once. A zone chosen by TZ stays as it is.
    static void PinTimeZone();
};
