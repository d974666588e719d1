/*
 * Holds a monotonic count and a wall time that only Advance and SetLocalTime change, under one
 * mutex.
 */
#include "common/ManualClock.h"

CManualClock::CManualClock(const QDateTime& localNow) : m_localNow(localNow) {}

int64_t CManualClock::MonotonicMs() const {
    std::lock_guard lock(m_mutex);
    return m_monotonicMs;
}

QDateTime CManualClock::LocalNow() const {
    std::lock_guard lock(m_mutex);
    return m_localNow;
}

void CManualClock::Advance(int64_t ms) {
    std::lock_guard lock(m_mutex);
    m_monotonicMs += ms;
    m_localNow = m_localNow.addMSecs(ms);
}

void CManualClock::SetLocalTime(const QDateTime& localNow) {
    // The monotonic count stays, so intervals measured by it ignore the jump.
    std::lock_guard lock(m_mutex);
    m_localNow = localNow;
}
