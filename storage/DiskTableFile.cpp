#include "storage/DiskTableFile.h"

#include "common/IniFile.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFile>

DISK_TABLE CDiskTableFile::Load(const QString& path) {
    return Load(path, &CDiskTableFile::IsDrivePresent);
}

DISK_TABLE CDiskTableFile::Load(const QString& path, const DrivePresent& drivePresent) {
    DISK_TABLE table{};
    QFile file(path);
    if (file.open(QIODevice::ReadWrite | QIODevice::Append) && file.seek(0)) {
        while (table.count < DISK_TABLE::kMaxDisks &&
               file.read(reinterpret_cast<char*>(&table.disks[table.count]), sizeof(RECORD_DISK)) ==
                   sizeof(RECORD_DISK))
            ++table.count;
    }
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
    const QString configured =
        CIniFile(CProgramFolder::File(QStringLiteral("drives.ini"))).GetString(QStringLiteral("DRIVES"), key);
    if (!configured.isEmpty())
        return QDir(QDir(CProgramFolder::Path()).absoluteFilePath(QString(configured).replace(QLatin1Char('\\'), QLatin1Char('/'))))
            .exists();
    return QDir(CProgramFolder::Path() + QStringLiteral("/drives/") + key).exists();
}
