/*
 * Reports free and total bytes of a drive's mapped folder, or nothing for an empty drive name or a
 * failed statvfs call.
 */
#include "storage/StatvfsProbe.h"

#include "common/PathMapper.h"

#include <QFile>

#include <sys/statvfs.h>

std::optional<IFreeSpaceProbe::Space> CStatvfsProbe::Probe(const QString& drive) {
    if (drive.isEmpty())
        return std::nullopt;
    struct statvfs info {};
    if (statvfs(QFile::encodeName(CPathMapper::DriveFolder(drive)).constData(), &info) != 0)
        return std::nullopt;
    // Block counts are in units of f_frsize; widening before the multiplication keeps large disks
    // from overflowing.
    return Space{uint64_t(info.f_bfree) * info.f_frsize, uint64_t(info.f_blocks) * info.f_frsize};
}
