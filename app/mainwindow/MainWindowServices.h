#pragma once

#include "app/mainwindow/IMainWindowServices.h"

#include <QString>

#include <functional>

class CAlarmDispDlg;
class CAlarmState;
class CBackVideo;
class CColorStatic;
class CExitRecord;
class CHeadCounters;
class CScreeningHost;
class CSidePanels;
class QWidget;

// The main window's own state and controls as its message handlers and
// timers use them: the clock statics, the heartbeat, the alarm state (the
// window's one alarm state), the video area's selected cell and the head
// counters, the alarm pop-up. The
// thumbnail, PTZ, relay and screening windows are not part of this window: their
// services answer as for a window that is not shown. GUI thread only.
class CMainWindowServices : public IMainWindowServices {
public:
    struct Parts {
        QWidget& window;
        CBackVideo& area;
        CColorStatic& time;
        CColorStatic& date;
        CExitRecord& exitRecord;
        CAlarmDispDlg& alarmPopup;
        CAlarmState& alarm;
        CHeadCounters& heads;
        std::function<void(int id, int event, int arg)> runToolButton;
    };

    explicit CMainWindowServices(Parts parts) : m_parts(std::move(parts)) {}

    void ShowLangMessage(unsigned textId) override;
    void RunToolButton(int id, int event, int arg) override;
    bool ClockShown() const override;
    void SetClockTexts(const QString& time, const QString& date) override;
    void WriteHeartbeat() override;

    bool AlarmSoundOn() const override;
    void PlayAlarmSoundLoop(const QString& path) override;
    uint32_t AlarmStartTick() const override;
    void SetAlarmStartTick(uint32_t tick) override;
    void LatchClearAlarmsButton() override;
    void SwitchRecordDisks() override;

    bool PassToAlarmPopup(std::unique_ptr<ALARM_POPUP_MSG>& record) override;
    CVideoChannel* SelectedCellChannel() const override;
    bool ThumbnailsVisible() const override;
    void RefreshThumbnails() override;
    // The side panels, with the thumbnail panel (null: none).
    void SetSidePanels(CSidePanels* panels) { m_panels = panels; }

    int PtzAutoState() const override { return m_nPtzAuto; }
    void SetPtzAutoState(int state) override { m_nPtzAuto = state; }

    int HeadCountOf(const CVideoChannel* channel) const override;
    void SetHeadTotal(int total) override;

    // The remote-setup window, the control's stand-in, shows the server; the
    // password is not handed on.
    void ShowRemoteSetup(const QByteArray& name, const QByteArray& address, uint16_t port, const QByteArray& user,
                         const QByteArray& password) override;

    // People screening at the delayed start-up (null: none).
    void SetScreening(CScreeningHost* screening) { m_screening = screening; }
    void SwitchScreeningOn() override;
    void StartScreeningLoop() override;

private:
    Parts m_parts;
    CScreeningHost* m_screening = nullptr;
    CSidePanels* m_panels = nullptr;
    int m_nPtzAuto = 0;
};
