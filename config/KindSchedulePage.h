#pragma once

#include "config/CamKindSchedules.h"
#include "config/CamSetupPage.h"
#include "config/ScheduleRowsView.h"

class QComboBox;

// A page that edits one week schedule per alarm kind of the camera: a kind
// list, the seven rows of the kind shown and "应用到所有报警类型". Rows whose
// times need a correction are shown corrected with text 527.
class CKindSchedulePage : public CCamSetupPage {
    Q_OBJECT
public:
    enum : int { kKindCombo = 1178, kAllKindsButton = 1220 };
    enum : unsigned { kTimeFormatText = 527 };

    // The camera's schedules the page edits and the rules of its times.
    CKindSchedulePage(int dialog, CTermCamera& camera, CamKindSchedules::Schedule (CTermCamera::*schedules)[CTermCamera::kAlarmKinds],
                      const SCHEDULE_RULES& rules, int firstDayCombo, QWidget* parent);

    // The shown rows go into their kind's schedule; corrected rows refuse.
    std::optional<FIELD_ERROR> Check() override;
    void Commit(CTermCamera& camera) override;

    const CamKindSchedules& Schedules() const { return m_form; }

protected:
    void OnKindChange(int item);
    void OnApplyToAllKinds();
    // A message when corrected; the error to refuse with, if any.
    std::optional<FIELD_ERROR> Report(bool corrected);

    CamKindSchedules::Schedule (CTermCamera::*m_field)[CTermCamera::kAlarmKinds];
    CamKindSchedules m_form;
    int m_inputs;
    QComboBox* m_kind = nullptr;
    CScheduleRowsView m_view;
};
