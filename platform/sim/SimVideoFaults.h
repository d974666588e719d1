#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// What a channel's picture shows besides the scene.
enum class SimVideoFault { None, Lost, Covered };

// The video-loss and cover state of a server's channels, set by its events:
// an event of either kind names in its channel bits the channels that are
// lost (covered) now; the others are fine again. With no further event the
// state ends kHoldMs after it was last reported. Thread-safe.
class CSimVideoFaults {
public:
    static constexpr int kHoldMs = 10000;

    explicit CSimVideoFaults(int channels);

    // Takes note of a device event (others are ignored).
    void OnEvent(int type, int value, int64_t nowMs);
    SimVideoFault FaultAt(int channel, int64_t nowMs) const;

private:
    mutable std::mutex m_mutex;
    std::vector<int64_t> m_lostUntilMs;
    std::vector<int64_t> m_coveredUntilMs;
};
