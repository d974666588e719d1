#pragma once

#include <condition_variable>
#include <mutex>

// An auto-reset event: Set wakes one wait (or the next one), which resets it.
class CJobEvent {
public:
    void Set();
    // True when the event was set within timeoutMs (0: just look); the
    // event is then reset.
    bool Wait(int timeoutMs);

private:
    std::mutex m_mutex;
    std::condition_variable m_set;
    bool m_signalled = false;
};
