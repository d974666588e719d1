#include "model/TreeArchiveFormat.h"

#include "common/ArchiveException.h"

uint32_t g_nTreeVersion = TreeFile::kCurrentVersion;
bool g_bTreeReduced = false;

namespace {
constexpr qint64 kStoredEntryBytes = 5;
}

void Transfer(CArchive& ar, SCHEDULE_ENTRY& entry)
{
    uint8_t stored[kStoredEntryBytes] = {entry.byStartHour, entry.byStartMinute, entry.byEndHour, entry.byEndMinute,
                                         entry.byDayCode};
    if (ar.IsStoring()) {
        ar.Write(stored, kStoredEntryBytes);
        return;
    }
    ar.Read(stored, kStoredEntryBytes);
    entry.byStartHour = stored[0];
    entry.byStartMinute = stored[1];
    entry.byEndHour = stored[2];
    entry.byEndMinute = stored[3];
    entry.byDayCode = stored[4];
}

int32_t TransferCount(CArchive& ar, size_t count, qint64 minBytes)
{
    if (ar.IsStoring()) {
        const auto stored = static_cast<int32_t>(count);
        ar << stored;
        return stored;
    }
    int32_t stored = 0;
    ar >> stored;
    if (stored < 0)
        throw CArchiveException("negative element count");
    ar.CheckCount(static_cast<uint64_t>(stored), minBytes);
    return stored;
}
