#pragma once

#include "common/Object.h"

#include <QtGlobal>
#include <cstdint>

class CTermCamera;

// One preview page: the camera of each of its 64 windows, stored as server
// id and channel and bound to the cameras of the device tree by
// ResolveCameras. Only the first N windows are in use, N being the cell
// count of the screen's video area.
class CVexoPage : public CObject {
    DECLARE_SERIAL(CVexoPage)

public:
    static constexpr int kWindows = 64;
    // A stored page: object tag, the windows, layout and active window.
    static constexpr qint64 kRecordBytes = 2 + kWindows * 2 * 4 + 2 * 4;

    // Every window empty, active window 0, layout VexoPageLayout::NewPageLayout().
    CVexoPage();

    // Per window server id and channel, then layout and active window. A
    // layout read becomes an offered one (VexoPageLayout::OfferedLayout), an
    // active window outside 0-63 the nearest of them.
    void Serialize(CArchive& ar) override;

    // Binds windows 0 .. cellCount-1 to the cameras of the device tree
    // (g_pRecGroup) that have a live object and clears the others; windows
    // from cellCount on stay as they are. The count of bound windows.
    int ResolveCameras(int cellCount);

    // The camera (pointer, its server's id, its channel) into a window; a
    // null camera empties it.
    void SetCamera(int window, CTermCamera* camera);
    void ClearWindow(int window) { SetCamera(window, nullptr); }

    // Some window below cellCount names a camera that awaits its live
    // object (AwaitsLiveObject): ResolveCameras would drop it for now only.
    bool AwaitsCameras(int cellCount) const;

    // The camera has a channel or a stream object.
    static bool HasLiveObject(const CTermCamera* camera);
    // The stored camera cannot be bound yet: there is no device tree, or the
    // tree's camera is enabled, of a video server or URL-stream device, and
    // still without its live object.
    static bool AwaitsLiveObject(int32_t serverId, int32_t channel);

    CTermCamera* m_pCameras[kWindows] = {}; // null = empty; not stored
    int32_t m_nServerIds[kWindows];         // -1 = empty
    int32_t m_nChannels[kWindows] = {};     // 0 when empty
    int32_t m_nLayout;
    int32_t m_nActiveCell = 0;
};
