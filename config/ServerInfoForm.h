#pragma once

#include "config/ServerAddrInfo.h"
#include "controls/DialogField.h"

#include <QString>
#include <optional>

// "服务器参数": one address-book record in five edits. The texts are
// checked in encoded bytes within their fields, the port 1-65535, the
// address as a dotted IPv4 address (text 528).
struct ServerInfoForm {
    static constexpr int kNameEdit = 1087;
    static constexpr int kAddressEdit = 1090;
    static constexpr int kUserEdit = 1075;
    static constexpr int kPasswordEdit = 1076;
    static constexpr int kPortEdit = 1089;
    static constexpr int kMaxLogin = 24;
    static constexpr unsigned kBadAddressText = 528;

    static ServerInfoForm FromRecord(const SERVER_ADDR_INFO& record);

    // The first field that fails.
    std::optional<FIELD_ERROR> Check() const;
    // The record of the fields; only after Check passed.
    SERVER_ADDR_INFO ToRecord() const;

    QString strName;
    QString strAddress;
    QString strUser;
    QString strPassword;
    QString strPort;
};
