#include "model/ScheduleMatch.h"

#include <gtest/gtest.h>

#include <climits>

// The week schedules of a camera (arming, sounds) cover a moment when one
// entry's day code and window do; off entries never do.

namespace {

TEST(ScheduleMatch, WeekScheduleIsActiveWhenOneEntryCoversTheMoment)
{
    // 2026-12-19 is a Saturday.
    const QDateTime saturdayNoon(QDate(2026, 12, 19), QTime(12, 0));
    const struct {
        SCHEDULE_ENTRY entries[2];
        bool active;
    } cases[] = {
        {{SCHEDULE_ENTRY::Off(), SCHEDULE_ENTRY::WholeDay()}, true},
        {{SCHEDULE_ENTRY::Off(), SCHEDULE_ENTRY::Off()}, false},
        {{{0, 0, 23, 59, 5, {}}, SCHEDULE_ENTRY::Off()}, true},  // Saturday
        {{{0, 0, 23, 59, 6, {}}, SCHEDULE_ENTRY::Off()}, false}, // Sunday
        {{{0, 0, 23, 59, 7, {}}, {0, 0, 23, 59, 8, {}}}, true},  // weekdays, weekend
        {{{12, 1, 23, 59, 9, {}}, {0, 0, 12, 0, 9, {}}}, false}, // both just miss
        {{{12, 0, 12, 0, 9, {}}, SCHEDULE_ENTRY::Off()}, false}, // empty window
        {{{0, 0, 23, 59, 10, {}}, SCHEDULE_ENTRY::Off()}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScheduleMatch::AnyMatches(c.entries, saturdayNoon), c.active);
}

// The windows of cruise routes are ints read from the device tree file:
// any value compares as its plain hour x 100 + minute, without wrapping.
TEST(ScheduleMatch, WindowsOfAnyStoredIntsCompareWithoutWrapping)
{
    const QDateTime noon(QDate(2026, 12, 19), QTime(12, 0));
    const struct {
        int startHour, startMinute, endHour, endMinute;
        bool active;
    } cases[] = {
        {INT_MAX, 0, 23, 59, false},      // starts after every moment of the day
        {1, INT_MAX, 23, 59, false},
        {0, 0, INT_MAX, 0, true},         // ends after every moment of the day
        {0, 0, 23, INT_MAX, true},
        {INT_MIN, INT_MIN, 12, 0, false}, // starts before the day, ends at noon
        {INT_MIN, 0, INT_MIN, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startHour << ":" << c.startMinute << "-" << c.endHour << ":" << c.endMinute);
        EXPECT_EQ(ScheduleMatch::Matches(9, c.startHour, c.startMinute, c.endHour, c.endMinute, noon), c.active);
    }
}

} // namespace
