/*
 * Holds the cameras of one patrol page in three parallel arrays: pointer, server id and channel.
 * The ids and channels go through the archive; the pointers are found again from them by
 * ResolveCameras. Adding, removing and binding change the three arrays together and keep the used
 * entries packed at the front, which the loops up to m_nCount rely on.
 */
#include "model/VexoLoopPage.h"

#include "common/Archive.h"
#include "common/ArchiveException.h"
#include "model/RecGroup.h"
#include "model/TreeArchiveFormat.h"
#include "model/VexoPage.h"
#include "model/VexoPageLayout.h"

#include <algorithm>

IMPLEMENT_SERIAL(CVexoLoopPage, 0)

CVexoLoopPage::CVexoLoopPage() : m_nLayout(VexoPageLayout::NewPageLayout()) {}

void CVexoLoopPage::Serialize(CArchive& ar)
{
    Transfer(ar, m_nLayout);
    Transfer(ar, m_nDwell);
    if (ar.IsStoring()) {
        ar << std::min(m_nCount, int32_t(kStoredEntries));
    } else {
        ar >> m_nCount;
        if (m_nCount < 0)
            throw CArchiveException("negative patrol entry count");
        m_nCount = std::min(m_nCount, int32_t(kStoredEntries));
        m_nLayout = VexoPageLayout::OfferedLayout(m_nLayout);
        m_nDwell = std::clamp(m_nDwell, kMinDwell, kMaxDwell);
    }
    // All 16 pairs are transferred whatever the count, so a record has a fixed length: a page with
    // 3 cameras still stores 128 bytes of entries.
    for (int entry = 0; entry < kStoredEntries; ++entry) {
        Transfer(ar, m_nServerIds[entry]);
        Transfer(ar, m_nChannels[entry]);
    }
}

bool CVexoLoopPage::AddCamera(CTermCamera* camera)
{
    if (!camera || IsFull())
        return false;
    m_pCameras[m_nCount] = camera;
    m_nServerIds[m_nCount] = camera->m_pServer ? camera->m_pServer->m_nId : -1;
    m_nChannels[m_nCount] = camera->m_nChannel;
    ++m_nCount;
    return true;
}

bool CVexoLoopPage::RemoveCameraAt(int index)
{
    if (index < 0 || index >= m_nCount)
        return false;
    const auto shiftDown = [&](auto& entries) {
        // With four entries A B C D and index 1, the shift gives A C D and the fourth slot is
        // reset. The count must stay at its old value until all three arrays are shifted.
        std::shift_left(entries + index, entries + m_nCount, 1);
        entries[m_nCount - 1] = {};
    };
    shiftDown(m_pCameras);
    shiftDown(m_nServerIds);
    shiftDown(m_nChannels);
    --m_nCount;
    return true;
}

bool CVexoLoopPage::HasCamera(int serverId, int channel) const
{
    // Slots past the count may hold zeros, which would otherwise match server id 0 with channel 0.
    for (int entry = 0; entry < m_nCount; ++entry) {
        if (m_nServerIds[entry] == serverId && m_nChannels[entry] == channel)
            return true;
    }
    return false;
}

void CVexoLoopPage::ResolveCameras()
{
    for (int entry = 0; entry < m_nCount;) {
        CTermCamera* camera = g_pRecGroup ? g_pRecGroup->FindCamera(m_nServerIds[entry], m_nChannels[entry]) : nullptr;
        if (camera && camera->m_pChannel) {
            m_pCameras[entry++] = camera;
        } else {
            // The index does not advance here, because the removal moves the next entry into this
            // slot. Without a device tree this empties the page.
            RemoveCameraAt(entry);
        }
    }
}

bool CVexoLoopPage::AwaitsCameras() const
{
    for (int entry = 0; entry < m_nCount; ++entry)
        if (CVexoPage::AwaitsLiveObject(m_nServerIds[entry], m_nChannels[entry]))
            return true;
    return false;
}
