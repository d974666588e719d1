/*
 * Turns stored schedule entries into rows of editable text and back. FromEntries and FromTimer
 * fill the texts, Correct parses them, repairs the values and rewrites the texts, and ToEntries or
 * ToTimer parse the texts once more into storage. Correct and the write that follows must get the
 * same rules, since both read through ReadNumber.
 */
#include "config/CamScheduleRows.h"

namespace {
constexpr int kLastMinute = 59;

QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

SCHEDULE_ROW_TEXT RowText(int dayCode, int startHour, int startMinute, int endHour, int endMinute)
{
    return {dayCode, TwoDigits(startHour), TwoDigits(startMinute), TwoDigits(endHour), TwoDigits(endMinute)};
}

// An out-of-range value becomes 0; true when it was out of range.
bool Clamp(int& value, int max)
{
    if (value >= 0 && value <= max)
        return false;
    value = 0;
    return true;
}
} // namespace

CamScheduleRows CamScheduleRows::FromEntries(const SCHEDULE_ENTRY (&entries)[kRows])
{
    CamScheduleRows form;
    for (int i = 0; i < kRows; ++i) {
        const SCHEDULE_ENTRY& e = entries[i];
        form.rows[i] = RowText(e.byDayCode, e.byStartHour, e.byStartMinute, e.byEndHour, e.byEndMinute);
    }
    return form;
}

CamScheduleRows CamScheduleRows::FromTimer(const CTermCamera::TIMER_RECORD_ENTRY (&entries)[kRows])
{
    CamScheduleRows form;
    for (int i = 0; i < kRows; ++i) {
        const CTermCamera::TIMER_RECORD_ENTRY& e = entries[i];
        form.rows[i] = RowText(e.nDayCode, e.nStartHour, e.nStartMinute, e.nEndHour, e.nEndMinute);
    }
    return form;
}

int CamScheduleRows::ReadNumber(const QString& text, const SCHEDULE_RULES& rules)
{
    // The cut comes before the trim, so leading blanks use up the limit: with nReadChars 2, " 12"
    // is cut to " 1" and reads as 1.
    const QString read = (rules.nReadChars > 0 ? text.left(rules.nReadChars) : text).trimmed();
    int value = 0;
    for (const QChar c : read) {
        // Stopping once the value passes 100000 keeps it at 1000009 or less, so a long string of
        // digits cannot overflow int. A minus sign is not a digit, so "-5" reads as 0.
        if (!c.isDigit() || value > 100000)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

bool CamScheduleRows::Correct(const SCHEDULE_RULES& rules)
{
    bool corrected = false;
    for (SCHEDULE_ROW_TEXT& row : rows) {
        int startHour = ReadNumber(row.strStartHour, rules);
        int startMinute = ReadNumber(row.strStartMinute, rules);
        int endHour = ReadNumber(row.strEndHour, rules);
        int endMinute = ReadNumber(row.strEndMinute, rules);
        corrected |= Clamp(startHour, rules.nMaxHour);
        corrected |= Clamp(endHour, rules.nMaxHour);
        corrected |= Clamp(startMinute, kLastMinute);
        corrected |= Clamp(endMinute, kLastMinute);
        // Both ends are in range by now. The hour step must come before the minute step, which
        // compares minutes only within one hour: 10:30 to 08:15 first becomes 08:30 to 08:15, then
        // 08:15 to 08:15.
        if (startHour > endHour) {
            startHour = endHour;
            corrected = true;
        }
        if (startHour == endHour && endMinute < startMinute) {
            startMinute = endMinute;
            corrected = true;
        }
        if (row.nDayCode < 0 || row.nDayCode >= kDayCodes) {
            row.nDayCode = SCHEDULE_ENTRY::kOff;
            corrected = true;
        }
        // A mere change of form, such as "8" becoming "08", does not count as a correction.
        row = RowText(row.nDayCode, startHour, startMinute, endHour, endMinute);
    }
    return corrected;
}

void CamScheduleRows::ToEntries(SCHEDULE_ENTRY (&entries)[kRows], const SCHEDULE_RULES& rules) const
{
    for (int i = 0; i < kRows; ++i) {
        const SCHEDULE_ROW_TEXT& row = rows[i];
        SCHEDULE_ENTRY& e = entries[i];
        // A byte keeps only the low eight bits, so an uncorrected hour of 300 would be stored as
        // 44. This is why Correct has to run first.
        e.byDayCode = static_cast<uint8_t>(row.nDayCode);
        e.byStartHour = static_cast<uint8_t>(ReadNumber(row.strStartHour, rules));
        e.byStartMinute = static_cast<uint8_t>(ReadNumber(row.strStartMinute, rules));
        e.byEndHour = static_cast<uint8_t>(ReadNumber(row.strEndHour, rules));
        e.byEndMinute = static_cast<uint8_t>(ReadNumber(row.strEndMinute, rules));
    }
}

void CamScheduleRows::ToTimer(CTermCamera::TIMER_RECORD_ENTRY (&entries)[kRows], const SCHEDULE_RULES& rules) const
{
    for (int i = 0; i < kRows; ++i) {
        const SCHEDULE_ROW_TEXT& row = rows[i];
        CTermCamera::TIMER_RECORD_ENTRY& e = entries[i];
        e.nDayCode = row.nDayCode;
        e.nStartHour = ReadNumber(row.strStartHour, rules);
        e.nStartMinute = ReadNumber(row.strStartMinute, rules);
        e.nEndHour = ReadNumber(row.strEndHour, rules);
        e.nEndMinute = ReadNumber(row.strEndMinute, rules);
    }
}
