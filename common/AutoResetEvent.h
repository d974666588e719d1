#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// An auto-reset event: Set() wakes one wait (or the next one), which
// consumes the signal.
class CAutoResetEvent {
public:
    void Set();
    void Reset();
    // True when the event was set within timeoutMs (0: just look).
    bool Wait(int timeoutMs);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};
