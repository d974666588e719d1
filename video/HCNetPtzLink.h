#pragma once

#include "model/PtzCruiseRoute.h"
#include "platform/hcnetsdk/HCNetSDK.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

// The recorder-library side of a URL camera: a login to its device while
// the stream plays, the program's PTZ codes as the library's PTZ and preset
// commands, and the cruise over the camera's routes (presets visited in
// turn, each for its dwell time), started from the PTZ panel or by the
// routes' daily schedule.
//
// Threads: the login result arrives on a library thread and writes only the
// logged-in flag and the start channel (atomics); everything else runs on
// the GUI thread. Logout (also in the destructor) waits for a result being
// delivered, so no result reaches a link that is gone.
class CHCNetPtzLink {
public:
    enum CruiseState { kNoCruise = 0, kManualCruise = 1, kScheduledCruise = 2 };
    static constexpr int kRoutes = 10;

    CHCNetPtzLink() = default;
    ~CHCNetPtzLink();
    CHCNetPtzLink(const CHCNetPtzLink&) = delete;
    CHCNetPtzLink& operator=(const CHCNetPtzLink&) = delete;

    // Logs a held login out, then starts an asynchronous login; commands
    // fail until its result has arrived with success.
    void Login(const QString& address, uint16_t port, const QString& user, const QString& password);
    int Logout();
    bool IsLoggedIn() const { return m_bLoggedIn != 0; }

    // The library's results: non-zero when accepted; 0 while not logged in.
    int PtzControl(uint32_t command, uint32_t stop, uint32_t speed);
    int PtzPreset(uint32_t command, uint32_t preset);
    // A program PTZ code (panel keys, presets 10/11, auxiliary 30/31) with
    // its parameter; false for an unknown code or a refused command.
    bool Command(int code, int param);

    void SetCruiseState(int state, int dwell);
    // One cruise step on the routes (route 0-9, -1 the current one, any
    // other value route 0); 1 when a step was made, 0 when the cruise stopped.
    int StepCruise(int state, bool restart, int route, std::span<const PTZ_CRUISE_ROUTE> routes);
    // Starts a scheduled cruise when a route's window opens and none runs,
    // ends it when no window is open any more. The PTZ panel's cruise key as
    // it should show, when that changes.
    std::optional<bool> CheckCruiseSchedule(std::span<const PTZ_CRUISE_ROUTE> routes, const QDateTime& now);
    // One second: the dwell counter (and the next step), then the schedule.
    std::optional<bool> Tick(std::span<const PTZ_CRUISE_ROUTE> routes, const QDateTime& now);

    int CruiseState() const { return m_nCruiseState; }
    int Route() const { return m_nRoute; }
    int NextPoint() const { return m_nPoint; }
    int Dwell() const { return m_nDwell; }

    static void LoginResultCallback(int32_t userId, uint32_t result, NET_DVR_DEVICEINFO_V30* info, void* user);

private:
    int32_t m_lUserId = -1;
    std::atomic<int> m_bLoggedIn{0};
    std::atomic<int> m_startChannel{0}; // of the device information
    int m_nRoute = 0;
    int m_nCruiseState = kNoCruise;
    int m_nPoint = 0;
    bool m_bCruiseActive = false;
    int m_nDwellCount = 0;
    int m_nDwell = 0;
};
