#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <optional>

class CTermCamera;

// The talk linkage page without its window: the alarm output a talk
// switches (0-3, 4 none) and after how many seconds it is reset.
struct CamTalkLinkForm {
    enum : int { kResetEdit = 1225 };
    static constexpr int kNoOutput = 4;
    static constexpr int kOutputRadios[] = {1224, 1130, 1131, 1132, 1133};

    static CamTalkLinkForm FromCamera(const CTermCamera& camera);
    // The reset time is a whole number of 0 or more seconds.
    std::optional<FIELD_ERROR> Check() const;
    void ApplyTo(CTermCamera& camera) const;

    int nOutput = kNoOutput;
    QString strReset;
};
