#pragma once

#include <cstdint>

// The messages a camera channel sends (their window-message numbers).
constexpr uint32_t WM_CHANNEL_LINK_EVENT = 1324; // post, main window: wParam channel, lParam link result
constexpr uint32_t WM_CELL_ALARM = 1335;         // post, cell: wParam channel, lParam type << 16 | value
constexpr uint32_t WM_ALARM_LIST_ADD = 1339;     // post, alarm list: ALARM_LIST_ITEM payload
constexpr uint32_t WM_MAIL_SEND = 1340;          // e-mail thread: ALARM_MAIL_ITEM payload
constexpr uint32_t WM_CHANNEL_LINK_ICON = 1347;  // post before 1324, main window: wParam channel, lParam result
constexpr uint32_t WM_CHANNEL_OPENING = 1348;    // post, main window: wParam channel, lParam -1
constexpr uint32_t WM_ALARM_POPUP = 1350;        // post, main window: ALARM_POPUP_MSG payload
constexpr uint32_t WM_TVWALL_ALARM_LINK = 1547;  // post, TV-wall panel: TVWALL_ALARM_LINK_MSG payload
