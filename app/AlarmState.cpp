/*
 * Holds the alarm's shared state and hands playback to a sound output that may be absent.
 */
#include "app/AlarmState.h"

#include "app/ISoundOut.h"
#include "controls/MyFourButton.h"

CAlarmState::CAlarmState(std::unique_ptr<ISoundOut> sound) : m_sound(std::move(sound)) {}

CAlarmState::~CAlarmState() = default;

void CAlarmState::SetSoundOut(std::unique_ptr<ISoundOut> sound) {
    if (m_sound)
        m_sound->Stop();
    m_sound = std::move(sound);
}

void CAlarmState::PlayLoop(const QString& storedPath) {
    if (m_sound)
        m_sound->PlayLoop(storedPath);
    // Set even without an output: the flag records that the alarm sounds, not that audio is heard.
    m_bSoundOn = true;
}

void CAlarmState::StopSound() {
    if (m_sound)
        m_sound->Stop();
}

void CAlarmState::LatchClearAlarmsButton() {
    if (m_clearButton)
        m_clearButton->SetChecked(true);
}
