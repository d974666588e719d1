/*
 * Two process-wide atomics pass the news between threads without a lock.
 */
#include "model/SecondWork.h"

#include <atomic>

namespace {
std::atomic<bool> g_woken{false};
std::atomic<uint64_t> g_generation{0};
} // namespace

namespace SecondWork {

void Wake() { g_woken.store(true, std::memory_order_release); }

// Reading and clearing are one step, so a wake arriving meanwhile stays for the next call.
bool TakeWake() { return g_woken.exchange(false, std::memory_order_acq_rel); }

uint64_t Generation() { return g_generation.load(std::memory_order_acquire); }

void NextGeneration() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

} // namespace SecondWork
