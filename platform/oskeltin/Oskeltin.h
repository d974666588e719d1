#pragma once

#include <cstdint>

// Oskeltin, the input-device library of the USB control keyboards and
// joysticks. The program opens it at start, lists its devices, and closes it
// last of all. Behind this header is the simulated site (platform/sim): it
// has no input devices, and its call log records the calls.

// One device as the library lists it (256 bytes).
struct OSKELTIN_DEVICE {
    char name[128];
    char path[128];
};
static_assert(sizeof(OSKELTIN_DEVICE) == 256);

// Opens the library (no arguments); 0 when it is open.
int OSKELTIN_Open();
// Fills at most capacity records and returns how many devices there are
// (never more than capacity records are written).
int OSKELTIN_ListDevices(OSKELTIN_DEVICE* devices, int capacity);
// Closes the library and every device opened through it.
void OSKELTIN_Close();
// The library is between OSKELTIN_Open and OSKELTIN_Close.
bool OSKELTIN_IsOpen();
