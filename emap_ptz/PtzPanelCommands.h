#pragma once

#include "emap_ptz/IPtzPanelHost.h"

#include <QString>
#include <array>
#include <atomic>
#include <optional>

// What the PTZ panel's keys read when they act: the speed bar and the edits.
struct PTZ_PANEL_INPUT {
    int nSpeed = 5;
    QString strPreset = QStringLiteral("1");
    QString strAux = QStringLiteral("1");
    QString strAddress = QStringLiteral("0");
    bool bZoomReversed = false;
};

// The PTZ panel's rules without its window. Every command acts on the
// camera whose data the panel shows (Show); the repeat of a held movement
// and the cruise commands act only on the camera that received the command,
// and end when the panel shows another one. After each call the looks of
// the keys are in the public fields. GUI thread, except SetLocalRelayState
// with show false, which an SDK thread may call.
class CPtzPanelCommands {
public:
    static constexpr int kRoutes = 10;

    explicit CPtzPanelCommands(IPtzPanelHost& host) : m_host(host) {}

    // The camera the panel shows now (none: a cell without camera); the
    // looks of its auto and cruise keys, and the address key disabled.
    void Show(const PTZ_CAMERA_ID& camera);
    const PTZ_CAMERA_ID& Shown() const { return m_shown; }

    // A key event (1 press, 2 release) of control id.
    void OnKey(int id, int event, const PTZ_PANEL_INPUT& input);

    // Arms the repeat for the shown camera, or stops it.
    void SetRepeatCommand(int code, int param);
    // The repeat's interval while armed, 0 when stopped.
    int RepeatIntervalMs() const { return m_repeat.nIntervalMs; }
    // One tick of the repeat: sends the command again to its camera while
    // the panel still shows it and it still repeats; otherwise stops. True
    // while armed.
    bool RepeatTick();

    // The cruise menu's commands on the shown camera.
    void StartCruise(int route);
    void StopCruise();
    // The cruise key from the shown camera's cruise state.
    void RefreshCruise();
    QStringList RouteNames() const { return m_host.RouteNames(m_shown); }
    // The shown camera's cruise state (0 idle, 1 panel, 2 schedule).
    int CruiseState() const { return m_host.CruiseState(m_shown); }
    int CruiseRoute() const { return m_host.CruiseRoute(m_shown); }

    // Output states of the shown camera's server (null: all off).
    void SetAlarmOutStates(const uint8_t* states);
    // Local relay index 0-7 (above 7 ignored); returns whether the stored
    // state changed.
    bool SetLocalRelayState(int state, unsigned index);
    int LocalRelayState(int index) const { return m_localRelays[static_cast<size_t>(index)].load(); }
    // Inverts output 0-3's state and switches it on the shown camera; the
    // new state.
    int ToggleAlarmOutput(int output);
    // Inverts output 0-3's state shown; the new state (0 for another output).
    int FlipOutput(int output);
    // Inverts the auto key and the camera's flag; true when on now.
    bool ToggleAuto(int speed);

    // Looks of the keys.
    bool bAutoTicked = false;
    bool bCruiseTicked = false;
    bool bSetAddrEnabled = false;
    std::optional<QString> strAddressShown; // set when an address was read
    std::array<uint8_t, 4> outputs{};

private:
    struct REPEAT {
        int nCode = -1;
        int nParam = -1;
        PTZ_CAMERA_ID camera;
        int nIntervalMs = 0;
    };

    void Send(int code, int param);
    void OnMoveKey(int id, int event, const PTZ_PANEL_INPUT& input);
    void EndAutoScan();
    void OnRelease(int id, const PTZ_PANEL_INPUT& input);
    bool HasCamera() const;

    IPtzPanelHost& m_host;
    PTZ_CAMERA_ID m_shown;
    REPEAT m_repeat;
    std::array<std::atomic<int>, 8> m_localRelays{};
};
