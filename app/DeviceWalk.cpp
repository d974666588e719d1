#include "app/DeviceWalk.h"

#include "common/TextCodec.h"
#include "model/ISecondTicks.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "video/ServerClockTime.h"

namespace {
constexpr int kSecondsPerHour = 3600;
constexpr int kNameField = 40;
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

// A server registered at a name server is asked for there first; its
// answer replaces the address and port for the call.
void CDeviceWalk::SyncServerClock(const CTermServer& server) const {
    const RAVEL_SERVER_TIME time = ServerClockTime::Of(m_now.local);
    const QByteArray name = TextCodec::EncodeFixed(server.m_strName, kNameField);
    const QByteArray user = TextCodec::EncodeFixed(server.m_strUser, kNameField);
    const QByteArray password = TextCodec::EncodeFixed(server.m_strPassword, kNameField);
    QByteArray address = TextCodec::EncodeFixed(server.m_strAddress, kNameField);
    int port = server.m_wPort;
    if (server.m_bDomain) {
        char resolved[RAVEL_ADDRESS_SIZE] = {};
        int resolvedPort = 0;
        if (RAVEL_ClientResolveDomain(address.constData(), port, name.constData(), resolved, &resolvedPort) == 0) {
            address = QByteArray(resolved);
            port = resolvedPort;
        }
    }
    RAVEL_ClientSetServerTime(name.constData(), address.constData(), user.constData(), password.constData(), &time,
                              static_cast<uint16_t>(port));
}

