#pragma once

// Lumbrel, the library that finds stream cameras on the local network.
// Every list it fills is allocated by the library and given back to the
// matching release function, also when it is empty. Texts are 8-bit, in the
// code page, and come from the network: a reader keeps within each field's
// size. Calls are synchronous.
//
// Behind this header is the simulated site (platform/sim): its URL cameras
// answer from 127.0.0.1, which is also the one local address.

#include <cstdint>

// One device that answered.
struct LUMBREL_DEVICE {
    char address[16];  // zero-terminated within the field, when the device sent it so
    char name[20];     // the same
    uint32_t urlCount; // entries of urls
    char** urls;       // zero-terminated URL texts
    int32_t needsLogin; // non-zero: the device gave no URLs without a login
};

struct LUMBREL_DEVICE_LIST {
    uint32_t count = 0;
    LUMBREL_DEVICE* devices = nullptr;
};

// One local IPv4 address.
struct LUMBREL_NATIVE_IP {
    char address[48];
};

struct LUMBREL_NATIVE_IP_LIST {
    uint32_t count = 0;
    LUMBREL_NATIVE_IP* addresses = nullptr;
};

// The computer's IPv4 addresses; release with get_native_ip_destory.
int get_native_ip(LUMBREL_NATIVE_IP_LIST* list);
void get_native_ip_destory(LUMBREL_NATIVE_IP_LIST* list);

// Searches from localAddress; with deviceAddress and credentials asks that
// one device with them. user, password and deviceAddress may be null. mode
// is 1. Release with discover_destory.
int discover(const char* localAddress, const char* user, const char* password, const char* deviceAddress, int mode,
             LUMBREL_DEVICE_LIST* list);
void discover_destory(LUMBREL_DEVICE_LIST* list);
