#include "app/tree/DeviceWalk.h"

#include "model/ISecondTicks.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "video/ServerClockTime.h"

namespace {
constexpr int kSecondsPerHour = 3600;
} // namespace

void CDeviceWalk::OnSecondTick(const CRecGroup& tree) {
    ++m_counter;
    m_now = SecondTime::Read(m_clock);
    const bool syncTime = SyncDue();
    for (const auto& group : tree.m_listGroups)
        TickGroup(*group, syncTime);
}

bool CDeviceWalk::SyncDue() {
    if (!g_pSysParam || !g_pSysParam->TIMESYNC)
        return false;
    if (static_cast<int64_t>(g_pSysParam->TIMESYNCHOURS) * kSecondsPerHour >= m_counter)
        return false;
    m_counter = 0;
    return true;
}

void CDeviceWalk::TickGroup(const CTermData& group, bool syncTime) {
    for (const auto& subGroup : group.m_listGroups)
        TickGroup(*subGroup, syncTime);
    for (const auto& server : group.m_listServers)
        TickServer(*server, syncTime);
}

void CDeviceWalk::TickServer(const CTermServer& server, bool syncTime) {
    if (syncTime && server.HasOpenChannel())
        SyncServerClock(server);
    GatherDue(server);
    for (ISecondTicks* due : m_due)
        due->OnSecondAt(m_now);
}

// The cameras' flags and live objects are read in one tight pass before any
// work runs: the camera records lie scattered in memory, and read this way
// their reads overlap instead of each waiting behind the previous camera's
// work.
void CDeviceWalk::GatherDue(const CTermServer& server) {
    m_due.clear();
    for (const auto& camera : server.m_listCameras) {
        if (camera->m_bDisabled)
            continue;
        ISecondTicks* due = camera->m_pChannel ? camera->m_pChannel->SecondTicks() : nullptr;
        if (!due && camera->m_pStream)
            due = camera->m_pStream->SecondTicks();
        if (due)
            m_due.push_back(due);
    }
}

void CDeviceWalk::SyncServerClock(const CTermServer& server) const {
    ServerClockTime::SetOn(server, m_now.local);
}

