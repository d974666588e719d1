#pragma once

#include "common/LockOrder.h"

#include <mutex>

// A mutex with its place in the program's lock order (see LockOrder.h); it
// locks like the mutex it wraps (std::mutex or std::recursive_mutex) and
// works with std::lock_guard, std::unique_lock and
// std::condition_variable_any.
template <class Mutex>
class CRankedMutex {
public:
    explicit CRankedMutex(LockRank rank) : m_rank(rank) {}
    CRankedMutex(const CRankedMutex&) = delete;
    CRankedMutex& operator=(const CRankedMutex&) = delete;

    void lock() {
        LockOrder::BeforeLock(this, m_rank);
        m_mutex.lock();
        LockOrder::Locked(this, m_rank);
    }
    bool try_lock() {
        if (!m_mutex.try_lock())
            return false;
        LockOrder::Locked(this, m_rank);
        return true;
    }
    void unlock() {
        LockOrder::Unlocked(this);
        m_mutex.unlock();
    }
    LockRank Rank() const { return m_rank; }

private:
    const LockRank m_rank;
    Mutex m_mutex;
};

using CRankedLock = CRankedMutex<std::mutex>;
using CRankedRecursiveLock = CRankedMutex<std::recursive_mutex>;
