#pragma once

#include "model/ScheduleEntry.h"

#include <QDateTime>
#include <span>

// When a daily window of a week schedule covers a moment. One rule for every
// schedule of a camera: alarm arming, alarm sounds and cruise routes.
// Day codes: 0-6 Monday to Sunday, 7 Monday to Friday, 8 Saturday and
// Sunday, 9 every day; 10 (off) and any other code never match. The window
// runs from start hour x 100 + start minute, inclusive, to end hour x 100 +
// end minute, exclusive, so it cannot wrap over midnight.
namespace ScheduleMatch {

// dayOfWeek as QDate::dayOfWeek: 1 Monday .. 7 Sunday.
bool DayMatches(int dayCode, int dayOfWeek);
bool InWindow(int startHour, int startMinute, int endHour, int endMinute, int hour, int minute);
bool Matches(int dayCode, int startHour, int startMinute, int endHour, int endMinute, const QDateTime& when);
bool Matches(const SCHEDULE_ENTRY& entry, const QDateTime& when);
// Some entry of the week schedule matches.
bool AnyMatches(std::span<const SCHEDULE_ENTRY> entries, const QDateTime& when);

} // namespace ScheduleMatch
