/*
 * Keeps the alarm flags and drives an optional sound output. The sound-on flag is separate from
 * the output: PlayLoop sets it even without one, and StopSound leaves it set until
 * SetSoundOn(false).
 */
#include "app/services/AlarmState.h"

#include "app/services/ISoundOut.h"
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
    m_bSoundOn = true;
}

void CAlarmState::StopSound() {
    if (m_sound)
        m_sound->Stop();
}

void CAlarmState::RaiseAlarm(const QString& storedPath, uint32_t nowMs) {
    // While the flag is set, later alarms neither restart the sound nor change the file, and the
    // first start tick is kept.
    if (!m_bSoundOn) {
        if (!m_bMuted && m_sound)
            m_sound->PlayLoop(storedPath);
        m_bSoundOn = true;
    }
    if (m_nStartTick == 0) // 0 means none: a start at 0 ms counts as 1
        m_nStartTick = nowMs ? nowMs : 1;
    LatchClearAlarmsButton();
}

void CAlarmState::LatchClearAlarmsButton() {
    if (m_clearButton)
        m_clearButton->SetChecked(true);
}
