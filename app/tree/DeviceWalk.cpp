/*
 * Each tick reads the clock, decides whether the cached list of objects still holds, gathers it
 * again from the tree if not, and then gives every listed object its second. The list holds raw
 * pointers, and SecondWork::Generation tells when they may be out of date.
 */
#include "app/tree/DeviceWalk.h"

#include "model/ISecondTicks.h"
#include "model/RecGroup.h"
#include "model/SecondWork.h"
#include "model/SysParam.h"
#include "video/ServerClockTime.h"

#include <algorithm>

namespace {
constexpr int kSecondsPerHour = 3600;
} // namespace

void CDeviceWalk::OnSecondTick(const CRecGroup& tree) {
    ++m_counter;
    m_now = SecondTime::Read(m_clock);
    const bool syncTime = SyncDue();
    // Taken outside the condition below, where a due synchronisation would short-circuit past it
    // and leave the wake for the next tick.
    const bool woken = SecondWork::TakeWake();
    if (syncTime || woken || !m_gathered || m_generation != SecondWork::Generation())
        Gather(tree, syncTime);
    TickWanting();
}

bool CDeviceWalk::SyncDue() {
    if (!g_pSysParam || !g_pSysParam->TIMESYNC)
        return false;
    // With 1 hour, tick 3600 is still too early and tick 3601 synchronises. The counter also runs
    // while synchronisation is off, so switching it on late can make it due at once.
    if (static_cast<int64_t>(g_pSysParam->TIMESYNCHOURS) * kSecondsPerHour >= m_counter)
        return false;
    m_counter = 0;
    return true;
}

void CDeviceWalk::Gather(const CRecGroup& tree, bool syncTime) {
    m_generation = SecondWork::Generation();
    m_gathered = true;
    m_wanting.clear();
    for (const auto& group : tree.m_listGroups)
        GatherGroup(*group, syncTime);
}

void CDeviceWalk::GatherGroup(const CTermData& group, bool syncTime) {
    for (const auto& subGroup : group.m_listGroups)
        GatherGroup(*subGroup, syncTime);
    for (const auto& server : group.m_listServers)
        GatherServer(*server, syncTime);
}

void CDeviceWalk::GatherServer(const CTermServer& server, bool syncTime) {
    if (syncTime && server.HasOpenChannel())
        SyncServerClock(server);
    for (const auto& camera : server.m_listCameras) {
        if (camera->m_bDisabled)
            continue;
        ISecondTicks* due = camera->m_pChannel ? camera->m_pChannel->SecondTicks() : nullptr;
        if (!due && camera->m_pStream)
            due = camera->m_pStream->SecondTicks();
        if (due && due->WantsSeconds())
            m_wanting.push_back(due);
    }
}

// An object created or deleted by a second's work (a nested loop of a
// message box, for instance) ends the walk of that second: the rest is
// gathered again at the next.
void CDeviceWalk::TickWanting() {
    m_visited = 0;
    for (ISecondTicks* due : m_wanting) {
        due->OnSecondAt(m_now);
        ++m_visited;
        if (m_generation != SecondWork::Generation()) {
            // m_generation keeps its old value, so the next tick sees the difference and gathers
            // again.
            m_wanting.clear();
            return;
        }
    }
    // Idle objects drop out here and return through a later Gather.
    std::erase_if(m_wanting, [](ISecondTicks* due) { return due->ReleaseSecondsIfIdle(); });
}

void CDeviceWalk::SyncServerClock(const CTermServer& server) const {
    ServerClockTime::SetOn(server, m_now.local);
}
