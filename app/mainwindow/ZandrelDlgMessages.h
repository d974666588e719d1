#pragma once

#include "common/MessageEvent.h"

// Messages of the main window that start it up and end it.
constexpr uint32_t WM_START_LOGIN = 1330;
// Sent from outside the program (over the quiet-exit socket).
constexpr uint32_t WM_QUIET_EXIT = 1337;
constexpr uint32_t WM_AFTER_LOGIN = 1355;
