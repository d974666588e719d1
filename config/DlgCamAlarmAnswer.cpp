/*
 * Edits the camera's m_alarmSched through the schedule page it derives from, and can write the
 * same schedule to other cameras.
 */
#include "config/DlgCamAlarmAnswer.h"

CDlgCamAlarmAnswer::CDlgCamAlarmAnswer(CTermCamera& camera, QWidget* parent)
    : CKindSchedulePage(kDialog, camera, &CTermCamera::m_alarmSched, kRules, 1255, parent)
{
    AddApplyAllButton(QRect(400, 12, 140, 26));
}

CCamSetupPage::APPLY_TO_ALL CDlgCamAlarmAnswer::ApplyToAll()
{
    return {[form = m_form](CTermCamera& camera) { form.ToCamera(camera.m_alarmSched); }, {}};
}
