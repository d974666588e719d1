/*
 * Saves the used slots of a disk table as raw bytes, limiting the count so that the write stays
 * within the array.
 */
#include "storage/DiskTableWriter.h"

#include "common/SafeFile.h"

#include <algorithm>

bool CDiskTableWriter::Save(const QString& path, const DISK_TABLE& table) {
    const int count = std::clamp(table.count, 0, DISK_TABLE::kMaxDisks);
    return SafeFile::SaveBytes(path, QByteArray(reinterpret_cast<const char*>(table.disks),
                                                qsizetype(count) * qsizetype(sizeof(RECORD_DISK))));
}
