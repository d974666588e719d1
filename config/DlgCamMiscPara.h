#pragma once

#include "config/CamMiscParaForm.h"
#include "config/CamSetupPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The channel options page ("通道其它设置"): stream smoothness, decoding,
// switching, motion alarm mode, timed snapshots and picture options; the
// live channel takes the new settings at once.
class CDlgCamMiscPara : public CCamSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 198;

    CDlgCamMiscPara(CTermCamera& camera, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Commit(CTermCamera& camera) override;
    // Forward and play smoothness, decoding quality, motion alarm mode,
    // anti-tearing and sharpening, in that order, into the live channel.
    void AfterCommit(CTermCamera& camera) override;
    static void ApplyToChannel(CTermCamera& camera);

private:
    APPLY_TO_ALL ApplyToAll() override;
    QComboBox* AddCombo(int control, const QRect& at, const QStringList& items, int index);
    void ReadControls();
    void UpdateEnabling();

    CamMiscParaForm m_form;
    QComboBox* m_playSmooth = nullptr;
    QComboBox* m_forwardSmooth = nullptr;
    QComboBox* m_quality = nullptr;
    QComboBox* m_switch = nullptr;
    QLabel* m_switchText = nullptr;
    QComboBox* m_stream = nullptr;
    QComboBox* m_motionMode = nullptr;
    QLineEdit* m_nobody = nullptr;
    QCheckBox* m_timedSnap = nullptr;
    QLineEdit* m_snapInterval = nullptr;
    QCheckBox* m_sharpen = nullptr;
    QLineEdit* m_strength = nullptr;
    QCheckBox* m_inputTied = nullptr;
    QCheckBox* m_preview = nullptr;
    QCheckBox* m_antiTear = nullptr;
};
