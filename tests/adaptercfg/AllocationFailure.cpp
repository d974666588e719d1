/*
 * Replaces the program's global operator new and delete with malloc and free, so that a test can
 * count allocations and make a chosen one throw.
 */
#include "AllocationFailure.h"

#include <cstdlib>
#include <new>

namespace {

long g_allocations = 0;
long g_allocationsUntilFailure = 0;  // 0: none planned
bool g_failed = false;

}  // namespace

long AllocationCount()
{
    return g_allocations;
}

void FailAllocation(long number)
{
    g_allocationsUntilFailure = number;
    g_failed = false;
}

bool AllocationFailed()
{
    return g_failed;
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    // The countdown stops at 0, so a failure happens once: with 2 planned, the first allocation
    // succeeds, the second throws and later ones succeed.
    if (g_allocationsUntilFailure > 0 && --g_allocationsUntilFailure == 0) {
        g_failed = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like a lack of memory.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
