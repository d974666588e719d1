#pragma once

#include "common/SharedText.h"

// The user who is logged in. rights[1..13] are the user's rights by number;
// rights[0] is not a right. Written at login on the interface thread; the
// name and password are read from other threads too (the log writers).
struct CURRENT_USER {
    CSharedText name;
    CSharedText password;
    int rights[14] = {};
};

extern CURRENT_USER g_CurUser;
