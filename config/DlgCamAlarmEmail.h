#pragma once

#include "config/CamAlarmFlagsForm.h"
#include "config/CamSetupPage.h"

#include <array>

class QCheckBox;
class QLineEdit;

// The alarm e-mail page ("邮件报警"): which alarms of the camera send an
// e-mail.
class CDlgCamAlarmEmail : public CCamSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 262;

    CDlgCamAlarmEmail(CTermCamera& camera, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Commit(CTermCamera& camera) override;

private:
    APPLY_TO_ALL ApplyToAll() override;
    void Show();

    CamAlarmFlagsForm m_form;
    QCheckBox* m_loss = nullptr;
    QCheckBox* m_motion = nullptr;
    QCheckBox* m_cover = nullptr;
    std::array<QCheckBox*, 16> m_inputs{};
    std::array<QCheckBox*, 16> m_boxInputs{};
};
