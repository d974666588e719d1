#pragma once

#include "model/ScheduleEntry.h"
#include "model/TermCamera.h"

#include <QString>
#include <array>

// One week schedule as its seven rows show it: the day code and the four
// times as typed.
struct SCHEDULE_ROW_TEXT {
    int nDayCode = SCHEDULE_ENTRY::kOff;
    QString strStartHour;
    QString strStartMinute;
    QString strEndHour;
    QString strEndMinute;
};

// How typed times are read and corrected: the highest hour (24 lets a row
// end at midnight) and how many leading characters count (0: the whole
// text).
struct SCHEDULE_RULES {
    int nMaxHour = 23;
    int nReadChars = 0;
};

struct CamScheduleRows {
    static constexpr int kRows = kWeekScheduleEntries;
    static constexpr int kDayCodes = 11;

    static CamScheduleRows FromEntries(const SCHEDULE_ENTRY (&entries)[kRows]);
    static CamScheduleRows FromTimer(const CTermCamera::TIMER_RECORD_ENTRY (&entries)[kRows]);
    // A number from its leading digits (none: 0), reading at most
    // rules.nReadChars characters.
    static int ReadNumber(const QString& text, const SCHEDULE_RULES& rules);

    // Reads every row by the rules and puts it right: an hour or minute out
    // of range becomes 0; a row that ends before it starts gets its start
    // moved to its end (hour, then minute), so no row is ever inverted. The
    // texts then show the values as two digits. True when anything had to
    // be changed.
    bool Correct(const SCHEDULE_RULES& rules);
    // The rows' values; Correct first.
    void ToEntries(SCHEDULE_ENTRY (&entries)[kRows], const SCHEDULE_RULES& rules) const;
    void ToTimer(CTermCamera::TIMER_RECORD_ENTRY (&entries)[kRows], const SCHEDULE_RULES& rules) const;

    std::array<SCHEDULE_ROW_TEXT, kRows> rows;
};
