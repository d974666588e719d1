/*
 * Checks the conversion between calendar times, 64-bit tick values and display text. A tick is 100
 * ns and tick 0 is 1601-01-01 00:00, which is also what the conversion returns for a time it
 * refuses. Times are compared through FormatSystemTime, so one string comparison covers each field
 * but the weekday, which is checked apart. The tests share no state and can run in any order.
 */
#include "common/TimeText.h"

#include <gtest/gtest.h>

namespace {

// Omitted parts give midnight. wDayOfWeek is not set here, so the tests take a weekday only from a
// time that came out of FileTimeValueToSystemTime.
SYSTEMTIME Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    SYSTEMTIME t;
    t.wYear = static_cast<uint16_t>(year);
    t.wMonth = static_cast<uint16_t>(month);
    t.wDay = static_cast<uint16_t>(day);
    t.wHour = static_cast<uint16_t>(hour);
    t.wMinute = static_cast<uint16_t>(minute);
    t.wSecond = static_cast<uint16_t>(second);
    t.wMilliseconds = static_cast<uint16_t>(ms);
    return t;
}

constexpr uint64_t kSecond = 10'000'000;
constexpr uint64_t kDay = 86'400 * kSecond;

} // namespace

TEST(TimeText, FormatSystemTime) {
    EXPECT_EQ(FormatSystemTime(Make(2024, 3, 5, 7, 8, 9, 10)), "2024-03-05 07:08:09:010");
    EXPECT_EQ(FormatSystemTime(Make(1999, 12, 31, 23, 59, 59, 999)), "1999-12-31 23:59:59:999");
    EXPECT_EQ(FormatSystemTime(Make(1601, 1, 1)), "1601-01-01 00:00:00:000");
}

TEST(TimeText, KnownValues) {
    struct Case {
        SYSTEMTIME time;
        uint64_t value;
        int dayOfWeek;
    };
    const Case cases[] = {
        {Make(1601, 1, 1), 0, 1},                                 // a Monday
        {Make(1601, 1, 1, 0, 0, 0, 1), 10'000, 1},
        {Make(1601, 1, 2), kDay, 2},
        {Make(1970, 1, 1), 116'444'736'000'000'000ULL, 4},        // the Unix epoch, a Thursday
        {Make(2000, 2, 29), 125'962'560'000'000'000ULL, 2},       // leap day of a 400th year
        {Make(2024, 3, 5, 7, 8, 9, 10), 133'540'960'890'100'000ULL, 2},
        {Make(30827, 12, 31, 23, 59, 59, 999), 9'223'149'887'999'990'000ULL, 5},
    };
    // Each case runs both ways. As an example, 2000-02-29 is day 145,790 after the start; 145,790
    // % 7 is 1, one weekday past the Monday of day 0, hence 2.
    for (const Case& c : cases) {
        const QString text = FormatSystemTime(c.time);
        EXPECT_EQ(SystemTimeToFileTimeValue(c.time), c.value) << qPrintable(text);
        const SYSTEMTIME back = FileTimeValueToSystemTime(c.value);
        EXPECT_EQ(FormatSystemTime(back), text);
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << qPrintable(text);
    }
}

TEST(TimeText, RoundTripOverLeapYearsAndMonthEnds) {
    for (int year : {1601, 1700, 1900, 1999, 2000, 2023, 2024, 2100, 2400, 9999}) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const int monthDays[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int month = 1; month <= 12; ++month) {
            for (int day : {1, monthDays[month - 1]}) {
                // The late hour keeps the value above 0 even on 1601-01-01, so a 0 can only mean a
                // refused date.
                const SYSTEMTIME time = Make(year, month, day, 23, 59, 58, 999);
                const uint64_t value = SystemTimeToFileTimeValue(time);
                ASSERT_NE(value, 0u) << qPrintable(FormatSystemTime(time));
                EXPECT_EQ(FormatSystemTime(FileTimeValueToSystemTime(value)), FormatSystemTime(time));
                // The next day follows exactly one day later.
                const SYSTEMTIME next = FileTimeValueToSystemTime(value + kDay);
                // The modulo takes Saturday, 6, on to Sunday, 0.
                EXPECT_EQ(next.wDayOfWeek, (FileTimeValueToSystemTime(value).wDayOfWeek + 1) % 7);
                EXPECT_EQ(next.wDay, day == monthDays[month - 1] ? 1 : day + 1);
            }
        }
        // A leap year's 29 February exists, a common year's does not.
        EXPECT_EQ(SystemTimeToFileTimeValue(Make(year, 2, 29)) != 0, leap) << year;
    }
}

TEST(TimeText, OneSecondIsTenMillionTicks) {
    const SYSTEMTIME a = Make(2024, 12, 31, 23, 59, 59, 500);
    const SYSTEMTIME b = Make(2025, 1, 1, 0, 0, 0, 500);
    EXPECT_EQ(SystemTimeToFileTimeValue(b) - SystemTimeToFileTimeValue(a), kSecond);
}

TEST(TimeText, InvalidTimesGiveZero) {
    // Each entry breaks a single field by the smallest step, so a range check that failed for one
    // field would show up alone.
    const SYSTEMTIME invalid[] = {
        Make(1600, 12, 31), Make(30828, 1, 1), Make(2024, 0, 1), Make(2024, 13, 1),
        Make(2024, 1, 0),   Make(2023, 2, 29), Make(2024, 4, 31), Make(2024, 1, 1, 24),
        Make(2024, 1, 1, 0, 60), Make(2024, 1, 1, 0, 0, 60), Make(2024, 1, 1, 0, 0, 0, 1000),
    };
    for (const SYSTEMTIME& time : invalid)
        EXPECT_EQ(SystemTimeToFileTimeValue(time), 0u) << qPrintable(FormatSystemTime(time));
}

// The largest signed 64-bit value still converts, to a moment in 30828, although the other
// direction refuses that year from its first day. One tick more sets the top bit and gives all
// zeros.
TEST(TimeText, ValuesBeyondTheRangeGiveAnEmptyTime) {
    const SYSTEMTIME last = FileTimeValueToSystemTime(0x7FFF'FFFF'FFFF'FFFFULL);
    EXPECT_EQ(FormatSystemTime(last), "30828-09-14 02:48:05:477");
    const SYSTEMTIME beyond = FileTimeValueToSystemTime(0x8000'0000'0000'0000ULL);
    EXPECT_EQ(FormatSystemTime(beyond), "0000-00-00 00:00:00:000");
    EXPECT_EQ(beyond.wDayOfWeek, 0);
}
