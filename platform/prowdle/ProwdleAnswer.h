#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// One answer of the simulated LAN search, texts as the device sends them
// (code page; they may hold anything).
struct ProwdleAnswer {
    int type = 0;
    QByteArray name;
    QByteArray address;
    std::array<uint8_t, 6> mac{};
    int secondPort = 0;
    int port = 0;
    QByteArray subnetMask;
    QByteArray gateway;
    QByteArray searchText;
    QByteArray dns;
    int thirdPort = 0;
    int channels = 0;
};
