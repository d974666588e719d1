#pragma once

#include <cstdint>

// A calendar date and time with the Windows field layout (16 bytes).
// wDayOfWeek counts from Sunday = 0.
struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};
static_assert(sizeof(SYSTEMTIME) == 16);
