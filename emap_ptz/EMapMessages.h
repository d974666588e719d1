#pragma once

#include <cstdint>

// Messages of the e-map windows to the window that hosts a map view (main
// window, assistant screen, editor). Both carry no pointer that may dangle:
// WM_EMAP_ACTIVATE carries an EMAP_REF record (lParam: EMapViewRules::Source),
// WM_EMAP_WND_CLOSED the pop-up's number (wParam).
constexpr uint32_t WM_EMAP_ACTIVATE = 1331;
constexpr uint32_t WM_EMAP_WND_CLOSED = 1332;
// A language change: every e-map window translates itself and passes it on
// to the windows it holds.
constexpr uint32_t WM_RELOAD_LANGUAGE = 1341;
// A pop-up to itself: start the video, one message after it opened.
constexpr uint32_t WM_EMAPWND_OPEN_VIDEO = 1330;
// The camera SDK's link event of the pop-up's own stream (wParam 1, lParam
// 0 linked, else failed).
constexpr uint32_t WM_EMAPWND_LINK_EVENT = 1324;
