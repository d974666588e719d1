#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <optional>

class CTermCamera;

// The matrix page without its window: the camera's monitor and network
// numbers on the video matrix and the PTZ protocol file of its channel.
struct CamMatrixForm {
    enum : int { kMonitorEdit = 1087, kNetEdit = 1088, kFileEdit = 1018, kProtocolNameEdit = 1089 };
    static constexpr int kMaxNumber = 255;
    static constexpr int kMaxPath = 255;

    static CamMatrixForm FromCamera(const CTermCamera& camera);
    // Numbers 0-255, a file name of at most 255 characters.
    std::optional<FIELD_ERROR> Check() const;
    // The numbers and the path into the camera; Check first.
    void ApplyTo(CTermCamera& camera) const;
    // The file differs from the camera's and is to be loaded into its channel.
    bool FileChanged(const CTermCamera& camera) const;

    QString strMonitor;
    QString strNet;
    QString strFile;
};
