/*
 * Adds a motion check box to the shared alarm flags page, set from m_form and copied back into it
 * by ReadOwnControls.
 */
#include "config/DlgCamJpeg.h"

#include "controls/DialogControls.h"

#include <QCheckBox>

CDlgCamJpeg::CDlgCamJpeg(CTermCamera& camera, QWidget* parent)
    : CCamAlarmFlagsPage({kDialog, CamAlarmFlagsForm::Use::Snapshot, 42, "报警联动抓拍", 1042, "外部报警联动抓拍", 1214},
                         camera, parent)
{
    m_motion = DialogControls::Add<QCheckBox>(this, 1205, QRect(16, 12, 160, 22), QStringLiteral("移动侦测抓拍"));
    m_motion->setChecked(m_form.bMotion);
}

void CDlgCamJpeg::ReadOwnControls() { m_form.bMotion = m_motion->isChecked(); }
