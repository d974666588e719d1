#pragma once

#include <cstdint>

// Oskeltin, the input-device library of the USB control keyboards and
// joysticks. The program opens it at start, lists its devices, opens each
// by its record with a key callback, and closes it last of all. Behind this
// header is the simulated site (platform/sim): its input devices are those
// of the site file, their keys pressed through OskeltinSim.h; the call log
// records the calls.

// One device as the library lists it (256 bytes): its name, NUL-terminated.
struct OSKELTIN_DEVICE {
    char name[256];
};
static_assert(sizeof(OSKELTIN_DEVICE) == 256);

// Event types of the key callback and the values they come with.
enum : int {
    OSKELTIN_BUTTON_DOWN = 1,   // value: button 0-9, 10 the OK button
    OSKELTIN_BUTTON_UP = 2,     // as above
    OSKELTIN_STICK_X = 3,       // value: 10 left, 9 right
    OSKELTIN_STICK_Y = 5,       // value: 10 up, 9 down
    OSKELTIN_LEFT_UP = 11,      // the stick let go of from the left
    OSKELTIN_RIGHT_UP = 12,
    OSKELTIN_UP_UP = 13,
    OSKELTIN_DOWN_UP = 14,
};

// Runs on the library's thread, never after OSKELTIN_Close has returned.
using OSKELTIN_KEY_CALLBACK = void (*)(int device, int type, int value, void* user);

// Opens the library (no arguments); 0 when it is open.
int OSKELTIN_Open();
// Fills at most capacity records and returns how many devices there are
// (never more than capacity records are written).
int OSKELTIN_ListDevices(OSKELTIN_DEVICE* devices, int capacity);
// Opens the device of the record for the owner window; a handle, or 0 when
// the library is closed or has no such device.
int OSKELTIN_OpenDevice(void* owner, const OSKELTIN_DEVICE* device);
// Registers the device's key callback with its user pointer; 0 for an
// unknown handle.
int OSKELTIN_SetKeyCallback(int device, OSKELTIN_KEY_CALLBACK callback, void* user);
// Closes the library and every device opened through it; returns after the
// last callback in flight.
void OSKELTIN_Close();
// The library is between OSKELTIN_Open and OSKELTIN_Close.
bool OSKELTIN_IsOpen();
