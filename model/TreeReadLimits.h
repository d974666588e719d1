#pragma once

#include <cstdint>

// The most servers and cameras one device tree may hold. A file that
// declares more is damaged; the list that would pass a limit is refused
// before any of its elements is read, so that a small file cannot make the
// reader build millions of objects.
//
// The saver and device management apply the same limits to a tree before
// it is written (Refusal), so that no tree is saved that the loader refuses.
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

    // Why a tree of that many servers and cameras, with at most
    // mostCamerasOfAServer on one server, is refused; null when it is taken.
    static const char* Refusal(uint64_t servers, uint64_t cameras, uint64_t mostCamerasOfAServer);

    // Count a server list or the camera list of one server; throw
    // CArchiveException when it passes a limit.
    static void AdmitServers(uint32_t count);
    static void AdmitCameras(uint32_t count);

private:
    uint64_t m_nServers = 0;
    uint64_t m_nCameras = 0;
    CTreeReadLimits* m_pOuter;
};
