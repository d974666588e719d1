#pragma once

#include "config/CamLocalLinkForm.h"
#include "config/CamSetupPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The local linkage page ("本地联动"): which local alarm outputs each alarm
// of the camera switches, and the camera's address code for the control
// keyboard.
class CDlgCamLocalLink : public CCamSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 237;

    CDlgCamLocalLink(CTermCamera& camera, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Commit(CTermCamera& camera) override;

private:
    using OutputChecks = std::array<QCheckBox*, CamLocalLinkForm::kOutputs>;
    APPLY_TO_ALL ApplyToAll() override;
    OutputChecks AddOutputRow(int kind, int y, const QString& title);
    void ReadOutputs(const OutputChecks& checks, int kind);
    void ShowOutputs(const OutputChecks& checks, int kind);
    void OnInputChange(int item);

    CamLocalLinkForm m_form;
    QComboBox* m_input = nullptr;
    QLineEdit* m_address = nullptr;
    OutputChecks m_inputOutputs{};
    std::array<OutputChecks, 3> m_videoOutputs{};
};
