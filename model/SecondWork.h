#pragma once

#include <cstdint>

// What the per-second walk needs to know between two seconds: whether an
// idle object wants seconds again (any thread), and whether ticking objects
// were created or deleted since it last gathered them (so that it never
// keeps a pointer to one that is gone).
namespace SecondWork {

void Wake();
// True once after one or more wakes.
bool TakeWake();

uint64_t Generation();
void NextGeneration();

} // namespace SecondWork
