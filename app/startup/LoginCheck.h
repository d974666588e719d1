#pragma once

#include <QString>

class CUserData;
class CUserGroup;
struct CURRENT_USER;

// The checks of the login dialog and of the automatic login at start,
// without a window. Names and passwords compare in login case
// (CUserGroup::ToLoginCase), so letter case does not matter.
namespace LoginCheck {

enum class Result {
    Accepted,
    // Nothing matched: the dialog selects the fields and clears the password.
    Refused,
    // No name typed: the dialog only moves the focus to the name.
    EmptyName,
};

// The user the automatic login at start logs in: only with the switch on,
// a readable list and the remembered name and password still matching.
const CUserData* AutoLoginUser(const CUserGroup& users);

// Login (mode 0): a matching user becomes the current user; the list
// remembers the switch and the user's name and password in login case and
// is saved.
Result LogIn(CUserGroup& users, const QString& name, const QString& password, bool autoLogin,
             CURRENT_USER& current);

// Confirmation before the exit (mode 1): only the current user's own name
// and password.
Result Confirm(const CURRENT_USER& current, const QString& name, const QString& password);

// What the login dialog says when the user list could not be read, and how
// to recover from it.
QString DamagedListText();

} // namespace LoginCheck
