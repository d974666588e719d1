#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <array>
#include <optional>

class CSysParam;

// The stream relay page without its window. Changes restart the relay
// when the setup is accepted.
struct RelayForm {
    enum : int {
        kEnableCheck = 1042, kMulticastAddrEdit = 1093, kMulticastPortEdit = 1094, kLocalAddrCombo = 1099,
        kLocalPortEdit = 1095, kChannelUsersEdit = 1096, kSystemUsersEdit = 1097, kBufferEdit = 1098,
        kUserCountLabel = 1325,
    };
    static constexpr int kMaxText = 20;
    static constexpr int kLogins = 3; // administrator, senior operator, operator
    // The user and password edits of login pair i.
    static int UserEdit(int pair) { return pair == 0 ? 1114 : 1139 + 2 * (pair - 1); }
    static int PasswordEdit(int pair) { return pair == 0 ? 1115 : 1140 + 2 * (pair - 1); }

    static RelayForm Load(const CSysParam& params);
    std::optional<FIELD_ERROR> Check() const;
    // Checks, then stores; changed: any stored value differs now.
    std::optional<FIELD_ERROR> ApplyTo(CSysParam& params, bool* changed = nullptr) const;
    bool operator==(const RelayForm&) const = default;

    bool enabled = false;
    QString strMulticastAddr;
    QString strMulticastPort;
    QString strLocalPort;
    QString strChannelUsers;
    QString strSystemUsers;
    QString strBuffers;
    std::array<QString, kLogins> users;
    std::array<QString, kLogins> passwords;
};
