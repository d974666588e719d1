/*
 * Forwards the channels' linkage calls to whichever object owns the matching state or window.
 * CAlarmState is a reference and must outlive this host; the PTZ panel, the e-map callbacks and
 * the TV wall are optional, and without them a call does nothing or returns an empty result.
 */
#include "app/services/AlarmLinkHost.h"

#include "app/mainwindow/TvWallHost.h"

#include "app/services/AlarmState.h"
#include "emap_ptz/DlgPTZCtrl.h"

bool CAlarmLinkHost::AlarmSoundPlaying() {
    return m_alarm.SoundOn();
}

void CAlarmLinkHost::SetAlarmSoundPlaying() {
    m_alarm.SetSoundOn(true);
}

bool CAlarmLinkHost::AlarmMuted() {
    return m_alarm.Muted();
}

// PlayLoop also sets the sound-on flag, so AlarmSoundPlaying is true afterwards without a call of
// SetAlarmSoundPlaying.
void CAlarmLinkHost::PlayAlarmSound(const QString& file) {
    m_alarm.PlayLoop(file);
}

uint32_t CAlarmLinkHost::AlarmStartTick() {
    return m_alarm.StartTick();
}

void CAlarmLinkHost::SetAlarmStartTick(uint32_t tick) {
    m_alarm.SetStartTick(tick);
}

// Only latches the button's look; no alarm is cleared by it.
void CAlarmLinkHost::PressAlarmButton() {
    m_alarm.LatchClearAlarmsButton();
}

void CAlarmLinkHost::OpenEMapView() {
    if (m_emap.open)
        m_emap.open();
}

void CAlarmLinkHost::PopupEMapDevice(CVexoEMapDev* device) {
    if (m_emap.popup)
        m_emap.popup(device);
}

void CAlarmLinkHost::RefreshLocalRelayLamps() {
    if (m_ptz)
        m_ptz->RefreshLocalRelayLamps();
}

void CAlarmLinkHost::SetAlarmInLamps(const uint8_t* states) {
    if (m_ptz)
        m_ptz->SetAlarmInLamps(states);
}

void CAlarmLinkHost::ShowCruiseButton(bool) {
    if (m_ptz)
        m_ptz->RefreshCruiseKey();
}

QObject* CAlarmLinkHost::TvWallWindow() {
    return m_tvWall ? m_tvWall->AlarmWindow() : nullptr;
}

std::vector<TVWALL_LINK_RULE> CAlarmLinkHost::TvWallRules() {
    return m_tvWall ? m_tvWall->AlarmRules() : std::vector<TVWALL_LINK_RULE>{};
}
