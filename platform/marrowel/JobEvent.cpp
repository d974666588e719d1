#include "platform/marrowel/JobEvent.h"

#include <chrono>

void CJobEvent::Set() {
    std::lock_guard lock(m_mutex); // held while notifying: a waiter may destroy the event once woken
    m_signalled = true;
    m_set.notify_one();
}

bool CJobEvent::Wait(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    if (!m_set.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_signalled; }))
        return false;
    m_signalled = false;
    return true;
}
