#pragma once

#include "config/CamScheduleRows.h"
#include "model/TermCamera.h"

#include <QStringList>

// A working copy of a camera's 19 per-alarm-kind week schedules (inputs
// 1-16, motion, video loss, video cover) with the rows of one kind shown
// for editing. Leaving a kind writes its rows back, corrected.
struct CamKindSchedules {
    using Schedule = SCHEDULE_ENTRY[kWeekScheduleEntries];

    // The kinds the list offers for a server with that many alarm inputs:
    // the inputs (all 16 when the count is below 1), then motion, video
    // loss and video cover. item -> kind.
    static int KindCount(int serverInputs);
    static int KindOfItem(int item, int serverInputs);
    // Texts of the list items.
    static QStringList KindTexts(int serverInputs);

    static CamKindSchedules FromCamera(const Schedule (&schedules)[CTermCamera::kAlarmKinds], const SCHEDULE_RULES& rules);

    // Writes the shown rows back (when a kind is shown), then shows kind.
    // True when the rows written needed a correction.
    bool ShowKind(int kind);
    // Corrects the shown rows into the shown kind's schedule (none shown:
    // nothing); true when they needed a correction.
    bool WriteShown();
    // The shown rows, corrected, into every kind's schedule.
    bool WriteShownToAllKinds();
    void ToCamera(Schedule (&schedules)[CTermCamera::kAlarmKinds]) const;

    SCHEDULE_RULES rules;
    Schedule schedules[CTermCamera::kAlarmKinds];
    int nShownKind = -1;
    CamScheduleRows shown;
};
