#include "common/AutoResetEvent.h"

void CAutoResetEvent::Set() {
    std::lock_guard lock(m_mutex); // held while notifying: a waiter may destroy the event once woken
    m_set = true;
    m_changed.notify_one();
}

void CAutoResetEvent::Reset() {
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool CAutoResetEvent::Wait(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_set; }))
        return false;
    m_set = false;
    return true;
}
