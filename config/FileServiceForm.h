#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <optional>

class CSysParam;

// The file service page without its window. The service lets nobody in
// while its login name is empty; enabling it so draws a warning.
struct FileServiceForm {
    enum : int { kEnableCheck = 1042, kPortEdit = 1091, kUserEdit = 1093, kPasswordEdit = 1094, kSpeedEdit = 1095 };
    static constexpr int kMaxText = 20;

    static FileServiceForm Load(const CSysParam& params);
    std::optional<FIELD_ERROR> Check() const;
    std::optional<FIELD_ERROR> ApplyTo(CSysParam& params, bool* changed = nullptr) const;
    // The warning to show when the values are stored, or empty.
    QString Warning() const;
    bool operator==(const FileServiceForm&) const = default;

    bool enabled = false;
    QString strPort;
    QString strUser;
    QString strPassword;
    QString strSpeed;
};
