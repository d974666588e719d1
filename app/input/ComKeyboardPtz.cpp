/*
 * Unpacks a PTZ request from the serial keyboard, sends it to the camera's open channel, then
 * brings that camera into view and passes the code on for repeating.
 */
#include "app/input/ComKeyboardPtz.h"

#include "common/CurrentUser.h"
#include "model/RecGroup.h"
#include "video/BackVideo.h"
#include "video/VideoChannel.h"

#include <limits>

namespace {
constexpr int kPtzRight = 7;
constexpr int kClosedStream = -1;
} // namespace

void CComKeyboardPtz::OnComKeyboardPtz(intptr_t cameraNumber, intptr_t codeAndParameter) {
    if (!g_pRecGroup || !g_CurUser.rights[kPtzRight])
        return;
    // Checked before the cast, because a 64-bit value outside the int range would be cut down to
    // some other camera's number.
    if (cameraNumber < std::numeric_limits<int>::min() || cameraNumber > std::numeric_limits<int>::max())
        return;
    auto* channel = static_cast<CVideoChannel*>(g_pRecGroup->FindChannelByCameraNumber(static_cast<int>(cameraNumber)));
    if (!channel || channel->StreamHandle() == kClosedStream)
        return;
    // Code in bits 8 to 15, parameter in bits 0 to 7: 0x0512 gives code 5 and parameter 18. Higher
    // bits are dropped.
    const int code = static_cast<int>((codeAndParameter >> 8) & 0xFF);
    const int parameter = static_cast<int>(codeAndParameter & 0xFF);
    // Sent before the view checks, so the camera obeys even when the display must stay as it is.
    channel->PtzControl(code, parameter, -1);
    CBackVideo& video = m_parts.video;
    if ((m_parts.screeningOn && m_parts.screeningOn()) || video.IsLoopView())
        return;
    const int page = video.FindPageOfCamera(channel->Camera());
    if (page < 0)
        return;
    if (page != video.CurrentPage())
        video.ShowPage(page);
    // Looked up only after the page change, so that the cell belongs to the page now shown.
    // Without a cell the selection stays, but the repeat is still set.
    const int cell = video.FindCellOfCamera(channel->Camera());
    if (cell >= 0)
        video.SetActiveCell(cell);
    if (m_parts.setRepeatCommand)
        m_parts.setRepeatCommand(code, parameter);
}
