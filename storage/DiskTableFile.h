#pragma once

#include "storage/RecordDisk.h"

#include <QString>

#include <functional>

// Reads sysrecord.dat: 276-byte records in file order, at most 40; the file
// is created empty when missing and only read otherwise (a read-only file
// is used). A file that is not whole records, or holds a record without a
// drive, with a negative reserve or with a text running past its field, is
// damaged: it is kept aside and noted (SafeFile), and none of it is used.
// Without a record the table holds one default disk, not written to the
// file: "D:" when drive D is present, else the first present drive from C
// to Z, else "C:"; reserve 500 MB, no folder.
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
