#include "common/CurrentUser.h"

CURRENT_USER g_CurUser;
