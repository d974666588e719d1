#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <optional>

class CTermCamera;

// The matrix patrol entry dialog ("通道名称") without its window: the name,
// the matrix camera number and the interval of one entry of a camera's
// patrol list, new (index -1) or being edited.
struct MatrixNameForm {
    static constexpr int kCameraEdit = 1087;
    static constexpr int kNameEdit = 1088;
    static constexpr int kIntervalEdit = 1089;
    static constexpr int kMaxName = 255;
    static constexpr int kMaxCamera = 99999;
    static constexpr int kMinInterval = 1;
    static constexpr int kMaxInterval = 600;
    static constexpr unsigned kDuplicateText = 449; // "该通道已经存在"

    // The entry's values when the index lies in the camera's list, else the
    // first values (empty name, number 0, 5 s).
    static MatrixNameForm FromCamera(const CTermCamera* camera, int index);

    // A name of at most 255 characters, a whole camera number, an interval
    // of 1-600 s; the first field that fails.
    std::optional<FIELD_ERROR> Check() const;
    // Checks, then appends the entry (index -1) or overwrites the entry at
    // the index. Another entry with the same camera number is refused with
    // text 449 and nothing changes.
    std::optional<FIELD_ERROR> ApplyTo(CTermCamera& camera, int index) const;

    QString strName;
    QString strCamera = QStringLiteral("0");
    QString strInterval = QStringLiteral("5");
};
