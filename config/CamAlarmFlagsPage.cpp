/*
 * Shows and reads the alarm-input checkboxes shared by the alarm pages. The constructor loads
 * m_form from the camera and ticks the boxes from it; Check reads the controls back into m_form
 * before testing it, and Commit and ApplyToAll use m_form as it stands. Edits to the boxes
 * therefore reach a camera only after Check has run.
 */
#include "config/CamAlarmFlagsPage.h"

#include "controls/DialogControls.h"

#include <QCheckBox>
#include <QGroupBox>

CCamAlarmFlagsPage::CCamAlarmFlagsPage(const LAYOUT& layout, CTermCamera& camera, QWidget* parent)
    : CCamSetupPage(layout.nDialog, camera, parent), m_form(CamAlarmFlagsForm::FromCamera(camera, layout.use))
{
    using DialogControls::Add;
    auto* inputs = Add<QGroupBox>(this, -1, QRect(8, layout.nTop, 540, 126), QString::fromUtf8(layout.inputsTitle));
    m_inputs = AddInputChecks(inputs, layout.nFirstInput, m_form.nEnabledInputs);
    auto* box = Add<QGroupBox>(this, -1, QRect(8, layout.nTop + 132, 540, 126), QString::fromUtf8(layout.boxTitle));
    m_boxInputs = AddInputChecks(box, layout.nFirstBoxInput, m_form.nEnabledInputs);
    AddApplyAllButton(QRect(16, layout.nTop + 268, 140, 26));
    ShowChecks(m_inputs, m_form.inputs);
    ShowChecks(m_boxInputs, m_form.boxInputs);
}

std::optional<FIELD_ERROR> CCamAlarmFlagsPage::Check()
{
    ReadOwnControls();
    ReadChecks(m_inputs, m_form.inputs);
    ReadChecks(m_boxInputs, m_form.boxInputs);
    return m_form.Check();
}

void CCamAlarmFlagsPage::Commit(CTermCamera& camera) { m_form.ApplyTo(camera); }

CCamSetupPage::APPLY_TO_ALL CCamAlarmFlagsPage::ApplyToAll()
{
    // The lambda holds its own copy of the form, so later edits to the page, or its destruction,
    // do not affect it.
    return {[form = m_form](CTermCamera& camera) { form.ApplyTo(camera); }, {}};
}

std::array<QCheckBox*, 16> CCamAlarmFlagsPage::AddInputChecks(QWidget* group, int firstControl, int enabled)
{
    std::array<QCheckBox*, 16> checks{};
    for (int i = 0; i < int(checks.size()); ++i) {
        // Four columns, 130 apart, and four rows, 24 apart: i = 5 lands in column 1, row 1, at
        // (142, 48).
        const QRect at(12 + (i % 4) * 130, 24 + (i / 4) * 24, 120, 22);
        checks[i] = DialogControls::Add<QCheckBox>(group, firstControl + i, at, QStringLiteral("报警探头%1").arg(i + 1));
        // Disabled boxes start unticked, since FromCamera leaves their values false.
        checks[i]->setEnabled(i < enabled);
    }
    return checks;
}

void CCamAlarmFlagsPage::ShowChecks(const std::array<QCheckBox*, 16>& checks, const std::array<bool, 16>& values)
{
    for (size_t i = 0; i < checks.size(); ++i)
        checks[i]->setChecked(values[i]);
}

void CCamAlarmFlagsPage::ReadChecks(const std::array<QCheckBox*, 16>& checks, std::array<bool, 16>& values)
{
    for (size_t i = 0; i < checks.size(); ++i)
        values[i] = checks[i]->isChecked();
}
