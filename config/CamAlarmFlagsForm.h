#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <array>
#include <optional>

class CTermCamera;

// The alarm recording, snapshot and alarm e-mail pages without their
// windows: what the camera does for motion, video loss and cover and for
// each of its server's alarm inputs and alarm-box inputs. Only the first
// nEnabledInputs inputs of each group can be ticked; the others are stored
// as 0.
struct CamAlarmFlagsForm {
    enum class Use { Record, Snapshot, Mail };
    enum : int { kDelayEdit = 1213 };
    static constexpr int kInputs = 16;
    static constexpr int kMinDelay = 5;
    static constexpr int kMaxDelay = 120;

    // The server's alarm-input count, 16 when it is below 1.
    static int EnabledInputs(const CTermCamera& camera);
    static CamAlarmFlagsForm FromCamera(const CTermCamera& camera, Use use);
    // The recording delay must be a whole number of 5-120 seconds.
    std::optional<FIELD_ERROR> Check() const;
    // The page's fields into the camera; Check first.
    void ApplyTo(CTermCamera& camera) const;

    Use use = Use::Record;
    int nEnabledInputs = kInputs;
    bool bMotion = false;
    bool bLoss = false;  // mail only
    bool bCover = false; // mail only
    QString strDelay;    // recording only
    std::array<bool, kInputs> inputs{};
    std::array<bool, kInputs> boxInputs{};
};
