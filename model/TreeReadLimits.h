#pragma once

#include <cstdint>

// The most servers and cameras one device tree may hold. A file that
// declares more is damaged; the list that would pass a limit is refused
// before any of its elements is read, so that a small file cannot make the
// reader build millions of objects.
//
// The servers and cameras of a whole tree are counted while a
// CTreeReadLimits lives on the reading thread (CRecGroup reads every tree
// inside one); outside one only the limit per server applies.
class CTreeReadLimits {
public:
    static constexpr uint32_t kMaxServers = 16384;
    static constexpr uint32_t kMaxCameras = 65536;
    static constexpr uint32_t kMaxCamerasPerServer = 256;

    CTreeReadLimits();
    ~CTreeReadLimits();
    CTreeReadLimits(const CTreeReadLimits&) = delete;
    CTreeReadLimits& operator=(const CTreeReadLimits&) = delete;

    // Count a server list or the camera list of one server; throw
    // CArchiveException when it passes a limit.
    static void AdmitServers(uint32_t count);
    static void AdmitCameras(uint32_t count);

private:
    uint64_t m_nServers = 0;
    uint64_t m_nCameras = 0;
    CTreeReadLimits* m_pOuter;
};
