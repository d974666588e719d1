#include "config/DlgCamAlarmEmail.h"

#include "controls/DialogControls.h"

#include <QCheckBox>
#include <QGroupBox>

CDlgCamAlarmEmail::CDlgCamAlarmEmail(CTermCamera& camera, QWidget* parent)
    : CCamSetupPage(kDialog, camera, parent),
      m_form(CamAlarmFlagsForm::FromCamera(camera, CamAlarmFlagsForm::Use::Mail))
{
    using DialogControls::Add;
    auto* video = Add<QGroupBox>(this, -1, QRect(8, 8, 540, 54), QStringLiteral("当该通道发生以下报警时发送邮件"));
    m_loss = Add<QCheckBox>(video, 1116, QRect(12, 24, 120, 22), QStringLiteral("视频丢失"));
    m_motion = Add<QCheckBox>(video, 1043, QRect(142, 24, 120, 22), QStringLiteral("视频移动"));
    m_cover = Add<QCheckBox>(video, 1046, QRect(272, 24, 120, 22), QStringLiteral("视频遮挡"));
    auto* inputs = Add<QGroupBox>(this, -1, QRect(8, 68, 540, 126), QStringLiteral("探头报警"));
    m_inputs = AddInputChecks(inputs, 1300, m_form.nEnabledInputs);
    auto* box = Add<QGroupBox>(this, -1, QRect(8, 200, 540, 126), QStringLiteral("外部报警联动录像"));
    m_boxInputs = AddInputChecks(box, 1214, m_form.nEnabledInputs);
    AddApplyAllButton(QRect(16, 336, 140, 26));
    Show();
}

void CDlgCamAlarmEmail::Show()
{
    m_loss->setChecked(m_form.bLoss);
    m_motion->setChecked(m_form.bMotion);
    m_cover->setChecked(m_form.bCover);
    ShowChecks(m_inputs, m_form.inputs);
    ShowChecks(m_boxInputs, m_form.boxInputs);
}

std::optional<FIELD_ERROR> CDlgCamAlarmEmail::Check()
{
    m_form.bLoss = m_loss->isChecked();
    m_form.bMotion = m_motion->isChecked();
    m_form.bCover = m_cover->isChecked();
    ReadChecks(m_inputs, m_form.inputs);
    ReadChecks(m_boxInputs, m_form.boxInputs);
    return m_form.Check();
}

void CDlgCamAlarmEmail::Commit(CTermCamera& camera) { m_form.ApplyTo(camera); }

CCamSetupPage::APPLY_TO_ALL CDlgCamAlarmEmail::ApplyToAll()
{
    return {[form = m_form](CTermCamera& camera) { form.ApplyTo(camera); }, {}};
}
