/*
 * Applies the users page's fields to the user list under the rules for who may change what. Pick
 * copies a row into the fields; Add, Modify and Delete then act on those fields and on the
 * selected row. Add and an administrator's Modify go through Validate, which includes
 * CheckPasswords, while anyone else's Modify runs CheckPasswords alone. The list is changed only
 * after these checks have passed.
 */
#include "config/UserListForm.h"

#include "common/CurrentUser.h"
#include "common/Lang.h"
#include "model/UserGroup.h"

namespace {
FIELD_ERROR Refusal(int control, unsigned text) { return FIELD_ERROR{control, GetLangString(text)}; }
} // namespace

bool UserListForm::IsAdministrator() const { return m_current.rights[0] != 0; }

int UserListForm::RowCount() const { return int(m_users.m_listUsers.size()); }

QString UserListForm::RowName(int row) const
{
    return row >= 0 && row < RowCount() ? m_users.m_listUsers[size_t(row)]->m_strName : QString();
}

// The match is by exact name, so Modify must ask before it renames either record.
bool UserListForm::IsCurrentUserRow(int row) const
{
    return row >= 0 && row < RowCount() && RowName(row) == m_current.name.Get();
}

void UserListForm::Pick(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    selected = row;
    const CUserData& user = *m_users.m_listUsers[size_t(row)];
    strName = user.m_strName;
    strPassword.clear();
    strConfirm.clear();
    for (int right = 0; right < kRights; ++right)
        rights[size_t(right)] = user.m_nRight[right] != 0;
}

UserListForm::ENABLED UserListForm::Enabled() const
{
    ENABLED enabled;
    if (IsAdministrator()) {
        enabled.nameEdit = enabled.passwordEdits = enabled.add = enabled.modify = enabled.rights = true;
        enabled.remove = selected > 0;
    } else {
        // With no row picked, -1 matches nobody and both stay off.
        enabled.passwordEdits = enabled.modify = IsCurrentUserRow(selected);
    }
    return enabled;
}

std::optional<FIELD_ERROR> UserListForm::CheckPasswords()
{
    // Only the password's length is tested, since the confirmation must equal it to pass.
    if (auto error = DialogField::CheckLength(strPassword, kMaxText, kPasswordEdit))
        return error;
    if (strPassword != strConfirm) {
        strPassword.clear();
        strConfirm.clear();
        return Refusal(kPasswordEdit, kPasswordMismatchText);
    }
    return std::nullopt;
}

// leaveOut is the row being modified, so that a user may keep his name; Add passes -1, which
// matches no row. On success strName is left in lower case, the form then stored: "Anna" is
// refused beside "anna".
std::optional<FIELD_ERROR> UserListForm::Validate(int leaveOut)
{
    if (auto error = DialogField::CheckLength(strName, kMaxText, kNameEdit))
        return error;
    if (strName.isEmpty())
        return Refusal(kNameEdit, kNoNameText);
    if (auto error = CheckPasswords())
        return error;
    strName = strName.toLower();
    for (int row = 0; row < RowCount(); ++row) {
        if (row != leaveOut && RowName(row).toLower() == strName) {
            strName.clear();
            return Refusal(kNameEdit, kNameTakenText);
        }
    }
    return std::nullopt;
}

std::optional<FIELD_ERROR> UserListForm::Add()
{
    if (!IsAdministrator())
        return Refusal(kAddButton, kNoRightText);
    if (auto error = Validate(-1))
        return error;
    auto user = std::make_unique<CUserData>();
    user->m_strName = strName;
    user->m_strPassword = strPassword;
    // The first user of an empty list receives every right whatever the boxes say; later ones are
    // added without right 0.
    const bool first = m_users.m_listUsers.empty();
    user->m_nRight[0] = first ? 1 : 0;
    for (int right = 1; right < kRights; ++right)
        user->m_nRight[right] = first || rights[size_t(right)] ? 1 : 0;
    m_users.m_listUsers.push_back(std::move(user));
    selected = RowCount() - 1;
    return std::nullopt;
}

std::optional<FIELD_ERROR> UserListForm::Modify(bool* ownChanged)
{
    if (ownChanged)
        *ownChanged = false;
    if (selected < 0 || selected >= RowCount())
        return std::nullopt;
    CUserData& user = *m_users.m_listUsers[size_t(selected)];
    const bool own = IsCurrentUserRow(selected);
    if (!IsAdministrator()) {
        if (!own)
            return Refusal(kModifyButton, kNoRightText);
        if (auto error = CheckPasswords())
            return error;
        // Puts the stored name back, so that text in the name field cannot rename the user.
        strName = user.m_strName;
    } else if (auto error = Validate(selected)) {
        return error;
    }
    const bool keepPassword = strPassword.isEmpty();
    const QString password = keepPassword ? user.m_strPassword : strPassword;
    // Must come before the row is overwritten: ownChanged compares the new values with the old
    // ones still stored there.
    if (own) {
        m_current.name = strName;
        m_current.password = password;
        if (ownChanged)
            *ownChanged = strName != user.m_strName || password != user.m_strPassword;
    }
    user.m_strName = strName;
    user.m_strPassword = password;
    // A row holding right 0 keeps its rights whatever the boxes say.
    if (IsAdministrator() && !user.m_nRight[0]) {
        for (int right = 1; right < kRights; ++right)
            user.m_nRight[right] = rights[size_t(right)] ? 1 : 0;
    }
    return std::nullopt;
}

std::optional<FIELD_ERROR> UserListForm::Delete()
{
    if (!IsAdministrator() || selected <= 0 || selected >= RowCount())
        return Refusal(kDeleteButton, kNoRightText);
    m_users.RemoveUser(m_users.m_listUsers[size_t(selected)].get());
    selected = -1;
    return std::nullopt;
}
