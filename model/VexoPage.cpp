/*
 * Stores which camera stands in each window of a preview page and ties the stored ids to the
 * cameras of the device tree. SetCamera keeps pointer, server id and channel of a window in step,
 * and clearing goes through it too. Binding and the check for awaited cameras use the same test
 * for a live object, so the check has to run before ResolveCameras clears the ids it reads.
 */
#include "model/VexoPage.h"

#include "common/Archive.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "model/TreeArchiveFormat.h"
#include "model/VexoPageLayout.h"

#include <algorithm>

IMPLEMENT_SERIAL(CVexoPage, 0)

CVexoPage::CVexoPage() : m_nLayout(VexoPageLayout::NewPageLayout())
{
    // Zero is not the mark for an empty window, so the ids need their own fill; AwaitsCameras
    // takes every id from 0 up as a stored camera.
    std::ranges::fill(m_nServerIds, -1);
}

void CVexoPage::Serialize(CArchive& ar)
{
    for (int window = 0; window < kWindows; ++window) {
        Transfer(ar, m_nServerIds[window]);
        Transfer(ar, m_nChannels[window]);
    }
    Transfer(ar, m_nLayout);
    Transfer(ar, m_nActiveCell);
    if (ar.IsLoading()) {
        m_nLayout = VexoPageLayout::OfferedLayout(m_nLayout);
        m_nActiveCell = std::clamp(m_nActiveCell, 0, kWindows - 1);
    }
}

int CVexoPage::ResolveCameras(int cellCount)
{
    int bound = 0;
    // The cell count is capped at the array size, so a larger view cannot lead past window 63.
    for (int window = 0; window < std::min(cellCount, kWindows); ++window) {
        CTermCamera* camera = g_pRecGroup ? g_pRecGroup->FindCamera(m_nServerIds[window], m_nChannels[window]) : nullptr;
        if (HasLiveObject(camera)) {
            m_pCameras[window] = camera;
            ++bound;
        } else {
            ClearWindow(window);
        }
    }
    return bound;
}

void CVexoPage::SetCamera(int window, CTermCamera* camera)
{
    m_pCameras[window] = camera;
    m_nServerIds[window] = camera && camera->m_pServer ? camera->m_pServer->m_nId : -1;
    m_nChannels[window] = camera ? camera->m_nChannel : 0;
}

bool CVexoPage::AwaitsCameras(int cellCount) const
{
    // Empty windows are skipped first, because AwaitsLiveObject answers true for any id while
    // there is no device tree.
    for (int window = 0; window < std::min(cellCount, kWindows); ++window)
        if (m_nServerIds[window] >= 0 && AwaitsLiveObject(m_nServerIds[window], m_nChannels[window]))
            return true;
    return false;
}

bool CVexoPage::HasLiveObject(const CTermCamera* camera)
{
    return camera && (camera->m_pChannel || camera->m_pStream);
}

bool CVexoPage::AwaitsLiveObject(int32_t serverId, int32_t channel)
{
    if (!g_pRecGroup)
        return true;
    const CTermCamera* camera = g_pRecGroup->FindCamera(serverId, channel);
    // A camera that is gone from the tree or disabled is not waited for, so dropping it does not
    // hold back a later save.
    if (!camera || camera->m_bDisabled || HasLiveObject(camera) || !camera->m_pServer)
        return false;
    const int kind = camera->m_pServer->m_nKind;
    return kind == CTermServer::kVideoServer || kind == CTermServer::kUrlStream;
}
