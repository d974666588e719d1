#pragma once

#include <cstdint>

// One decoder found by the LAN search (a result row's data). Built from the
// search callback's arguments, which come from the network: every text is
// read no further than its field, cut on a character boundary, control
// characters removed, and an address that is no dotted IPv4 address is
// left empty.
struct DECODER_SEARCH_ITEM {
    char szName[50];
    char szAddress[16];
    uint16_t wPort;
    uint16_t wSecondPort;
    uint16_t wThirdPort;
    uint32_t dwSearchValue;
    uint8_t byMac[6];
    char szSubnetMask[16];
    char szGateway[16];
    char szSearchText[16];
    char szDns[16];

    static DECODER_SEARCH_ITEM FromAnswer(const char* name, const char* address, const uint8_t* mac, int secondPort,
                                          int port, const char* subnetMask, const char* gateway,
                                          const char* searchText, const char* dns, int thirdPort, int searchValue);
};
