#include "common/Clock.h"

#include "common/SystemClock.h"

#include <atomic>

namespace {
CSystemClock g_systemClock;
std::atomic<IClock*> g_defaultClock{&g_systemClock};
} // namespace

IClock& DefaultClock() {
    return *g_defaultClock.load(std::memory_order_acquire);
}

IClock* SetDefaultClock(IClock* clock) {
    IClock* previous = g_defaultClock.exchange(clock ? clock : &g_systemClock, std::memory_order_acq_rel);
    return previous;
}
