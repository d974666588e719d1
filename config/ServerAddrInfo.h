#pragma once

#include <QString>
#include <cstdint>

// One server of the address book serverinfo.dat, 148 bytes as stored: texts
// in the system code page, terminated, zero after their end; the port
// little-endian.
struct SERVER_ADDR_INFO {
    static constexpr int kNameSize = 40;
    static constexpr int kAddressSize = 40;
    static constexpr int kUserSize = 32;
    static constexpr int kPasswordSize = 32;

    char szName[kNameSize] = {};
    char szAddress[kAddressSize] = {};
    char szUser[kUserSize] = {};
    char szPassword[kPasswordSize] = {};
    int32_t nPort = 0;

    QString Name() const;
    QString Address() const;
    QString User() const;
    QString Password() const;
    // Each text cut on a character boundary to its field, zero-filled.
    void SetTexts(const QString& name, const QString& address, const QString& user, const QString& password);
};
static_assert(sizeof(SERVER_ADDR_INFO) == 148);
