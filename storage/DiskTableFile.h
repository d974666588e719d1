#pragma once

#include "storage/RecordDisk.h"

#include <QString>

#include <functional>

// Reads sysrecord.dat: whole 276-byte records in file order until one is
// short or 40 are read; the file is created empty when missing. Without a
// record the table holds one default disk, not written to the file: "D:"
// when drive D is present, else the first present drive from C to Z, else
// "C:"; reserve 500 MB, no folder.
class CDiskTableFile {
public:
    using DrivePresent = std::function<bool(char letter)>;

    static DISK_TABLE Load(const QString& path);
    static DISK_TABLE Load(const QString& path, const DrivePresent& drivePresent);
    // A drive is present when drives.ini maps it to an existing folder or
    // its default folder (<program folder>/drives/<letter>) exists.
    static bool IsDrivePresent(char letter);

private:
    static QString DefaultDrive(const DrivePresent& drivePresent);
};
