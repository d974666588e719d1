/*
 * Set keeps the newest record, Arm turns it into a timer delay once, and Take empties the slot and
 * lets Arm succeed again.
 */
#include "tvwall/WallAlarmPending.h"

#include <algorithm>
#include <utility>

void CWallAlarmPending::Set(const TVWALL_ALARM_LINK_MSG& record)
{
    const std::lock_guard lock(m_mutex);
    // A record with an empty rule mask is ignored and leaves the waiting one in place.
    if (record.nRuleMask != 0)
        m_record = record;
}

int CWallAlarmPending::Arm(int64_t nowMs)
{
    const std::lock_guard lock(m_mutex);
    if (!m_record || m_armed)
        return -1;
    m_armed = true;
    // With the last start at 1000, arming at 1200 starts at 2000 and returns 800 + 50 = 850;
    // arming at 5000 returns 50.
    const int64_t start = std::max(nowMs, m_lastStartMs + kSpacingMs);
    m_lastStartMs = start;
    return int(start - nowMs) + kDelayMs;
}

std::optional<TVWALL_ALARM_LINK_MSG> CWallAlarmPending::Take()
{
    const std::lock_guard lock(m_mutex);
    m_armed = false;
    return std::exchange(m_record, std::nullopt);
}
