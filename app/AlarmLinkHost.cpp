/*
 * Forwards what the channels' alarm linkage asks and orders to one shared alarm state, so the
 * sound, mute flag and start tick are the same for each channel.
 */
#include "app/AlarmLinkHost.h"

#include "app/AlarmState.h"

bool CAlarmLinkHost::AlarmSoundPlaying() {
    return m_alarm.SoundOn();
}

void CAlarmLinkHost::SetAlarmSoundPlaying() {
    m_alarm.SetSoundOn(true);
}

bool CAlarmLinkHost::AlarmMuted() {
    return m_alarm.Muted();
}

void CAlarmLinkHost::PlayAlarmSound(const QString& file) {
    m_alarm.PlayLoop(file);
}

uint32_t CAlarmLinkHost::AlarmStartTick() {
    return m_alarm.StartTick();
}

void CAlarmLinkHost::SetAlarmStartTick(uint32_t tick) {
    m_alarm.SetStartTick(tick);
}

void CAlarmLinkHost::PressAlarmButton() {
    m_alarm.LatchClearAlarmsButton();
}
