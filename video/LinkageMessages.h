#pragma once

#include <cstdint>

// The messages of a channel's temperature link and alarm linkage.
constexpr uint32_t WM_HEAD_COUNT = 1353;             // post, main window: lParam channel whose head count rose
constexpr uint32_t WM_RESTART_SERVER_STREAMS = 1354; // post, main window: lParam CTermServer* to reopen
