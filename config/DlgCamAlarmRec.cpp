/*
 * Adds a motion box and a delay field to the shared alarm flags page, both filled from m_form once
 * the base is built.
 */
#include "config/DlgCamAlarmRec.h"

#include "controls/DialogControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

CDlgCamAlarmRec::CDlgCamAlarmRec(CTermCamera& camera, QWidget* parent)
    : CCamAlarmFlagsPage({kDialog, CamAlarmFlagsForm::Use::Record, 42, "报警联动录像", 1231, "外部报警联动录像", 1214},
                         camera, parent)
{
    using DialogControls::Add;
    m_motion = Add<QCheckBox>(this, 1205, QRect(16, 12, 160, 22), QStringLiteral("移动侦测录像"));
    m_motion->setChecked(m_form.bMotion);
    Add<QLabel>(this, -1, QRect(200, 12, 90, 22), QStringLiteral("报警延迟时间:"));
    m_delay = Add<QLineEdit>(this, CamAlarmFlagsForm::kDelayEdit, QRect(292, 12, 50, 22), m_form.strDelay);
    Add<QLabel>(this, -1, QRect(348, 12, 80, 22), QStringLiteral("(5-120秒)"));
}

void CDlgCamAlarmRec::ReadOwnControls()
{
    m_form.bMotion = m_motion->isChecked();
    // The delay is taken as typed; the range in the label is not enforced at this point.
    m_form.strDelay = m_delay->text();
}
