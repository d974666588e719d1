/*
 * Keeps one flag under a mutex; a successful Wait clears it, so several Set calls before one Wait
 * count as a single signal.
 */
#include "alarms/SignalEvent.h"

void CSignalEvent::Set() {
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    m_changed.notify_one();
}

void CSignalEvent::Reset() {
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool CSignalEvent::Wait(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_set; }))
        return false;
    m_set = false;
    return true;
}
