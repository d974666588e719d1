/*
 * Maps START_INI to and from start.ini through CIniFile, one decimal text per field. Load reads
 * both schedules with one helper that forces hours and minutes into range, then the autorun flag.
 * Save gathers every value into one list first, so a single WriteEntries call stores them
 * together. Both directions build the numbered names with Key, which keeps reading and writing on
 * the same keys.
 */
#include "config/StartIniFile.h"

#include "common/IniFile.h"

#include <algorithm>

namespace {
// The spelling is part of the file format: with another one, Load would miss the stored values and
// return defaults.
const QString kStartSection = QStringLiteral("STARATUPTIME");
const QString kStopSection = QStringLiteral("STOPTIME");
const QString kProgramSection = QStringLiteral("PROGRAMNAME");

// Key("HOUR", 3) gives "HOUR3"; the index counts from 0.
QString Key(const char* word, int index) { return QLatin1String(word) + QString::number(index); }

// Hours and minutes outside a time of day are brought into it.
START_SCHEDULE LoadSchedule(const CIniFile& ini, const QString& section) {
    START_SCHEDULE schedule;
    // Kept as the number read, not reduced to 0 or 1, so another value survives a load and save.
    schedule.enable = ini.GetInt(section, QStringLiteral("ENABLE"), 0);
    for (int i = 0; i < START_SCHEDULE::kEntries; ++i) {
        START_SCHEDULE::ENTRY& entry = schedule.entries[size_t(i)];
        // A stored 27 becomes 23 and -4 becomes 0.
        entry.hour = std::clamp(ini.GetInt(section, Key("HOUR", i), 12), 0, 23);
        entry.minute = std::clamp(ini.GetInt(section, Key("MINUTE", i), 0), 0, 59);
        // Nonzero counts as used and is saved as 1, so a stored 5 comes back as 1.
        entry.use = ini.GetInt(section, Key("USE", i), 0) != 0;
    }
    return schedule;
}

void AddSchedule(std::vector<CIniFile::ENTRY>& out, const QString& section, const START_SCHEDULE& schedule) {
    for (int i = 0; i < START_SCHEDULE::kEntries; ++i) {
        const START_SCHEDULE::ENTRY& entry = schedule.entries[size_t(i)];
        out.push_back({section, Key("HOUR", i), QString::number(entry.hour)});
        out.push_back({section, Key("MINUTE", i), QString::number(entry.minute)});
        out.push_back({section, Key("USE", i), QString::number(entry.use ? 1 : 0)});
    }
    out.push_back({section, QStringLiteral("ENABLE"), QString::number(schedule.enable)});
}
} // namespace

START_INI START_INI::Load(const QString& path) {
    const CIniFile ini(path);
    START_INI loaded;
    loaded.start = LoadSchedule(ini, kStartSection);
    loaded.stop = LoadSchedule(ini, kStopSection);
    loaded.autorun = ini.GetInt(kProgramSection, QStringLiteral("AUTORUN"), 0);
    return loaded;
}

bool START_INI::Save(const QString& path, const QString& executable, const QString& folder) const {
    std::vector<CIniFile::ENTRY> entries;
    AddSchedule(entries, kStartSection, start);
    AddSchedule(entries, kStopSection, stop);
    entries.push_back({kProgramSection, QStringLiteral("NAME"), executable});
    entries.push_back({kProgramSection, QStringLiteral("CURDIRECTORY"), folder});
    entries.push_back({kProgramSection, QStringLiteral("AUTORUN"), QString::number(autorun)});
    return CIniFile(path).WriteEntries(entries);
}
