#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <array>
#include <optional>

class CUserGroup;
struct CURRENT_USER;

// The users page without its window, acting on the user list and the
// logged-in user's record. Stored passwords are never shown: the password
// edits start empty, and a modify with both left empty keeps the password.
// The administrator adds, changes and deletes users (never the first);
// anyone else may only change his own password, which every handler checks.
struct UserListForm {
    enum : int {
        kList = 1176, kNameEdit = 1036, kConfirmEdit = 1031, kPasswordEdit = 1037,
        kAddButton = 5, kModifyButton = 1111, kDeleteButton = 1044,
    };
    enum : unsigned { kNoNameText = 150, kPasswordMismatchText = 166, kNameTakenText = 167, kNoRightText = 319 };
    static constexpr int kMaxText = 20;
    static constexpr int kRights = 14;
    // The check box of right 1-13.
    static int RightBox(int right) { return right <= 11 ? 1044 + right : 1030 + right; }

    UserListForm(CUserGroup& users, CURRENT_USER& current) : m_users(users), m_current(current) {}

    bool IsAdministrator() const;
    int RowCount() const;
    QString RowName(int row) const;

    // The row's name and rights into the fields; the password edits empty.
    void Pick(int row);

    struct ENABLED {
        bool nameEdit = false, passwordEdits = false, add = false, modify = false, remove = false, rights = false;
    };
    ENABLED Enabled() const;

    // Each refuses with the message of the rule it broke.
    std::optional<FIELD_ERROR> Add();
    // ownChanged: the logged-in user's own name or password changed (the
    // caller saves the list at once).
    std::optional<FIELD_ERROR> Modify(bool* ownChanged = nullptr);
    // The caller asks first.
    std::optional<FIELD_ERROR> Delete();

    QString strName;
    QString strPassword;
    QString strConfirm;
    std::array<bool, kRights> rights{};
    int selected = -1;

private:
    std::optional<FIELD_ERROR> Validate(int leaveOut);
    std::optional<FIELD_ERROR> CheckPasswords();
    bool IsCurrentUserRow(int row) const;

    CUserGroup& m_users;
    CURRENT_USER& m_current;
};
