#pragma once

#include "common/SystemTime.h"

#include <QString>
#include <cstdint>

// One text form and one numeric form of a time. The numeric form counts
// 100-nanosecond intervals since 1601-01-01 00:00:00 (a FILETIME as one
// number); no time-zone conversion takes place.

// "YYYY-MM-DD hh:mm:ss:mmm" (milliseconds after a colon).
QString FormatSystemTime(const SYSTEMTIME& time);

// 0 when a field is out of range (years 1601 to 30827); wDayOfWeek is ignored.
uint64_t SystemTimeToFileTimeValue(const SYSTEMTIME& time);

// Fills every field, the day of the week included; all fields 0 for values
// of 2^63 and above.
SYSTEMTIME FileTimeValueToSystemTime(uint64_t value);
