#pragma once

#include <functional>
#include <string>

// The one lock order of the program: the tree lock first, then a channel's
// locks, then a recorder's or a link's own lock. A thread may take a lock of
// the same or a later rank than those it holds, never an earlier one (a lock
// it already holds may be taken again where the mutex allows it). Builds
// other than Release check every ranked lock (CRankedMutex) and report a lock
// taken against the order; a report stops the program unless a handler was
// set.
enum class LockRank : int {
    Tree = 1,
    Channel = 2,
    Own = 3,
};

namespace LockOrder {

// The checks run in this build.
bool Checking();
// A report of a lock taken against the order (text: what was held and what
// was taken); null restores the default, which aborts.
void SetViolationHandler(std::function<void(const std::string&)> handler);
// The calling thread holds no ranked lock at all: reported otherwise. For
// waits on a thread or a call that takes ranked locks itself.
void CheckNoneHeld(const char* what);

// Used by CRankedMutex around its mutex.
void BeforeLock(const void* mutex, LockRank rank);
void Locked(const void* mutex, LockRank rank);
void Unlocked(const void* mutex);

} // namespace LockOrder
