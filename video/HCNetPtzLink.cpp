/*
 * Turns panel codes and cruise steps into PTZ calls on one device login. Login starts the
 * connection and returns at once; the callback later stores the start channel and raises the
 * logged-in flag, which PtzControl and PtzPreset test before they use the handle. Tick drives the
 * cruise: it counts the dwell, lets StepCruise send the next preset through Command, then compares
 * the schedule with the cruise state.
 */
#include "video/HCNetPtzLink.h"

#include "common/TextCodec.h"

#include <algorithm>

namespace {

constexpr int kGotoPreset = 10;
constexpr int kSetPreset = 11;
constexpr int kAuxOn = 30;
constexpr int kAuxOff = 31;

// A panel key: its start and stop codes and the library command both send.
struct PtzKey {
    int start;
    int stop;
    uint32_t command;
};

// Looked up by either code: 0 starts a pan left and 14 stops it, both sending
// NET_DVR_PTZ_PAN_LEFT.
constexpr PtzKey kPtzKeys[] = {
    {0, 14, NET_DVR_PTZ_PAN_LEFT},     {1, 15, NET_DVR_PTZ_PAN_RIGHT},    {2, 16, NET_DVR_PTZ_TILT_UP},
    {3, 17, NET_DVR_PTZ_TILT_DOWN},    {4, 18, NET_DVR_PTZ_IRIS_OPEN},    {5, 19, NET_DVR_PTZ_IRIS_CLOSE},
    {6, 20, NET_DVR_PTZ_FOCUS_FAR},    {7, 21, NET_DVR_PTZ_FOCUS_NEAR},   {8, 22, NET_DVR_PTZ_ZOOM_IN},
    {9, 23, NET_DVR_PTZ_ZOOM_OUT},     {200, 201, NET_DVR_PTZ_UP_LEFT},   {202, 203, NET_DVR_PTZ_UP_RIGHT},
    {204, 205, NET_DVR_PTZ_DOWN_LEFT}, {206, 207, NET_DVR_PTZ_DOWN_RIGHT}, {12, 32, NET_DVR_PTZ_AUTO_PAN},
};

} // namespace

CHCNetPtzLink::~CHCNetPtzLink() {
    Logout();
}

void CHCNetPtzLink::Login(const QString& address, uint16_t port, const QString& user, const QString& password) {
    Logout();
    NET_DVR_USER_LOGIN_INFO info{};
    TextCodec::EncodeFixed(address, info.sDeviceAddress, sizeof info.sDeviceAddress);
    info.wPort = port;
    TextCodec::EncodeFixed(user, info.sUserName, sizeof info.sUserName);
    TextCodec::EncodeFixed(password, info.sPassword, sizeof info.sPassword);
    info.cbLoginResult = LoginResultCallback;
    info.pUser = this;
    info.bUseAsynLogin = 1;
    NET_DVR_DEVICEINFO_V40 deviceInfo{};
    m_lUserId = NET_DVR_Login_V40(&info, &deviceInfo);
}

int CHCNetPtzLink::Logout() {
    // Cleared before the handle is released, so commands are refused from here on. A handle of -1
    // means no login is held, which makes repeated calls harmless.
    m_bLoggedIn = 0;
    if (m_lUserId == -1)
        return 0;
    const int result = NET_DVR_Logout(m_lUserId);
    m_lUserId = -1;
    m_bLoggedIn = 0; // a result delivered meanwhile is dropped
    return result;
}

void CHCNetPtzLink::LoginResultCallback(int32_t, uint32_t result, NET_DVR_DEVICEINFO_V30* info, void* user) {
    auto* link = static_cast<CHCNetPtzLink*>(user);
    if (!link)
        return;
    // The channel is stored before the flag, so a GUI-thread command that sees the flag set also
    // sees this login's channel.
    if (result && info)
        link->m_startChannel = info->byStartChan;
    link->m_bLoggedIn = result && info ? 1 : 0;
}

int CHCNetPtzLink::PtzControl(uint32_t command, uint32_t stop, uint32_t speed) {
    if (!IsLoggedIn())
        return 0;
    // Speed 0 selects the call without a speed argument.
    return speed == 0 ? NET_DVR_PTZControl_Other(m_lUserId, m_startChannel, command, stop)
                      : NET_DVR_PTZControlWithSpeed_Other(m_lUserId, m_startChannel, command, stop, speed);
}

