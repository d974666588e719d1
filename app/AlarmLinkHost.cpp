#include "app/AlarmLinkHost.h"

#include "app/IMainWindowServices.h"

bool CAlarmLinkHost::AlarmSoundPlaying() {
    return m_services.AlarmSoundOn();
}

void CAlarmLinkHost::PlayAlarmSound(const QString& file) {
    m_services.PlayAlarmSoundLoop(file);
}

uint32_t CAlarmLinkHost::AlarmStartTick() {
    return m_services.AlarmStartTick();
}

void CAlarmLinkHost::SetAlarmStartTick(uint32_t tick) {
    m_services.SetAlarmStartTick(tick);
}
