#pragma once

#include "common/Clock.h"

// The machine's steady clock and local time.
class CSystemClock : public IClock {
public:
    int64_t MonotonicMs() const override;
    QDateTime LocalNow() const override;
};
