#pragma once

// Prowdle, the device maker's library that finds video servers and decoders
// on the local network and changes a found device's network settings by its
// MAC address. The program knows the functions by ordinal; each declaration
// names the ordinal it stands for. Texts are 8-bit, NUL-terminated, in the
// code page, and come from the network: a receiver bounds and cleans them.
//
// Results arrive only through the result callback, once per answering
// device and search, on a thread of the library. ProwdleExit drops the
// answers still to come and waits for a callback that is running, so no
// callback runs after it returns.
//
// Behind this header is the simulated site (platform/sim): its decoders and
// video servers answer.

#include <cstdint>

// Device types of the result callback.
enum : int {
    PROWDLE_DEVICE_SERVER = 1,
    PROWDLE_DEVICE_DECODER = 2,
};

// One answer: device type, name, IPv4 address, the 6 MAC bytes, second port
// (low 16 bits), port (low 16 bits), subnet mask, gateway, search text, DNS,
// third port, channel count.
using ProwdleResultCallback = void (*)(int type, const char* name, const char* address, const uint8_t* mac,
                                       int secondPort, int port, const char* subnetMask, const char* gateway,
                                       const char* searchText, const char* dns, int thirdPort, int channels);

// 1: starts the library; non-zero when ready.
int ProwdleInit();
// 2: ends the library (see above).
void ProwdleExit();
// 3: searches for windowMs (answers arrive within it); the last argument is 0.
void ProwdleSearchA(int windowMs, ProwdleResultCallback callback, int reserved);
// 4: the second search protocol; always called right after 3.
void ProwdleSearchB(int windowMs, ProwdleResultCallback callback, int reserved);
// 5: non-zero when the device with that MAC took the settings.
int ProwdleSetNetwork(const uint8_t* mac, const char* name, const char* address, const char* subnetMask,
                      const char* gateway, const char* searchText, const char* dns, uint16_t secondPort,
                      uint16_t port, uint16_t thirdPort, int reserved);
// 6: non-zero when the device with that MAC restarts.
int ProwdleReboot(const uint8_t* mac, int reserved);
