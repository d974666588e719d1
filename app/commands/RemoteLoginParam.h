#pragma once

#include <cstdint>

class CTermServer;

// The remote-setup login's block: filled by the GUI thread before the login
// thread starts, read by that thread, read back by the GUI thread after the
// join. Texts are cut to their fields and always terminated.
struct REMOTE_LOGIN_PARAM {
    char name[24] = {};
    char address[40] = {};  // the resolved address once resolved
    int32_t info[3] = {};   // the device-information answer
    uint16_t port = 0;      // the resolved port once resolved
    uint8_t byDomain = 0;   // the address is a name server to ask
    char user[20] = {};
    char password[21] = {};
    const CTermServer* server = nullptr;
};
