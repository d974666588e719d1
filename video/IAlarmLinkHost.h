#pragma once

#include "video/TvWallLinkRule.h"

#include <QString>

#include <cstdint>
#include <vector>

class CVexoEMapDev;
class IAlarmScreen;
class QObject;

// The main window's alarm state and the windows that the per-second alarm
// linkage of the channels drives: alarm sound and button, screens, e-map,
// PTZ panel and TV wall. GUI thread.
class IAlarmLinkHost {
public:
    virtual ~IAlarmLinkHost() = default;

    // The alarm sound: whether one plays, the mute switch, and playing a
    // file asynchronously in a loop.
    virtual bool AlarmSoundPlaying() = 0;
    virtual void SetAlarmSoundPlaying() = 0;
    virtual bool AlarmMuted() = 0;
    virtual void PlayAlarmSound(const QString& file) = 0;
    // Monotonic milliseconds of the first unanswered alarm, 0 for none.
    virtual uint32_t AlarmStartTick() = 0;
    virtual void SetAlarmStartTick(uint32_t tick) = 0;
    // The alarm toolbar button shown pressed (repainted only on change).
    virtual void PressAlarmButton() = 0;

    virtual bool EMapViewShown() = 0;
    virtual bool EMapPopupsBlocked() = 0;
    // The e-map toolbar command that shows the e-map view.
    virtual void OpenEMapView() = 0;
    virtual void PopupEMapDevice(CVexoEMapDev* device) = 0;

    virtual IAlarmScreen* MainScreen() = 0;
    virtual std::vector<IAlarmScreen*> AssistScreens() = 0;

    // PTZ panel: the local relay lamps from their stored states, the 16
    // alarm-input lamps, the cruise key (repainted only on change).
    virtual void RefreshLocalRelayLamps() = 0;
    virtual void SetAlarmInLamps(const uint8_t* states) = 0;
    virtual void ShowCruiseButton(bool pressed) = 0;

    // The TV-wall panel when the TV wall is enabled and its window exists.
    virtual QObject* TvWallWindow() = 0;
    virtual std::vector<TVWALL_LINK_RULE> TvWallRules() = 0;
};
