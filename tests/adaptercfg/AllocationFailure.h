#pragma once

// This test program's operator new counts its allocations and can be told to
// fail one of them with std::bad_alloc.

// The allocations made so far.
long AllocationCount();

// Makes the allocation that comes number allocations from now (1: the next
// one) throw std::bad_alloc, once; 0 calls a planned failure off.
void FailAllocation(long number);

// Whether the planned failure has happened.
bool AllocationFailed();
