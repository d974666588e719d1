#pragma once

#include <functional>

#include "video/IAlarmLinkHost.h"

#include <functional>

class CAlarmState;
class CTvWallHost;
class CDlgPTZCtrl;

// The main window's side of the channels' alarm linkage: the alarm sound,
// mute, start time and clear-alarms button are the main window's alarm
// state, the preview switch acts on the main screen, the lamps and keys are
// the PTZ panel's, the e-map side is the main screen's e-map once it is
// given. The windows the main window does not have (assistant screens, TV
// wall) are absent. GUI thread.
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

    // The main screen's e-map: shown, pop-ups blocked (while the editor
    // runs), the e-map view command, the alarm pop-up of a camera item.
    struct EMAP_SIDE {
        std::function<bool()> shown;
        std::function<bool()> blocked;
        std::function<void()> open;
        std::function<void(CVexoEMapDev*)> popup;
    };
    void SetEMapSide(EMAP_SIDE side) { m_emap = std::move(side); }
    // Without an e-map side the view is never shown and pop-ups are blocked.
    bool EMapViewShown() override { return m_emap.shown && m_emap.shown(); }
    bool EMapPopupsBlocked() override { return !m_emap.blocked || m_emap.blocked(); }
    void OpenEMapView() override;
    void PopupEMapDevice(CVexoEMapDev* device) override;

    IAlarmScreen* MainScreen() override { return &m_mainScreen; }
    std::vector<IAlarmScreen*> AssistScreens() override { return m_assistScreens ? m_assistScreens() : std::vector<IAlarmScreen*>{}; }
    // The assistant screens the preview switch also acts on.
    void SetAssistScreens(std::function<std::vector<IAlarmScreen*>()> screens) { m_assistScreens = std::move(screens); }

    void RefreshLocalRelayLamps() override;
    void SetAlarmInLamps(const uint8_t* states) override;
    // The key follows the shown camera's cruise, whichever channel changed.
    void ShowCruiseButton(bool) override;

    // The TV-wall panel and the decoder group's rules while the wall exists.
    void SetTvWall(const CTvWallHost* wall) { m_tvWall = wall; }
    QObject* TvWallWindow() override;
    std::vector<TVWALL_LINK_RULE> TvWallRules() override;

private:
    std::function<std::vector<IAlarmScreen*>()> m_assistScreens;
    CAlarmState& m_alarm;
    IAlarmScreen& m_mainScreen;
    CDlgPTZCtrl* m_ptz;
    EMAP_SIDE m_emap;
    const CTvWallHost* m_tvWall = nullptr;
};
