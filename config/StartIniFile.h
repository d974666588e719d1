#pragma once

#include <QString>
#include <array>

// The daily start or stop schedule of start.ini: eight entries (0 Sunday,
// 1-6 Monday to Saturday, 7 every day), each a time of day and a use flag.
struct START_SCHEDULE {
    static constexpr int kEntries = 8;
    struct ENTRY {
        int hour = 12;
        int minute = 0;
        bool use = false;
    };
    int enable = 0;
    std::array<ENTRY, kEntries> entries;
};

// start.ini of the program folder as the software page keeps it: the two
// schedules under [STARATUPTIME] and [STOPTIME] and the autorun flag under
// [PROGRAMNAME]; the watchdog reads them. Values are decimal texts; a
// missing file or key reads as its default (schedules off, 12:00 unused).
struct START_INI {
    START_SCHEDULE start;
    START_SCHEDULE stop;
    int autorun = 0;

    static START_INI Load(const QString& path);
    // Writes every entry of both schedules, then NAME, CURDIRECTORY and
    // AUTORUN, in one atomic save; other keys of the file stay. False when
    // the file could not be written.
    bool Save(const QString& path, const QString& executable, const QString& folder) const;
};
