#pragma once

#include "config/CamAlarmFlagsForm.h"
#include "config/CamSetupPage.h"

#include <array>

class QCheckBox;
class QLineEdit;

// The snapshot page ("本地抓拍"): snapshots on motion and on the server's
// alarm inputs and alarm-box inputs.
class CDlgCamJpeg : public CCamSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 222;

    CDlgCamJpeg(CTermCamera& camera, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Commit(CTermCamera& camera) override;

private:
    APPLY_TO_ALL ApplyToAll() override;
    void Show();

    CamAlarmFlagsForm m_form;
    QCheckBox* m_motion = nullptr;
    std::array<QCheckBox*, 16> m_inputs{};
    std::array<QCheckBox*, 16> m_boxInputs{};
};
