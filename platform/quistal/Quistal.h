#pragma once

// Quistal, the player SDK: remote search and download of a server's
// recordings. The program initialises it once at start and cleans it up at
// the end. Behind this header is the simulated site (platform/sim), whose
// call log records both calls.

// ordinal 1: reserved is 0; the result is not examined.
int QUISTAL_Initialize(int reserved);
int QUISTAL_Cleanup();
// The library is between QUISTAL_Initialize and QUISTAL_Cleanup.
bool QUISTAL_IsInitialized();
