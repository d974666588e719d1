#include "config/DlgCamAlarmRec.h"

#include "controls/DialogControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

CDlgCamAlarmRec::CDlgCamAlarmRec(CTermCamera& camera, QWidget* parent)
    : CCamSetupPage(kDialog, camera, parent),
      m_form(CamAlarmFlagsForm::FromCamera(camera, CamAlarmFlagsForm::Use::Record))
{
    using DialogControls::Add;
    m_motion = Add<QCheckBox>(this, 1205, QRect(16, 12, 160, 22), QStringLiteral("移动侦测录像"));
    Add<QLabel>(this, -1, QRect(200, 12, 90, 22), QStringLiteral("报警延迟时间:"));
    m_delay = Add<QLineEdit>(this, CamAlarmFlagsForm::kDelayEdit, QRect(292, 12, 50, 22));
    Add<QLabel>(this, -1, QRect(348, 12, 80, 22), QStringLiteral("(5-120秒)"));
    auto* inputs = Add<QGroupBox>(this, -1, QRect(8, 42, 540, 126), QStringLiteral("报警联动录像"));
    m_inputs = AddInputChecks(inputs, 1231, m_form.nEnabledInputs);
    auto* box = Add<QGroupBox>(this, -1, QRect(8, 174, 540, 126), QStringLiteral("外部报警联动录像"));
    m_boxInputs = AddInputChecks(box, 1214, m_form.nEnabledInputs);
    AddApplyAllButton(QRect(16, 310, 140, 26));
    Show();
}

void CDlgCamAlarmRec::Show()
{
    m_motion->setChecked(m_form.bMotion);
    m_delay->setText(m_form.strDelay);
    ShowChecks(m_inputs, m_form.inputs);
    ShowChecks(m_boxInputs, m_form.boxInputs);
}

std::optional<FIELD_ERROR> CDlgCamAlarmRec::Check()
{
    m_form.bMotion = m_motion->isChecked();
    m_form.strDelay = m_delay->text();
    ReadChecks(m_inputs, m_form.inputs);
    ReadChecks(m_boxInputs, m_form.boxInputs);
    return m_form.Check();
}

void CDlgCamAlarmRec::Commit(CTermCamera& camera) { m_form.ApplyTo(camera); }

CCamSetupPage::APPLY_TO_ALL CDlgCamAlarmRec::ApplyToAll()
{
    return {[form = m_form](CTermCamera& camera) { form.ApplyTo(camera); }, {}};
}
