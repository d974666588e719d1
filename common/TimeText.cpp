/*
 * Converts between a SYSTEMTIME and a count of 100-nanosecond ticks, and prints the former as
 * text. Both conversions split a time into whole days and a rest within the day; two calendar
 * helpers, inverse to each other, turn a date into a day number and back. On the way to ticks the
 * fields are checked first, since the helpers rely on a real date. No state is kept, so the
 * functions can be called in any order.
 */
#include "common/TimeText.h"

namespace {

constexpr uint64_t kTicksPerMillisecond = 10'000;
constexpr uint64_t kTicksPerDay = 86'400'000ULL * kTicksPerMillisecond;
constexpr uint64_t kLargestValue = 0x7FFF'FFFF'FFFF'FFFFULL;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;
constexpr int kMondayOfFirstDay = 1; // 1601-01-01 was a Monday

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1601-01-01 to the given date (proleptic Gregorian calendar).
// Counts in years from March so that the leap day comes last.
int64_t DaysSince1601(int year, int month, int day) {
    const int64_t y = month <= 2 ? year - 1 : year;
    const int64_t era = y / 400;
    const int64_t yearOfEra = y - era * 400;
    // Days before the month, counted from March: five months from March hold 153 days, so March
    // gives 2 / 5 = 0, April 155 / 5 = 31 and May 308 / 5 = 61.
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int64_t daysSince0000March = era * 146097 + dayOfEra;
    constexpr int64_t k1601January1 = 584'694; // the same count for 1601-01-01
    return daysSince0000March - k1601January1;
}

struct CivilDate {
    int year;
    int month;
    int day;
};

CivilDate DateFromDaysSince1601(int64_t days) {
    const int64_t z = days + 584'694;
    const int64_t era = z / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days so that each year counts 365. On the last day of an era, 146096 -
    // 100 + 4 - 1 = 145999 still gives year 399; without the last term it would be 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverse of the month formula: day 30 gives 152 / 153 = 0, still March, and day 31 gives 157
    // / 153 = 1, April.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

bool IsValid(const SYSTEMTIME& t) {
    // The month is tested before DaysInMonth uses it as a table index.
    return t.wYear >= kFirstYear && t.wYear <= kLastYear && t.wMonth >= 1 && t.wMonth <= 12
        && t.wDay >= 1 && t.wDay <= DaysInMonth(t.wYear, t.wMonth) && t.wHour < 24
        && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

} // namespace

QString FormatSystemTime(const SYSTEMTIME& time) {
    return QString::asprintf("%04u-%02u-%02u %02u:%02u:%02u:%03u", unsigned{time.wYear},
                             unsigned{time.wMonth}, unsigned{time.wDay}, unsigned{time.wHour},
                             unsigned{time.wMinute}, unsigned{time.wSecond},
                             unsigned{time.wMilliseconds});
}

uint64_t SystemTimeToFileTimeValue(const SYSTEMTIME& time) {
    if (!IsValid(time))
        return 0;
    const auto days = static_cast<uint64_t>(DaysSince1601(time.wYear, time.wMonth, time.wDay));
    const uint64_t milliseconds =
        ((uint64_t{time.wHour} * 60 + time.wMinute) * 60 + time.wSecond) * 1000 + time.wMilliseconds;
    return days * kTicksPerDay + milliseconds * kTicksPerMillisecond;
}

SYSTEMTIME FileTimeValueToSystemTime(uint64_t value) {
    if (value > kLargestValue)
        return {};
    const auto days = static_cast<int64_t>(value / kTicksPerDay);
    // % and / run left to right: first the ticks within the day, then whole milliseconds; a
    // remainder below 10,000 ticks is dropped.
    const uint64_t milliseconds = value % kTicksPerDay / kTicksPerMillisecond;
    const CivilDate date = DateFromDaysSince1601(days);
    SYSTEMTIME time;
    time.wYear = static_cast<uint16_t>(date.year);
    time.wMonth = static_cast<uint16_t>(date.month);
    time.wDay = static_cast<uint16_t>(date.day);
    // Sunday is 0: day 0 gives 1, Monday, and day 6 gives 7 % 7 = 0.
    time.wDayOfWeek = static_cast<uint16_t>((days + kMondayOfFirstDay) % 7);
    time.wHour = static_cast<uint16_t>(milliseconds / 3'600'000);
    time.wMinute = static_cast<uint16_t>(milliseconds / 60'000 % 60);
    time.wSecond = static_cast<uint16_t>(milliseconds / 1000 % 60);
    time.wMilliseconds = static_cast<uint16_t>(milliseconds % 1000);
    return time;
}
