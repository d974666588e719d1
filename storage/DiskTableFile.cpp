/*
 * Builds the table of recording disks from the stored record file and makes sure it has at least
 * one entry. Load reads and checks the records through SafeFile, drops them all if the file did
 * not load, and otherwise falls back to a drive found by the presence test. That test is passed in
 * as a function, with IsDrivePresent as the default.
 */
#include "storage/DiskTableFile.h"

#include "common/IniFile.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"

#include <QDir>
#include <QFile>
#include <cstring>

DISK_TABLE CDiskTableFile::Load(const QString& path) {
    return Load(path, &CDiskTableFile::IsDrivePresent);
}

namespace {

bool EndsInField(const char* field, size_t size) {
    return std::memchr(field, 0, size) != nullptr;
}

// A record as the setup writes it: a drive text, a reserve that is not
// negative, both texts ending inside their fields.
bool IsWhole(const RECORD_DISK& disk) {
    return disk.drive[0] != 0 && EndsInField(disk.drive, sizeof(disk.drive)) && disk.reserveMb >= 0 &&
           EndsInField(disk.path, sizeof(disk.path));
}

bool ReadRecords(QIODevice& file, DISK_TABLE& table) {
    // Two records make 552 bytes; a file of 600 bytes leaves 48 over and is refused before
    // anything is read.
    if (file.size() % qint64(sizeof(RECORD_DISK)) != 0)
        return false;
    RECORD_DISK disk;
    while (table.count < DISK_TABLE::kMaxDisks &&
           file.read(reinterpret_cast<char*>(&disk), sizeof(disk)) == qint64(sizeof(disk))) {
        if (!IsWhole(disk))
            return false;
        table.disks[table.count++] = disk;
    }
    return true;
}

} // namespace

DISK_TABLE CDiskTableFile::Load(const QString& path, const DrivePresent& drivePresent) {
    DISK_TABLE table{};
    const SafeFile::LoadResult result = SafeFile::Load(path, [&table](QIODevice& file) {
        table.count = 0;
        return ReadRecords(file, table);
    });
    if (result == SafeFile::LoadResult::Missing)
        SafeFile::SaveBytes(path, QByteArray());
    // A bad third record leaves count at 2, so the records already accepted are discarded here and
    // their slots cleared below.
    if (result != SafeFile::LoadResult::Loaded)
        table.count = 0;
    for (int i = table.count; i < DISK_TABLE::kMaxDisks; ++i)
        table.disks[i] = RECORD_DISK{};
    if (table.count == 0) {
        table.disks[0] = CRecordDisk::Make(DefaultDrive(drivePresent), 500);
        table.count = 1;
    }
    return table;
}

QString CDiskTableFile::DefaultDrive(const DrivePresent& drivePresent) {
    if (drivePresent('D'))
        return QStringLiteral("D:");
    for (char letter = 'C'; letter <= 'Z'; ++letter)
        if (drivePresent(letter))
            return QStringLiteral("%1:").arg(QLatin1Char(letter));
    return QStringLiteral("C:");
}

bool CDiskTableFile::IsDrivePresent(char letter) {
    const QString key = QString(QLatin1Char(letter));
    // A configured folder decides alone, without falling back to the default one. Its backslashes
    // become slashes, and a relative path starts at the program folder.
    const QString configured =
        CIniFile(CProgramFolder::File(QStringLiteral("drives.ini"))).GetString(QStringLiteral("DRIVES"), key);
    if (!configured.isEmpty())
        return QDir(QDir(CProgramFolder::Path()).absoluteFilePath(QString(configured).replace(QLatin1Char('\\'), QLatin1Char('/'))))
            .exists();
    return QDir(CProgramFolder::Path() + QStringLiteral("/drives/") + key).exists();
}
