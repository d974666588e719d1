#pragma once

#include <QString>

// The user who is logged in. rights[1..13] are the user's rights by number;
// rights[0] is not a right.
struct CURRENT_USER {
    QString name;
    QString password;
    int rights[14] = {};
};

extern CURRENT_USER g_CurUser;
