#include "config/DlgCamJpeg.h"

#include "controls/DialogControls.h"

#include <QCheckBox>
#include <QGroupBox>

CDlgCamJpeg::CDlgCamJpeg(CTermCamera& camera, QWidget* parent)
    : CCamSetupPage(kDialog, camera, parent),
      m_form(CamAlarmFlagsForm::FromCamera(camera, CamAlarmFlagsForm::Use::Snapshot))
{
    using DialogControls::Add;
    m_motion = Add<QCheckBox>(this, 1205, QRect(16, 12, 160, 22), QStringLiteral("移动侦测抓拍"));
    auto* inputs = Add<QGroupBox>(this, -1, QRect(8, 42, 540, 126), QStringLiteral("报警联动抓拍"));
    m_inputs = AddInputChecks(inputs, 1042, m_form.nEnabledInputs);
    auto* box = Add<QGroupBox>(this, -1, QRect(8, 174, 540, 126), QStringLiteral("外部报警联动抓拍"));
    m_boxInputs = AddInputChecks(box, 1214, m_form.nEnabledInputs);
    AddApplyAllButton(QRect(16, 310, 140, 26));
    Show();
}

void CDlgCamJpeg::Show()
{
    m_motion->setChecked(m_form.bMotion);
    ShowChecks(m_inputs, m_form.inputs);
    ShowChecks(m_boxInputs, m_form.boxInputs);
}

std::optional<FIELD_ERROR> CDlgCamJpeg::Check()
{
    m_form.bMotion = m_motion->isChecked();
    ReadChecks(m_inputs, m_form.inputs);
    ReadChecks(m_boxInputs, m_form.boxInputs);
    return m_form.Check();
}

void CDlgCamJpeg::Commit(CTermCamera& camera) { m_form.ApplyTo(camera); }

CCamSetupPage::APPLY_TO_ALL CDlgCamJpeg::ApplyToAll()
{
    return {[form = m_form](CTermCamera& camera) { form.ApplyTo(camera); }, {}};
}
