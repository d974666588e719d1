#pragma once

#include "common/Object.h"

#include <QtGlobal>
#include <cstdint>

class CTermCamera;

// One patrol page: layout, dwell time and an ordered list of cameras
// (entries 0 .. m_nCount-1, without gaps), stored as server id and channel
// and bound to the channels of the device tree by ResolveCameras. The file
// keeps kStoredEntries entries of a page, so a page holds no more.
class CVexoLoopPage : public CObject {
    DECLARE_SERIAL(CVexoLoopPage)

public:
    static constexpr int kEntries = 64;
    static constexpr int kStoredEntries = 16;
    static constexpr int kDefaultDwell = 30;
    static constexpr int kMinDwell = 5;
    static constexpr int kMaxDwell = 3600;
    // A stored page: object tag, layout, dwell, count and the entries.
    static constexpr qint64 kRecordBytes = 2 + 3 * 4 + kStoredEntries * 2 * 4;

    // No entries, dwell 30 s, layout VexoPageLayout::NewPageLayout().
    CVexoLoopPage();

    // Layout, dwell, count and the first kStoredEntries entries; a count
    // read above kStoredEntries is lowered to it, a negative one is damage.
    // A layout read becomes an offered one (VexoPageLayout::OfferedLayout),
    // a dwell outside kMinDwell-kMaxDwell the nearest of them.
    void Serialize(CArchive& ar) override;

    // Appends the camera (pointer, its server's id, its channel); false for
    // a null camera or a full page.
    bool AddCamera(CTermCamera* camera);
    bool IsFull() const { return m_nCount >= kStoredEntries; }
    // Removes entry index, moving the later entries down; false for an
    // index outside 0 .. m_nCount-1.
    bool RemoveCameraAt(int index);
    // An entry among the first m_nCount has both values.
    bool HasCamera(int serverId, int channel) const;
    // Binds the entries to the cameras of the device tree (g_pRecGroup);
    // an entry whose camera is missing or has no channel object is removed.
    void ResolveCameras();
    // Some entry names a camera that awaits its live object
    // (CVexoPage::AwaitsLiveObject): ResolveCameras would drop it for now only.
    bool AwaitsCameras() const;

    CTermCamera* m_pCameras[kEntries] = {}; // not stored
    int32_t m_nLayout;
    int32_t m_nDwell = kDefaultDwell;
    int32_t m_nCount = 0;
    int32_t m_nServerIds[kEntries] = {};
    int32_t m_nChannels[kEntries] = {};
};
