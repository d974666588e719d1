#pragma once

#include "config/CamDescForm.h"
#include "config/CamSetupPage.h"

class QPlainTextEdit;

// The description page ("摄像机描述"): a free text of at most 500 bytes.
class CDlgCamDesc : public CCamSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 235;

    CDlgCamDesc(CTermCamera& camera, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Commit(CTermCamera& camera) override;

private:
    APPLY_TO_ALL ApplyToAll() override;
    // Cuts what was typed past 500 bytes.
    void LimitText();

    CamDescForm m_form;
    QPlainTextEdit* m_text = nullptr;
};
