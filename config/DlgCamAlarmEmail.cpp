/*
 * Adds three check boxes for video alarms to the shared alarm flags page. The base constructor
 * runs first, so m_form is already there to set the boxes from.
 */
#include "config/DlgCamAlarmEmail.h"

#include "controls/DialogControls.h"

#include <QCheckBox>
#include <QGroupBox>

CDlgCamAlarmEmail::CDlgCamAlarmEmail(CTermCamera& camera, QWidget* parent)
    : CCamAlarmFlagsPage({kDialog, CamAlarmFlagsForm::Use::Mail, 68, "探头报警", 1300, "外部报警联动录像", 1214}, camera,
                         parent)
{
    using DialogControls::Add;
    auto* video = Add<QGroupBox>(this, -1, QRect(8, 8, 540, 54), QStringLiteral("当该通道发生以下报警时发送邮件"));
    m_loss = Add<QCheckBox>(video, 1116, QRect(12, 24, 120, 22), QStringLiteral("视频丢失"));
    m_motion = Add<QCheckBox>(video, 1043, QRect(142, 24, 120, 22), QStringLiteral("视频移动"));
    m_cover = Add<QCheckBox>(video, 1046, QRect(272, 24, 120, 22), QStringLiteral("视频遮挡"));
    m_loss->setChecked(m_form.bLoss);
    m_motion->setChecked(m_form.bMotion);
    m_cover->setChecked(m_form.bCover);
}

// Copies the boxes back into m_form, the reverse of the constructor; until this runs, a click
// changes only the box.
void CDlgCamAlarmEmail::ReadOwnControls()
{
    m_form.bLoss = m_loss->isChecked();
    m_form.bMotion = m_motion->isChecked();
    m_form.bCover = m_cover->isChecked();
}
