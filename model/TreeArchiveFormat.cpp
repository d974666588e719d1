#include "model/TreeArchiveFormat.h"

#include "common/ArchiveException.h"

uint32_t g_nTreeVersion = TreeFile::kCurrentVersion;
bool g_bTreeReduced = false;

namespace {
constexpr qint64 kStoredEntryBytes = 5;
}

void Transfer(CArchive& ar, SCHEDULE_ENTRY& entry)
{
    uint8_t* bytes[kStoredEntryBytes] = {&entry.byStartHour, &entry.byStartMinute, &entry.byEndHour,
                                         &entry.byEndMinute, &entry.byDayCode};
    for (uint8_t* byte : bytes)
        Transfer(ar, *byte);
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
