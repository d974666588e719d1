/*
 * Packs the drive and path texts into the fixed fields of a RECORD_DISK and reads them back as
 * QString, including the folder that recordings go to.
 */
#include "storage/RecordDisk.h"

#include "common/PathMapper.h"
#include "common/TextCodec.h"

RECORD_DISK CRecordDisk::Make(const QString& drive, int reserveMb, const QString& path) {
    RECORD_DISK disk{};
    TextCodec::EncodeFixed(drive, disk.drive, sizeof(disk.drive));
    disk.reserveMb = reserveMb;
    TextCodec::EncodeFixed(path, disk.path, sizeof(disk.path));
    return disk;
}

QString CRecordDisk::Drive(const RECORD_DISK& disk) {
    return TextCodec::DecodeField(disk.drive, sizeof(disk.drive));
}

QString CRecordDisk::Root(const RECORD_DISK& disk) {
    const QString path = TextCodec::DecodeField(disk.path, sizeof(disk.path));
    // With drive "D:" and an empty path, "D:" itself is mapped.
    return CPathMapper::ToLocal(path.isEmpty() ? Drive(disk) : path);
}
