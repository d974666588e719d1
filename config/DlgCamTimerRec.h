#pragma once

#include "config/CamScheduleRows.h"
#include "config/CamSetupPage.h"
#include "config/ScheduleRowsView.h"

// The timed recording page ("定时录像"): the seven rows of the camera's
// recording week schedule. Hours run to 24 so that a row can end at
// midnight; "apply to all cameras" takes hours to 23 only.
class CDlgCamTimerRec : public CCamSetupPage {
    Q_OBJECT
public:
    static constexpr int kDialog = 185;
    enum : unsigned { kTimeFormatText = 527 };
    static constexpr SCHEDULE_RULES kRules{24, 2};
    static constexpr SCHEDULE_RULES kAllCamerasRules{23, 2};

    CDlgCamTimerRec(CTermCamera& camera, QWidget* parent = nullptr);

    std::optional<FIELD_ERROR> Check() override;
    void Commit(CTermCamera& camera) override;

private:
    APPLY_TO_ALL ApplyToAll() override;
    std::optional<FIELD_ERROR> CorrectShown(const SCHEDULE_RULES& rules);

    CScheduleRowsView m_view;
    CamScheduleRows m_rows;
};
