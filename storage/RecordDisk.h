#pragma once

#include <QString>

#include <cstdint>

// One recording disk; also the 276-byte record of sysrecord.dat.
struct RECORD_DISK {
    char drive[12];     // "D:", NUL-terminated
    int32_t reserveMb;  // free space that must stay on the disk
    char path[260];     // recording root when not empty, else the drive
};
static_assert(sizeof(RECORD_DISK) == 276);

struct DISK_TABLE {
    static constexpr int kMaxDisks = 40;
    RECORD_DISK disks[kMaxDisks];
    int32_t count;
};

class CRecordDisk {
public:
    static RECORD_DISK Make(const QString& drive, int reserveMb, const QString& path = QString());
    static QString Drive(const RECORD_DISK& disk);
    // The local folder recordings go to: the path when it is not empty,
    // otherwise the drive, both mapped through drives.ini.
    static QString Root(const RECORD_DISK& disk);
};
