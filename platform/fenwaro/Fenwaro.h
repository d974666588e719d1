#pragma once

#include <cstddef>
#include <cstdint>

// Fenwaro, the thermal camera's calibration library. The program starts it
// once before any device object exists and cleans it up after the device
// model is gone. The calibration windows log in to a camera's server,
// exchange calibration blocks by command number and have the device store
// the result. Behind this header is the simulated site (platform/sim),
// whose call log records every call and whose thermal sensors the
// calibration changes.

// Command numbers of FenwaroCommand.
enum : int {
    CALIB_CMD_STATUS = 355,     // buffer CALIB_STATUS, filled
    CALIB_CMD_GET_INPUT = 379,  // buffer CALIB_INPUT, filled
    CALIB_CMD_SET_INPUT = 380,  // buffer CALIB_INPUT, sent
    CALIB_CMD_START = 383,      // no buffer
    CALIB_CMD_GET_RESULT = 312, // buffer one float: the calibrated temperature, Celsius
};

// The calibration reference, little-endian.
struct CALIB_INPUT {
    int32_t enable = 0;
    int32_t mode = 0; // 0 blackbody, 1 reference thermometer
    int16_t x = 0;    // reference area in video pixels
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    float temperature = 0; // reference, Celsius
};
static_assert(sizeof(CALIB_INPUT) == 20);

// The device's calibration state (callers provide 32 bytes).
struct CALIB_STATUS {
    uint8_t reserved0 = 0;
    uint8_t warmingUp = 0; // non-zero while the device is short of thermal equilibrium
    uint8_t reserved1[10] = {};
    int32_t busy = 0;   // non-zero while a calibration runs
    int32_t result = 0; // of the last calibration: 0 success, 1-6 failures
    uint8_t reserved2[12] = {};
};
static_assert(sizeof(CALIB_STATUS) == 32);
static_assert(offsetof(CALIB_STATUS, warmingUp) == 1 && offsetof(CALIB_STATUS, busy) == 12 &&
              offsetof(CALIB_STATUS, result) == 16);

// Five zero integers; the result is not examined.
int FenwaroStartup(int a = 0, int b = 0, int c = 0, int d = 0, int e = 0);
int FenwaroCleanup();
// The library is between FenwaroStartup and FenwaroCleanup.
bool FenwaroIsStarted();

// Each text is copied into a zeroed 50-byte field (cut at 49 bytes). The
// login handle, or -1 when the server refused or did not answer.
int FenwaroLogin(const char* name, const char* address, const char* user, const char* password, uint16_t port);
// Never called with -1.
void FenwaroLogout(int handle);
// Non-zero on success; the buffer is filled or read by the command. extra:
// null, or a 32-bit value holding the camera's kind (2 thermal).
int FenwaroCommand(int handle, int command, int channel, void* buffer, void* extra, int reserved);
// Has the device store its calibration; non-zero when it did.
int FenwaroSaveCalibration(const char* name, const char* address, const char* user, const char* password,
                           uint16_t port);
