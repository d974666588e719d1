#pragma once

#include <cstdint>

// One entry of a week schedule. Day codes: 0-5 Monday to Saturday,
// 6 Sunday, 7 Monday to Friday, 8 Saturday and Sunday, 9 every day,
// 10 entry off. The end time is exclusive. Only the first five bytes are
// stored; the reserved bytes carry nothing.
struct SCHEDULE_ENTRY {
    enum : uint8_t { kEveryDay = 9, kOff = 10 };

    uint8_t byStartHour = 0;
    uint8_t byStartMinute = 0;
    uint8_t byEndHour = 0;
    uint8_t byEndMinute = 0;
    uint8_t byDayCode = kOff;
    uint8_t byReserved[3] = {};

    static constexpr SCHEDULE_ENTRY Off() { return {}; }
    static constexpr SCHEDULE_ENTRY WholeDay() { return {0, 0, 23, 59, kEveryDay, {}}; }
};
static_assert(sizeof(SCHEDULE_ENTRY) == 8);

// A week schedule is seven entries.
inline constexpr int kWeekScheduleEntries = 7;
