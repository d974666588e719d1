#pragma once

#include "common/Clock.h"

#include <mutex>

// A clock that moves only when told to; safe to read from any thread.
class CManualClock : public IClock {
public:
    // Starts at monotonic 0 and the given local time.
    explicit CManualClock(const QDateTime& localNow = QDateTime(QDate(2024, 1, 1), QTime(0, 0)));

    int64_t MonotonicMs() const override;
    QDateTime LocalNow() const override;

    // Moves both clocks forward.
    void Advance(int64_t ms);
    // Sets the wall time only, like setting the machine's clock.
    void SetLocalTime(const QDateTime& localNow);

private:
    mutable std::mutex m_mutex;
    int64_t m_monotonicMs = 0;
    QDateTime m_localNow;
};
