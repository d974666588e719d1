#pragma once

#include "model/ScheduleEntry.h"

#include <QString>
#include <cstdint>

class CArchive;

// One input of the alarm box on a server's transparent serial channel.
// Stored as 103 bytes: 40 name bytes, hold seconds, report, 4 output bytes,
// 4 camera bytes, 7 arming entries of 5 bytes, then 12 reserved bytes that
// are kept as read.
struct ALARMBOX_INPUT {
    static constexpr int kNameBytes = 40;
    static constexpr int kReservedBytes = 12;
    static constexpr int kStoredBytes = 103;

    QString strName;          // at most 39 bytes in the code page
    int32_t nHoldSecs = 20;   // outputs switched by the input go off after this time
    int32_t bReport = 1;      // reported to the main window as an alarm input
    uint8_t byOutput[4] = {}; // box outputs 1-4 switched on by the input
    uint8_t byCamera[4] = {}; // the first four cameras to show when it alarms
    SCHEDULE_ENTRY arming[kWeekScheduleEntries] = {};
    uint8_t byReserved[kReservedBytes] = {};

    void Serialize(CArchive& ar);
};
