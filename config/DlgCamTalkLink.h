#pragma once

#include "config/CamSetupPage.h"
#include "config/CamTalkLinkForm.h"

#include <array>

class QLineEdit;
class QRadioButton;

// The talk linkage page ("对讲联动"): the alarm output a talk switches and
// when it is reset.
class CDlgCamTalkLink : public CCamSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 252;

    CDlgCamTalkLink(CTermCamera& camera, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Commit(CTermCamera& camera) override;

private:
    APPLY_TO_ALL ApplyToAll() override;

    CamTalkLinkForm m_form;
    std::array<QRadioButton*, 5> m_outputs{};
    QLineEdit* m_reset = nullptr;
};
