#pragma once

#include "video/IAlarmLinkHost.h"

class IMainWindowServices;

// The main window's side of the channels' alarm linkage: the alarm sound and
// start time are the main window's shared alarm state. The windows the main
// window does not have (screens the linkage switches, e-map, PTZ panel, TV
// wall) are absent. GUI thread.
class CAlarmLinkHost : public IAlarmLinkHost {
public:
    explicit CAlarmLinkHost(IMainWindowServices& services) : m_services(services) {}

    bool AlarmSoundPlaying() override;
    void SetAlarmSoundPlaying() override {}
    bool AlarmMuted() override { return false; }
    void PlayAlarmSound(const QString& file) override;
    uint32_t AlarmStartTick() override;
    void SetAlarmStartTick(uint32_t tick) override;
    void PressAlarmButton() override {}

    bool EMapViewShown() override { return false; }
    bool EMapPopupsBlocked() override { return true; }
    void OpenEMapView() override {}
    void PopupEMapDevice(CVexoEMapDev*) override {}

    IAlarmScreen* MainScreen() override { return nullptr; }
    std::vector<IAlarmScreen*> AssistScreens() override { return {}; }

    void RefreshLocalRelayLamps() override {}
    void SetAlarmInLamps(const uint8_t*) override {}
    void ShowCruiseButton(bool) override {}

    QObject* TvWallWindow() override { return nullptr; }
    std::vector<TVWALL_LINK_RULE> TvWallRules() override { return {}; }

private:
    IMainWindowServices& m_services;
};
