#pragma once

#include <cstdint>

// Messages of the TV-wall windows.
namespace WallMessages {

// Posted by the decoder library to a wall window: 1 connected, 2 failed,
// 3 closed.
inline constexpr uint32_t kDecoderConnectState = 0x541;
// Posted to the main window when a wall pane is selected: wParam = the
// pane's PTZ auto flag (the main window's WM_DECODER_PANE_SELECT).
inline constexpr uint32_t kDecoderPaneSelect = 1346;
// Posted by the camera SDK to the preview pane: wParam 1, lParam 0 linked.
inline constexpr uint32_t kStreamEvent = 1324;

} // namespace WallMessages
