#pragma once

#include "controls/MyFourButton.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class ISoundOut;

// The main window's alarm state, one owner for the toolbar commands, the
// message handlers and the channels' alarm linkage: whether an alarm sound
// plays (m_bAlarmSoundOn), the mute switch of the audio button
// (m_bAlarmMuted), the monotonic millisecond of the first unanswered alarm
// (m_dwAlarmStart, 0 for none) and the latched look of the clear-alarms
// button. The flags only record: playing and stopping are asked for
// separately, as the toolbar and the linkage do. GUI thread.
class CAlarmState {
public:
    // sound may be null: the alarms are then silent.
    explicit CAlarmState(std::unique_ptr<ISoundOut> sound);
    ~CAlarmState();
    CAlarmState(const CAlarmState&) = delete;
    CAlarmState& operator=(const CAlarmState&) = delete;

    // Replaces the sound output.
    void SetSoundOut(std::unique_ptr<ISoundOut> sound);
    // The clear-alarms toolbar button; it may go before this state does.
    void SetClearAlarmsButton(CMyFourButton* button) { m_clearButton = button; }

    bool SoundOn() const { return m_bSoundOn; }
    void SetSoundOn(bool on) { m_bSoundOn = on; }
    bool Muted() const { return m_bMuted; }
    void SetMuted(bool muted) { m_bMuted = muted; }
    uint32_t StartTick() const { return m_nStartTick; }
    void SetStartTick(uint32_t tick) { m_nStartTick = tick; }

    // Plays the stored sound file in a loop and sets the sound-on flag.
    void PlayLoop(const QString& storedPath);
    void StopSound();
    // The clear-alarms button shown latched; repainted only on a change.
    void LatchClearAlarmsButton();
    // An alarm with a sound: unless a sound plays already, the file plays in
    // a loop (muted: only the flag is set); the start is set to nowMs when
    // there is none, and the clear-alarms button is latched.
    void RaiseAlarm(const QString& storedPath, uint32_t nowMs);

private:
    std::unique_ptr<ISoundOut> m_sound;
    QPointer<CMyFourButton> m_clearButton;
    bool m_bSoundOn = false;
    bool m_bMuted = false;
    uint32_t m_nStartTick = 0;
};
