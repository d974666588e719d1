#pragma once

#include "common/Clock.h"

#include <cstdint>

class CDeviceWalk;
class CFlowStatisticsPoll;
class IMainWindowServices;
class QObject;

// What the main window's timers do: the clock (clock statics, the
// per-second device walk, automatic alarm clearing, the heartbeat on every
// 32nd tick), the statistics poll, the relay switch-off and the screening
// captions' repaint; and the delayed start of people screening. GUI thread;
// time comes from the injected clock.
class CMainWindowTimers {
public:
    static constexpr int kClearAlarmsButton = 451;
    static constexpr int kHeartbeatAfterTicks = 30;
    static constexpr int kScreeningStartMs = 2000;

    CMainWindowTimers(IMainWindowServices& window, CDeviceWalk& walk, const IClock& clock = DefaultClock())
        : m_window(window), m_walk(walk), m_clock(clock) {}

    // TIMER_CLOCK, every second.
    void OnClockTimer();
    // TIMER_FLOW_POLL, every 5 seconds: false when there is no poll thread
    // (the caller then kills the timer and forgets its id).
    static bool OnFlowPollTimer(CFlowStatisticsPoll* poll);

    // In kScreeningStartMs (or delayMs), on the GUI thread of the context:
    // people screening is switched on when the parameters ask for it, and
    // the screening loop thread starts. Nothing when the context is gone.
    static void StartScreeningLater(QObject& context, IMainWindowServices& window, int delayMs = kScreeningStartMs);

    int32_t HeartbeatTicks() const { return m_heartbeatTicks; }

private:
    void ShowClock();
    void ClearAlarmsWhenDue();
    void CountHeartbeat();

    IMainWindowServices& m_window;
    CDeviceWalk& m_walk;
    const IClock& m_clock;
    int32_t m_heartbeatTicks = 0;
};
