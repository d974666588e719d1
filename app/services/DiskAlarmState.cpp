/*
 * Turns disk status reports into a disk switch, log entries and the alarm sound. A full disk whose
 * alarm could not sound stays pending, and OnRecordStart tries it again.
 */
#include "app/services/DiskAlarmState.h"

#include "app/mainwindow/IMainWindowServices.h"
#include "common/Lang.h"
#include "common/SysLogWriter.h"
#include "model/SysParam.h"

#include <algorithm>

namespace {
constexpr uint8_t kLogDiskFull = 1;
constexpr uint8_t kLogNoSpace = 5;

bool LogOn() {
    return g_pSysParam && g_pSysParam->LOGSAVE && g_pSysLog;
}
} // namespace

void CDiskAlarmState::OnDiskStatus(int state, int flag) {
    if (state < 0 || state > 2)
        return;
    // States 0 to 2 all switch the recording disks; state 1 without the flag does nothing more.
    m_window.SwitchRecordDisks();
    if (state == 1 && flag)
        OnDiskFull();
    else if (state == 2)
        OnNoSpace();
}

void CDiskAlarmState::OnRecordStart(bool recordingAllowed) {
    // Runs before the reset below, so a pending alarm gets a last try even when recording is
    // allowed again.
    if (m_diskFull && !m_alarmRaised && RaiseSoundUnlessPlaying())
        m_alarmRaised = true;
    if (recordingAllowed) {
        m_diskFull = false;
        m_alarmRaised = false;
    }
}

void CDiskAlarmState::OnDiskFull() {
    m_diskFull = true;
    if (LogOn() && !m_fullLogged) {
        g_pSysLog->WriteLog(kLogDiskFull, QString(), 0, GetLangString(kFullText));
        m_fullLogged = true;
    }
    if (RaiseSoundUnlessPlaying()) {
        m_fullLogged = true;
        m_alarmRaised = true;
    }
}

void CDiskAlarmState::OnNoSpace() {
    // -1 is a marker that is not counted up: the next event with logging on is written at once.
    // The count then restarts at 0, and the event that brings it to kNoSpaceLogEvery is the next
    // one written.
    if (m_noSpaceCount != -1)
        ++m_noSpaceCount;
    if (LogOn() && (m_noSpaceCount == kNoSpaceLogEvery || m_noSpaceCount == -1)) {
        g_pSysLog->WriteLog(kLogNoSpace, QString(), 0, GetLangString(kNoSpaceText));
        m_noSpaceCount = 0;
    }
    RaiseSoundUnlessPlaying();
}

bool CDiskAlarmState::RaiseSoundUnlessPlaying() {
    const QString sound = g_pSysParam ? g_pSysParam->ALARMSOUND[0].Get() : QString();
    // False means no sound was started here, which leaves OnDiskFull's alarm pending.
    if (sound.isEmpty() || m_window.AlarmSoundOn())
        return false;
    m_window.PlayAlarmSoundLoop(sound);
    m_window.LatchClearAlarmsButton();
    if (m_window.AlarmStartTick() == 0) // 0 means none: a start at 0 ms counts as 1
        m_window.SetAlarmStartTick(std::max<uint32_t>(static_cast<uint32_t>(m_clock.MonotonicMs()), 1));
    return true;
}
