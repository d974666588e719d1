#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// What a reader asks the search for.
struct RECORD_SEARCH_COND {
    char server[40];   // empty: every server folder
    int32_t channel;   // zero-based, -1 every channel
    int32_t type;      // 1 MP4, 2 JPEG, 3 BMP, 4 ASF, 5 H.264, other: every recording format
    int32_t byTime;
    int32_t startYear, startMonth, startDay, endYear, endMonth, endDay;
    int32_t startHour, startMinute, endHour, endMinute, startSecond, endSecond;
    uint32_t reasonMask; // types 1, 4 and 5 only
};

// One file the search found.
struct RecordFound {
    QString serverName;
    int channel = 0;
    int64_t startTime = 0;
    int64_t endTime = 0; // the start time while the entry's end time is 0
    int64_t size = 0;
    QString path;
    QString frameIndexPath;
};

using RecordSearchCallback = std::function<void(const RecordFound&)>;
