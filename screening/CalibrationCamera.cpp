/*
 * Resolves a tree selection to one camera, then optionally swaps it for a thermal one on the same
 * server. Both steps fall back and do not fail: Choose to the tree's first server, ThermalOf to
 * the camera it was given. A result may therefore be null or not thermal.
 */
#include "screening/CalibrationCamera.h"

#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"

namespace {
CTermCamera* LastCameraOf(const CTermServer* server) { return server ? server->GetLastCamera() : nullptr; }

CTermCamera* SelectedCamera(const TREE_SELECTION& selection)
{
    // Only the pointer belonging to the level is read; the others may hold anything.
    switch (selection.level) {
    case TREE_SELECTION::kGroup:
        return selection.group ? LastCameraOf(selection.group->GetFirstServer()) : nullptr;
    case TREE_SELECTION::kServer:
        return LastCameraOf(selection.server);
    case TREE_SELECTION::kCamera:
        return selection.camera;
    case TREE_SELECTION::kNone:
        break;
    }
    return nullptr;
}
} // namespace

CTermCamera* CCalibrationCamera::Choose(const CRecGroup* tree, const TREE_SELECTION& selection)
{
    if (!tree)
        return nullptr;
    if (CTermCamera* camera = SelectedCamera(selection))
        return camera;
    return LastCameraOf(tree->GetFirstServer());
}

CTermCamera* CCalibrationCamera::ThermalOf(CTermCamera* camera, const ThermalTest& isThermal)
{
    if (!camera || isThermal(*camera) || !camera->m_pServer)
        return camera;
    for (const int channel : {0, 1}) {
        CTermCamera* candidate = camera->m_pServer->FindCamera(channel);
        // The given camera has already failed the test, so it is not asked again.
        if (candidate && candidate != camera && isThermal(*candidate))
            return candidate;
    }
    return camera;
}
