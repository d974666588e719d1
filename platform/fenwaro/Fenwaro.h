#pragma once

// Fenwaro, the thermal camera's calibration library. The program starts it
// once before any device object exists and cleans it up after the device
// model is gone. Behind this header is the simulated site (platform/sim),
// whose call log records both calls.

// Five zero integers; the result is not examined.
int FenwaroStartup(int a = 0, int b = 0, int c = 0, int d = 0, int e = 0);
int FenwaroCleanup();
// The library is between FenwaroStartup and FenwaroCleanup.
bool FenwaroIsStarted();
