#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class CTermServer;
class CVideoChannel;
struct ALARM_POPUP_MSG;

// What the main window's message handlers, timers and workers need of the
// main window itself (CZandrelDlg implements it). GUI thread only.
class IMainWindowServices {
public:
    virtual ~IMainWindowServices() = default;

    // A language text in a message box.
    virtual void ShowLangMessage(unsigned textId) = 0;
    // The toolbar dispatcher (id, event, argument); event 2 runs a button
    // as an internal command.
    virtual void RunToolButton(int id, int event, int arg) = 0;

    // Clock statics 1005 and 1006 are shown: the main video area exists and
    // is not in full-screen mode.
    virtual bool ClockShown() const = 0;
    virtual void SetClockTexts(const QString& time, const QString& date) = 0;
    // exit.ini's heartbeat.
    virtual void WriteHeartbeat() = 0;

    // The alarm state shared with the channels' alarm code.
    virtual bool AlarmSoundOn() const = 0;
    // Plays the file in a loop and sets the sound-on flag.
    virtual void PlayAlarmSoundLoop(const QString& path) = 0;
    // The time (monotonic ms) of the first active alarm, 0 for none.
    virtual uint32_t AlarmStartTick() const = 0;
    virtual void SetAlarmStartTick(uint32_t tick) = 0;
    // Latches the clear-alarms toolbar button (451).
    virtual void LatchClearAlarmsButton() = 0;

    // Every channel of the device tree switches its recording to the
    // current disk.
    virtual void SwitchRecordDisks() = 0;

    // Hands an alarm record to the alarm pop-up's worker; false, with the
    // record left in place, when the pop-up or its worker is gone.
    virtual bool PassToAlarmPopup(std::unique_ptr<ALARM_POPUP_MSG>& record) = 0;
    // The channel of the main video area's selected cell; null when none.
    virtual CVideoChannel* SelectedCellChannel() const = 0;
    virtual bool ThumbnailsVisible() const = 0;
    virtual void RefreshThumbnails() = 0;

    // The PTZ panel's two-state auto key; set repaints it.
    virtual int PtzAutoState() const = 0;
    virtual void SetPtzAutoState(int state) = 0;

    // Head counters of the screening captions (total from the selected
    // cell's channel), redrawn by ShowHeadCount.
    virtual int HeadCountOf(const CVideoChannel* channel) const = 0;
    virtual void SetHeadTotal(int total) = 0;

    // The hidden remote-setup control shows the server's remote settings.
    virtual void ShowRemoteSetup(const QByteArray& name, const QByteArray& address, uint16_t port,
                                 const QByteArray& user, const QByteArray& password) = 0;

    // At start-up: people screening switched on (the parameters ask for it)
    // and the screening loop thread started.
    virtual void SwitchScreeningOn() = 0;
    virtual void StartScreeningLoop() = 0;
};
