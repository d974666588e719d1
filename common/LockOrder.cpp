/*
 * Keeps a list per thread of the ranked locks it holds and reports a lock taken against the rank
 * order. BeforeLock only checks that list, while Locked and Unlocked change it. The list is
 * thread-local, so only the shared handler needs a mutex.
 */
#include "common/LockOrder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct HeldLock {
    const void* mutex;
    LockRank rank;
};

// The ranked locks this thread holds, in the order it took them.
thread_local std::vector<HeldLock> t_held;

std::mutex g_handlerMutex;
std::function<void(const std::string&)> g_handler;

const char* RankName(LockRank rank) {
    switch (rank) {
    case LockRank::Tree: return "the tree lock";
    case LockRank::Channel: return "a channel lock";
    case LockRank::Own: return "a recorder's or link's own lock";
    }
    return "?";
}

void Report(const std::string& text) {
    std::function<void(const std::string&)> handler;
    {
        // Copied out so that the handler runs without the mutex and may itself call
        // SetViolationHandler.
        std::lock_guard lock(g_handlerMutex);
        handler = g_handler;
    }
    if (handler) {
        handler(text);
        return;
    }
    std::fprintf(stderr, "lock order: %s\n", text.c_str());
    std::abort();
}

} // namespace

namespace LockOrder {

bool Checking() {
#ifdef QV_LOCK_ORDER_CHECK
    return true;
#else
    return false;
#endif
}

void SetViolationHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(g_handlerMutex);
    g_handler = std::move(handler);
}

void CheckNoneHeld(const char* what) {
    if (Checking() && !t_held.empty())
        Report(std::string(what) + " while holding " + RankName(t_held.back().rank));
}

void BeforeLock(const void* mutex, LockRank rank) {
    if (!Checking())
        return;
    // A mutex already held passes whatever was taken since: Tree, Channel, Tree again is no
    // report.
    const bool again = std::ranges::any_of(t_held, [mutex](const HeldLock& held) { return held.mutex == mutex; });
    if (again)
        return;
    // With Channel (2) held, Own (3) or another Channel passes and Tree (1) is reported. All
    // entries are compared, as a retaken lock can leave a lower rank last.
    for (const HeldLock& held : t_held) {
        if (held.rank > rank) {
            Report(std::string(RankName(rank)) + " taken while holding " + RankName(held.rank));
            return;
        }
    }
}

void Locked(const void* mutex, LockRank rank) {
    if (Checking())
        t_held.push_back({mutex, rank});
}

void Unlocked(const void* mutex) {
    if (!Checking())
        return;
    // Searching from the newest entry removes one entry per unlock of a retaken mutex.
    const auto last = std::find_if(t_held.rbegin(), t_held.rend(),
                                   [mutex](const HeldLock& held) { return held.mutex == mutex; });
    // A reverse iterator's base() lies one past its element, hence std::next.
    if (last != t_held.rend())
        t_held.erase(std::next(last).base());
}

} // namespace LockOrder
