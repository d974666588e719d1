#pragma once

#include "storage/RecordDisk.h"

#include <QString>

// Writes sysrecord.dat: the table's records, at most 40, 276 bytes each in
// their stored layout, nothing else; atomically (the old file stays whole
// when the save fails).
class CDiskTableWriter {
public:
    static bool Save(const QString& path, const DISK_TABLE& table);
};
