#pragma once

#include "video/TvWallAlarmLinkMsg.h"

#include <cstdint>
#include <mutex>
#include <optional>

// The alarm-link record an output window waits to apply, and when its
// timer may start: at most once a second, 50 ms after the start. A record
// that comes sooner waits for the rest of the second; a newer record
// replaces the waiting one. Guarded by its own lock.
class CWallAlarmPending {
public:
    static constexpr int64_t kSpacingMs = 1000;
    static constexpr int kDelayMs = 50;

    explicit CWallAlarmPending(int64_t createdMs) : m_lastStartMs(createdMs) {}

    void Set(const TVWALL_ALARM_LINK_MSG& record);
    // The delay to start the timer with, or -1: nothing pending, or the
    // timer already runs for it.
    int Arm(int64_t nowMs);
    // The pending record, cleared; the timer may be armed again.
    std::optional<TVWALL_ALARM_LINK_MSG> Take();

private:
    std::mutex m_mutex;
    std::optional<TVWALL_ALARM_LINK_MSG> m_record;
    int64_t m_lastStartMs;
    bool m_armed = false;
};
