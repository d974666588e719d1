/*
 * Counts servers and cameras across one tree read and throws as soon as a list passes a limit. The
 * constructor makes its object the thread's current counter and the destructor puts the previous
 * one back, so nested counters count separately and must end in reverse order.
 */
#include "model/TreeReadLimits.h"

#include "common/ArchiveException.h"

namespace {
thread_local CTreeReadLimits* t_pLimits = nullptr;
}

CTreeReadLimits::CTreeReadLimits() : m_pOuter(t_pLimits)
{
    t_pLimits = this;
}

CTreeReadLimits::~CTreeReadLimits()
{
    t_pLimits = m_pOuter;
}

const char* CTreeReadLimits::Refusal(uint64_t servers, uint64_t cameras, uint64_t mostCamerasOfAServer)
{
    if (mostCamerasOfAServer > kMaxCamerasPerServer)
        return "more cameras than a server may hold";
    if (servers > kMaxServers)
        return "more servers than a tree may hold";
    if (cameras > kMaxCameras)
        return "more cameras than a tree may hold";
    return nullptr;
}

void CTreeReadLimits::AdmitServers(uint32_t count)
{
    if (!t_pLimits)
        return;
    t_pLimits->m_nServers += count;
    if (const char* refusal = Refusal(t_pLimits->m_nServers, 0, 0))
        throw CArchiveException(refusal);
}

void CTreeReadLimits::AdmitCameras(uint32_t count)
{
    // With no counter alive, cameras is 0 and only the limit per server can refuse: a count of 256
    // passes, 257 throws.
    const uint64_t cameras = t_pLimits ? t_pLimits->m_nCameras + count : 0;
    if (const char* refusal = Refusal(0, cameras, count))
        throw CArchiveException(refusal);
    if (t_pLimits)
        t_pLimits->m_nCameras = cameras;
}
