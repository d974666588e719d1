/*
 * Tests a moment in two independent steps, its weekday and then its time of day, and both must
 * hold. The entry and list forms unpack their data and end in the Matches that takes plain
 * numbers, so one rule serves them all. Nothing here keeps state.
 */
#include "model/ScheduleMatch.h"

#include <algorithm>

namespace ScheduleMatch {

namespace {
constexpr int kMondayToFriday = 7;
constexpr int kWeekend = 8;
constexpr int kEveryDay = 9;
// A Qt weekday, not a day code: as a day code, 6 means Sunday.
constexpr int kSaturday = 6;

// In 64 bits, where hour x 100 + minute of any two ints cannot overflow.
qint64 TimeOfDay(qint64 hour, qint64 minute)
{
    return hour * 100 + minute;
}
} // namespace

bool DayMatches(int dayCode, int dayOfWeek)
{
    // Single-day codes are one below Qt's numbers: code 6 matches weekday 7.
    if (dayCode >= 0 && dayCode < kMondayToFriday)
        return dayOfWeek == dayCode + 1;
    switch (dayCode) {
    case kMondayToFriday: return dayOfWeek >= 1 && dayOfWeek < kSaturday;
    case kWeekend: return dayOfWeek >= kSaturday && dayOfWeek <= 7;
    case kEveryDay: return dayOfWeek >= 1 && dayOfWeek <= 7;
    default: return false;
    }
}

bool InWindow(int startHour, int startMinute, int endHour, int endMinute, int hour, int minute)
{
    const qint64 now = TimeOfDay(hour, minute);
    // From 8:30 to 17:00 is 830 to 1700: 16:59 (1659) is inside, 17:00 is not. Equal start and end
    // cover nothing.
    return TimeOfDay(startHour, startMinute) <= now && now < TimeOfDay(endHour, endMinute);
}

bool Matches(int dayCode, int startHour, int startMinute, int endHour, int endMinute, const QDateTime& when)
{
    const QTime time = when.time();
    return DayMatches(dayCode, when.date().dayOfWeek()) &&
           InWindow(startHour, startMinute, endHour, endMinute, time.hour(), time.minute());
}

bool Matches(const SCHEDULE_ENTRY& entry, const QDateTime& when)
{
    return Matches(entry.byDayCode, entry.byStartHour, entry.byStartMinute, entry.byEndHour, entry.byEndMinute, when);
}

bool AnyMatches(std::span<const SCHEDULE_ENTRY> entries, const QDateTime& when)
{
    return std::ranges::any_of(entries, [&](const SCHEDULE_ENTRY& entry) { return Matches(entry, when); });
}

} // namespace ScheduleMatch
