#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <optional>

class CTermCamera;

// The channel options page without its window: stream smoothness,
// decoding, switching, motion alarm mode, timed snapshots and picture
// options. A smoothness combo left on -1 keeps a stored value that the list
// does not hold.
struct CamMiscParaForm {
    enum : int {
        kPlaySmoothCombo = 1116, kForwardSmoothCombo = 1179, kQualityCombo = 1117, kSwitchCombo = 1119,
        kSwitchText = 1154, kStreamCombo = 1317, kMotionModeCombo = 1118, kNobodyEdit = 1087,
        kTimedSnapCheck = 1043, kSnapIntervalEdit = 1088, kSharpenCheck = 1326, kStrengthEdit = 1327,
        kInputTiedCheck = 1042, kPreviewCheck = 1044, kAntiTearCheck = 1045,
    };
    enum : unsigned { kSnapIntervalText = 376 };
    static constexpr int kSmoothValues[] = {0, 5, 10, 20, 50, 100};
    static constexpr int kMaxNobody = 10000;
    static constexpr int kMaxStrength = 9;

    // The first item of that value, -1 when the list lacks it.
    static int SmoothIndex(int value);
    // Texts of the combos.
    static QStringList SmoothTexts();
    static QStringList QualityTexts();
    static QStringList SwitchTexts();
    static QStringList StreamTexts();
    static QStringList MotionModeTexts();
    // What a switching mode does, empty for an unknown one.
    static QString SwitchExplanation(int mode);

    static CamMiscParaForm FromCamera(const CTermCamera& camera);
    // Numbers whole and in range; with timed snapshots on, an interval of
    // at least 1 second (text 376).
    std::optional<FIELD_ERROR> Check() const;
    // Every field into the camera; Check first.
    void ApplyTo(CTermCamera& camera) const;

    int playSmooth = 0;    // index, -1: keep
    int forwardSmooth = 0; // index, -1: keep
    int quality = 0;
    int switchMode = 0;
    int stream = 0;
    int motionMode = 0;
    QString strNobody;
    bool bTimedSnap = false;
    QString strSnapInterval;
    bool bSharpen = false;
    QString strStrength;
    bool bInputTied = false;
    bool bPreview = true;
    bool bAntiTear = false;
};
