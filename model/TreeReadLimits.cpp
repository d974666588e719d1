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

void CTreeReadLimits::AdmitServers(uint32_t count)
{
    if (!t_pLimits)
        return;
    t_pLimits->m_nServers += count;
    if (t_pLimits->m_nServers > kMaxServers)
        throw CArchiveException("more servers than a tree may hold");
}

void CTreeReadLimits::AdmitCameras(uint32_t count)
{
    if (count > kMaxCamerasPerServer)
        throw CArchiveException("more cameras than a server may hold");
    if (!t_pLimits)
        return;
    t_pLimits->m_nCameras += count;
    if (t_pLimits->m_nCameras > kMaxCameras)
        throw CArchiveException("more cameras than a tree may hold");
}
