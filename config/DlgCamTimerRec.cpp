#include "config/DlgCamTimerRec.h"

#include "common/Lang.h"
#include "model/TermCamera.h"

CDlgCamTimerRec::CDlgCamTimerRec(CTermCamera& camera, QWidget* parent)
    : CCamSetupPage(kDialog, camera, parent), m_view(this, {4012, 4019, 4026, 4033, 4040}, QPoint(16, 16)),
      m_rows(CamScheduleRows::FromTimer(camera.m_timerRec))
{
    m_view.Show(m_rows);
    AddApplyAllButton(QRect(16, 226, 140, 26));
}

std::optional<FIELD_ERROR> CDlgCamTimerRec::CorrectShown(const SCHEDULE_RULES& rules)
{
    m_rows = m_view.Read();
    const bool corrected = m_rows.Correct(rules);
    m_view.Show(m_rows);
    if (corrected)
        return FIELD_ERROR{4019, GetLangString(kTimeFormatText)};
    return std::nullopt;
}

std::optional<FIELD_ERROR> CDlgCamTimerRec::Check() { return CorrectShown(kRules); }

void CDlgCamTimerRec::Commit(CTermCamera& camera) { m_rows.ToTimer(camera.m_timerRec, kRules); }

CCamSetupPage::APPLY_TO_ALL CDlgCamTimerRec::ApplyToAll()
{
    // The rows are good for OK; every camera gets them only when they also
    // hold to 23 hours, else they are shown corrected and nothing is copied.
    if (const std::optional<FIELD_ERROR> error = CorrectShown(kAllCamerasRules)) {
        m_showMessage(error->strMessage);
        return {};
    }
    const CamScheduleRows rows = m_rows;
    return {[rows](CTermCamera& camera) { rows.ToTimer(camera.m_timerRec, kAllCamerasRules); }, {}};
}
