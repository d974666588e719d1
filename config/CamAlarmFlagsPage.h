#pragma once

#include "config/CamAlarmFlagsForm.h"
#include "config/CamSetupPage.h"

#include <array>

class QCheckBox;

// A page of what the camera does on its alarms (recording, snapshot,
// e-mail): the page's own controls at the top, then the server's sixteen
// alarm inputs and sixteen alarm-box inputs, of which only the server's
// inputs can be ticked, and "应用到所有摄像机".
class CCamAlarmFlagsPage : public CCamSetupPage {
    Q_OBJECT
public:
    struct LAYOUT {
        int nDialog;
        CamAlarmFlagsForm::Use use;
        int nTop; // where the input groups start
        const char* inputsTitle;
        int nFirstInput;
        const char* boxTitle;
        int nFirstBoxInput;
    };

    CCamAlarmFlagsPage(const LAYOUT& layout, CTermCamera& camera, QWidget* parent);

    std::optional<FIELD_ERROR> Check() override;
    void Commit(CTermCamera& camera) override;

protected:
    // The page's own controls into the form.
    virtual void ReadOwnControls() = 0;

    CamAlarmFlagsForm m_form;

private:
    APPLY_TO_ALL ApplyToAll() override;
    // Sixteen input boxes "报警探头1".."报警探头16" numbered from firstControl in
    // a group; those past enabled are disabled.
    static std::array<QCheckBox*, 16> AddInputChecks(QWidget* group, int firstControl, int enabled);
    static void ShowChecks(const std::array<QCheckBox*, 16>& checks, const std::array<bool, 16>& values);
    static void ReadChecks(const std::array<QCheckBox*, 16>& checks, std::array<bool, 16>& values);

    std::array<QCheckBox*, 16> m_inputs{};
    std::array<QCheckBox*, 16> m_boxInputs{};
};
