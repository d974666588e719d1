#pragma once

#include <functional>

#include "video/IAlarmLinkHost.h"

class CAlarmState;
class CDlgPTZCtrl;

// The main window's side of the channels' alarm linkage: the alarm sound,
// mute, start time and clear-alarms button are the main window's alarm
// state, the preview switch acts on the main screen, the lamps and keys are
// the PTZ panel's. The windows the main window does not have (assistant
// screens, e-map, TV wall) are absent. GUI thread.
class CAlarmLinkHost : public IAlarmLinkHost {
public:
    CAlarmLinkHost(CAlarmState& alarm, IAlarmScreen& mainScreen, CDlgPTZCtrl* ptz)
        : m_alarm(alarm), m_mainScreen(mainScreen), m_ptz(ptz) {}

    bool AlarmSoundPlaying() override;
    void SetAlarmSoundPlaying() override;
    bool AlarmMuted() override;
    void PlayAlarmSound(const QString& file) override;
    uint32_t AlarmStartTick() override;
    void SetAlarmStartTick(uint32_t tick) override;
    void PressAlarmButton() override;

    // Filled by the e-map run-time view and its camera pop-up.
    bool EMapViewShown() override { return false; }
    bool EMapPopupsBlocked() override { return true; }
    void OpenEMapView() override {}
    void PopupEMapDevice(CVexoEMapDev*) override {}

    IAlarmScreen* MainScreen() override { return &m_mainScreen; }
    std::vector<IAlarmScreen*> AssistScreens() override { return m_assistScreens ? m_assistScreens() : std::vector<IAlarmScreen*>{}; }
    // The assistant screens the preview switch also acts on.
    void SetAssistScreens(std::function<std::vector<IAlarmScreen*>()> screens) { m_assistScreens = std::move(screens); }

    void RefreshLocalRelayLamps() override;
    void SetAlarmInLamps(const uint8_t* states) override;
    // The key follows the shown camera's cruise, whichever channel changed.
    void ShowCruiseButton(bool) override;

    // Filled by the TV-wall panel and its alarm linkage.
    QObject* TvWallWindow() override { return nullptr; }
    std::vector<TVWALL_LINK_RULE> TvWallRules() override { return {}; }

private:
    std::function<std::vector<IAlarmScreen*>()> m_assistScreens;
    CAlarmState& m_alarm;
    IAlarmScreen& m_mainScreen;
    CDlgPTZCtrl* m_ptz;
};
