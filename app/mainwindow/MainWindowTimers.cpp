/*
 * Does the main window's periodic work through IMainWindowServices. The clock texts need only the
 * window, while the device walk, the alarm clearing and the heartbeat run only once the record
 * group exists.
 */
#include "app/mainwindow/MainWindowTimers.h"

#include "app/tree/DeviceWalk.h"
#include "app/services/FlowStatisticsPoll.h"
#include "app/mainwindow/IMainWindowServices.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"

#include <QTimer>

void CMainWindowTimers::OnClockTimer() {
    if (m_window.ClockShown())
        ShowClock();
    if (!g_pRecGroup)
        return;
    m_walk.OnSecondTick(*g_pRecGroup);
    ClearAlarmsWhenDue();
    CountHeartbeat();
}

void CMainWindowTimers::ShowClock() {
    const QDateTime now = m_clock.LocalNow();
    const QTime time = now.time();
    const QDate date = now.date();
    // Only the time is padded: 09:05:07 on 5 March 2024 gives "09:05:07" and "3-5-2024".
    m_window.SetClockTexts(QString::asprintf("%02d:%02d:%02d", time.hour(), time.minute(), time.second()),
                           QString::asprintf("%d-%d-%d", date.month(), date.day(), date.year()));
}

void CMainWindowTimers::ClearAlarmsWhenDue() {
    if (!g_pSysParam || !g_pSysParam->AUTOCLEANALARM)
        return;
    const uint32_t start = m_window.AlarmStartTick();
    if (start == 0)
        return;
    // Unsigned subtraction stays right when the 32-bit tick wraps: start 4294967000 and now 704
    // give 1000 ms.
    const uint32_t elapsed = static_cast<uint32_t>(m_clock.MonotonicMs()) - start;
    // The start tick is not reset here, so the button runs again on each tick while it stays due.
    if (elapsed >= static_cast<uint32_t>(g_pSysParam->AUTOCLEANALARMTIME) * 1000u)
        m_window.RunToolButton(kClearAlarmsButton, 2, 0);
}

void CMainWindowTimers::CountHeartbeat() {
    // The old value is compared: 0 to 30 return, which is 31 ticks, and the 32nd finds 31 and
    // writes.
    if (m_heartbeatTicks++ <= kHeartbeatAfterTicks)
        return;
    m_window.WriteHeartbeat();
    m_heartbeatTicks = 0;
}

bool CMainWindowTimers::OnFlowPollTimer(CFlowStatisticsPoll* poll) {
    return poll && poll->PostPoll();
}

void CMainWindowTimers::StartScreeningLater(QObject& context, IMainWindowServices& window, int delayMs) {
    // The window is captured by reference, so it must live as long as the context.
    QTimer::singleShot(delayMs, &context, [&window] {
        if (g_pSysParam && g_pSysParam->SCREENING)
            window.SwitchScreeningOn();
        window.StartScreeningLoop();
    });
}
