/*
 * Saves people-flow rows on one worker thread: a posted poll message passes through Handle to
 * Poll, which walks the device tree and calls m_save for the channels it finds.
 */
#include "app/services/FlowStatisticsPoll.h"

#include "app/mainwindow/ZandrelMessages.h"
#include "model/RecGroup.h"

CFlowStatisticsPoll::CFlowStatisticsPoll(std::mutex& flowMutex, SaveStatistics save)
    : m_flowMutex(flowMutex), m_save(std::move(save)), m_thread([this](CMessageEvent& message) { Handle(message); }) {}

bool CFlowStatisticsPoll::PostPoll() {
    return m_thread.Post(WM_FLOW_STAT_POLL);
}

bool CFlowStatisticsPoll::Stop(int timeoutMs) {
    m_thread.Quit();
    return m_thread.Join(timeoutMs);
}

void CFlowStatisticsPoll::Handle(CMessageEvent& message) {
    if (message.Message() == WM_FLOW_STAT_POLL)
        Poll();
}

void CFlowStatisticsPoll::Poll() {
    // Code that needs both mutexes must take the flow mutex first, as here; in the other order two
    // threads could each hold one and wait for the other.
    std::lock_guard flowLock(m_flowMutex);
    std::lock_guard treeLock(CRecGroup::TreeLock());
    if (!g_pRecGroup || g_pRecGroup->m_strName.isEmpty())
        return;
    g_pRecGroup->WalkServers(CTermData::WalkOrder::SubGroupsFirst, [this](CTermServer& server) {
        if (server.m_nKind != CTermServer::kVideoServer)
            return false;
        for (const auto& camera : server.m_listCameras) {
            // The null test comes before the save because m_save takes a reference.
            if (!camera->m_bDisabled && camera->m_pChannel)
                m_save(*camera->m_pChannel);
        }
        return false;
    });
}
