#pragma once

#include "model/CameraLinkEntry.h"
#include "model/TermCamera.h"

#include <vector>

// The linked recording page without its window: a working copy of the
// camera's 19 lists of cameras that record when an alarm kind fires, and
// the enable flag.
struct CamRecorderForm {
    static constexpr int kKinds = CTermCamera::kAlarmKinds;
    using List = std::vector<CAMERA_LINK_ENTRY>;

    static CamRecorderForm FromCamera(const CTermCamera& camera);

    // The kind's list holds that camera.
    bool Holds(int kind, const CTermCamera& camera) const;
    // Appends the cameras the kind does not hold yet.
    void Add(int kind, const std::vector<CTermCamera*>& cameras);
    // Removes the kind's entry of that server id and channel.
    void Remove(int kind, int serverId, int channel);
    void RemoveAll(int kind) { lists[kind].clear(); }
    // Every other kind gets a copy of the kind's list.
    void CopyToAllKinds(int kind);
    void RemoveAllKinds();
    void ApplyTo(CTermCamera& camera) const;

    bool bEnabled = false;
    List lists[kKinds];
};
