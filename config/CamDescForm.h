#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <optional>

class CTermCamera;

// The description page without its window.
struct CamDescForm {
    enum : int { kTextEdit = 1087 };
    static constexpr int kMaxBytes = 500;

    static CamDescForm FromCamera(const CTermCamera& camera);
    // At most 500 bytes in the system code page.
    std::optional<FIELD_ERROR> Check() const;
    void ApplyTo(CTermCamera& camera) const;

    QString strText;
};
