#pragma once

#include "controls/DialogField.h"
#include "model/TermCamera.h"

#include <QString>
#include <optional>

// The local linkage page without its window: a working copy of which local
// alarm outputs each alarm kind of the camera switches, the input whose
// outputs are shown, and the camera's address code for the control
// keyboard.
struct CamLocalLinkForm {
    enum : int { kInputCombo = 1296, kAddressEdit = 1177 };
    static constexpr int kOutputs = CTermCamera::kLocalOutputs;
    static constexpr int kMaxAddress = 255;

    static int FirstOutputCheck(int kind); // motion, loss, cover: 1074, 1082, 1090; inputs: 1297

    static CamLocalLinkForm FromCamera(const CTermCamera& camera);
    // The address code is a whole number of 0-255.
    std::optional<FIELD_ERROR> Check() const;
    // Every output flag and the address code into the camera; Check first.
    void ApplyTo(CTermCamera& camera) const;
    // What "apply to all cameras" gives another camera: every output flag;
    // its own address code stays.
    void ApplyOutputsTo(CTermCamera& camera) const;

    int32_t outputs[CTermCamera::kAlarmKinds][kOutputs] = {};
    int nShownInput = 0;
    QString strAddress;
};
