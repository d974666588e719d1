#pragma once

#include "config/CamAlarmFlagsForm.h"
#include "config/CamSetupPage.h"

#include <array>

class QCheckBox;
class QLineEdit;

// The alarm recording page ("报警录像"): recording on motion and on the
// server's alarm inputs and alarm-box inputs, and how long it lasts.
class CDlgCamAlarmRec : public CCamSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 186;

    CDlgCamAlarmRec(CTermCamera& camera, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Commit(CTermCamera& camera) override;

private:
    APPLY_TO_ALL ApplyToAll() override;
    void Show();

    CamAlarmFlagsForm m_form;
    QCheckBox* m_motion = nullptr;
    QLineEdit* m_delay = nullptr;
    std::array<QCheckBox*, 16> m_inputs{};
    std::array<QCheckBox*, 16> m_boxInputs{};
};
