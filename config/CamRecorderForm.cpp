/*
 * Edits a copy of one camera's link-record lists: FromCamera fills it, the editing calls change
 * only the copy, and ApplyTo overwrites the camera's flag and lists with it. A kind is used
 * directly as an index into the lists, so it must lie in 0 to kKinds - 1.
 */
#include "config/CamRecorderForm.h"

#include "model/TermServer.h"

#include <algorithm>

CamRecorderForm CamRecorderForm::FromCamera(const CTermCamera& camera)
{
    CamRecorderForm form;
    form.bEnabled = camera.m_bLinkRecord != 0;
    std::copy(std::begin(camera.m_linkRecord), std::end(camera.m_linkRecord), std::begin(form.lists));
    return form;
}

bool CamRecorderForm::Holds(int kind, const CTermCamera& camera) const
{
    return std::any_of(lists[kind].begin(), lists[kind].end(),
                       [&](const CAMERA_LINK_ENTRY& entry) { return entry.pCamera == &camera; });
}

void CamRecorderForm::Add(int kind, const std::vector<CTermCamera*>& cameras)
{
    for (CTermCamera* camera : cameras) {
        // Holds runs again after each append, so a camera given twice in one call is added once. A
        // camera without a server is skipped because the entry needs the server's id.
        if (camera && camera->m_pServer && !Holds(kind, *camera))
            lists[kind].push_back({camera->m_pServer->m_nId, camera->m_nChannel, camera});
    }
}

void CamRecorderForm::Remove(int kind, int serverId, int channel)
{
    std::erase_if(lists[kind], [&](const CAMERA_LINK_ENTRY& entry) {
        return entry.nServerId == serverId && entry.nChannel == channel;
    });
}

void CamRecorderForm::CopyToAllKinds(int kind)
{
    for (int other = 0; other < kKinds; ++other) {
        if (other != kind)
            lists[other] = lists[kind];
    }
}

void CamRecorderForm::RemoveAllKinds()
{
    for (List& list : lists)
        list.clear();
}

void CamRecorderForm::ApplyTo(CTermCamera& camera) const
{
    camera.m_bLinkRecord = bEnabled;
    std::copy(std::begin(lists), std::end(lists), std::begin(camera.m_linkRecord));
}