int CHCNetPtzLink::PtzPreset(uint32_t command, uint32_t preset) {
    if (!IsLoggedIn())
        return 0;
    return NET_DVR_PTZPreset_Other(m_lUserId, m_startChannel, command, preset);
}

bool CHCNetPtzLink::Command(int code, int param) {
    if (code == kGotoPreset)
        return PtzPreset(NET_DVR_PRESET_GOTO, uint32_t(param)) != 0;
    if (code == kSetPreset)
        return PtzPreset(NET_DVR_PRESET_SET, uint32_t(param)) != 0;
    // The parameter picks the output and also sets the speed: 0 gives AUX1 at speed 1, 1 gives
    // AUX2 at speed 2.
    if (code == kAuxOn || code == kAuxOff)
        return PtzControl(param == 0 ? NET_DVR_PTZ_AUX1 : NET_DVR_PTZ_AUX2, code == kAuxOff, uint32_t(param + 1)) != 0;
    const auto key = std::find_if(std::begin(kPtzKeys), std::end(kPtzKeys),
                                  [code](const PtzKey& entry) { return entry.start == code || entry.stop == code; });
    if (key == std::end(kPtzKeys))
        return false;
    return PtzControl(key->command, code == key->stop ? 1 : 0, uint32_t(param)) != 0;
}

// Restarts the dwell count on each call but leaves route and point alone, so a step can continue
// where the last one ended.
void CHCNetPtzLink::SetCruiseState(int state, int dwell) {
    m_bCruiseActive = state != kNoCruise;
    m_nCruiseState = state;
    m_nDwellCount = 0;
    m_nDwell = state != kNoCruise ? dwell : 0;
}

int CHCNetPtzLink::StepCruise(int state, bool restart, int route, std::span<const PTZ_CRUISE_ROUTE> routes) {
    // Requiring all ten routes here keeps the index below valid, since m_nRoute stays within 0 to
    // 9.
    if (state == kNoCruise || routes.size() < size_t(kRoutes)) {
        SetCruiseState(kNoCruise, 0);
        return 0;
    }
    if (restart)
        m_nPoint = 0;
    if (route >= 0 && route < kRoutes)
        m_nRoute = route;
    else if (route != -1)
        m_nRoute = 0;
    const std::vector<PTZ_CRUISE_POINT>& points = routes[size_t(m_nRoute)].points;
    if (points.size() < 2) {
        SetCruiseState(kNoCruise, 0);
        return 0;
    }
    // Wraps after the last point: with three points the index runs 0, 1, 2, then 3 becomes 0. It
    // also catches a route that has become shorter.
    if (m_nPoint < 0 || size_t(m_nPoint) >= points.size())
        m_nPoint = 0;
    const PTZ_CRUISE_POINT& point = points[size_t(m_nPoint)];
    // A point without a preset, or a missing login, sends nothing but still takes its dwell time.
    if (point.nPreset != -1 && IsLoggedIn())
        Command(kGotoPreset, point.nPreset);
    ++m_nPoint;
    SetCruiseState(state, point.nDwellSecs);
    return 1;
}

std::optional<bool> CHCNetPtzLink::CheckCruiseSchedule(std::span<const PTZ_CRUISE_ROUTE> routes,
                                                        const QDateTime& now) {
    const int route = PTZ_CRUISE_ROUTE::FindScheduled(routes.first(std::min(routes.size(), size_t(kRoutes))), now);
    // A manual cruise is neither replaced here nor ended below, because both branches test the
    // state.
    if (route >= 0 && m_nCruiseState == kNoCruise)
        return StepCruise(kScheduledCruise, true, route, routes) != 0;
    if (route < 0 && m_nCruiseState == kScheduledCruise) {
        SetCruiseState(kNoCruise, 0);
        return false;
    }
    return std::nullopt;
}

std::optional<bool> CHCNetPtzLink::Tick(std::span<const PTZ_CRUISE_ROUTE> routes, const QDateTime& now) {
    // With a dwell of 5 the count passes it on the sixth tick.
    if (m_bCruiseActive && ++m_nDwellCount > m_nDwell)
        StepCruise(m_nCruiseState, false, -1, routes);
    return CheckCruiseSchedule(routes, now);
}
