/*
 * Carries player codes from the callback to a waiting test: the callback appends under the mutex,
 * then wakes the waiters, which search the list.
 */
#pragma once

#include "video/VLCMediaPlayer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// The codes a player reported, for the test thread to wait on.
class CodeLog {
public:
    // The user pointer must be the CodeLog itself, and it must stay alive while the player can
    // still report.
    static void Callback(void*, TuvikVLCMediaPlayer::STREAMPLAYCODE code, void* user) {
        auto* log = static_cast<CodeLog*>(user);
        {
            std::lock_guard lock(log->m_mutex);
            log->m_codes.push_back(code);
        }
        log->m_changed.notify_all();
    }
    bool WaitFor(TuvikVLCMediaPlayer::STREAMPLAYCODE code, int timeoutMs) {
        std::unique_lock lock(m_mutex);
        // Codes are never removed, so one that arrived before the call satisfies the wait at once.
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end(); });
    }
    size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_codes.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<TuvikVLCMediaPlayer::STREAMPLAYCODE> m_codes;
};
