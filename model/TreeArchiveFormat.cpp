#include "model/TreeArchiveFormat.h"

#include "common/ArchiveException.h"
#include "common/TextCodec.h"

#include <QHash>

#include <algorithm>

uint32_t g_nTreeVersion = TreeFile::kCurrentVersion;
bool g_bTreeReduced = false;

namespace {

constexpr qint64 kStoredEntryBytes = 5;
// Entries packed or unpacked at a time.
constexpr size_t kEntryChunk = 64;

void Pack(const SCHEDULE_ENTRY& entry, uint8_t* stored)
{
    stored[0] = entry.byStartHour;
    stored[1] = entry.byStartMinute;
    stored[2] = entry.byEndHour;
    stored[3] = entry.byEndMinute;
    stored[4] = entry.byDayCode;
}

void Unpack(const uint8_t* stored, SCHEDULE_ENTRY& entry)
{
    entry.byStartHour = stored[0];
    entry.byStartMinute = stored[1];
    entry.byEndHour = stored[2];
    entry.byEndMinute = stored[3];
    entry.byDayCode = stored[4];
}

// Decoded texts by their stored bytes, and stored bytes by their texts;
// each emptied when full.
thread_local QHash<QByteArray, QString> t_sharedTexts;
thread_local QHash<QString, QByteArray> t_storedTexts;

template <typename Key, typename Value, typename Convert>
const Value& Remembered(QHash<Key, Value>& known, const Key& key, const Convert& convert)
{
    auto found = known.constFind(key);
    if (found == known.cend()) {
        if (known.size() >= kSharedTexts)
            known.clear();
        found = known.insert(key, convert(key));
    }
    return *found;
}

} // namespace

QString SharedText(const QByteArray& bytes)
{
    return Remembered(t_sharedTexts, bytes, [](const QByteArray& stored) { return TextCodec::Decode(stored); });
}

void Transfer(CArchive& ar, QString& text)
{
    if (ar.IsStoring())
        ar.WriteStringBytes(Remembered(t_storedTexts, text, [](const QString& t) { return TextCodec::Encode(t); }));
    else
        text = SharedText(ar.ReadStringBytes());
}

void TransferRaw(CArchive& ar, void* data, qint64 size)
{
    if (size == 0) // data of an empty list may be null
        return;
    if (ar.IsStoring())
        ar.Write(data, size);
    else
        ar.Read(data, size);
}

void TransferEntries(CArchive& ar, std::span<SCHEDULE_ENTRY* const> entries)
{
    uint8_t stored[kEntryChunk * kStoredEntryBytes];
    while (!entries.empty()) {
        const std::span<SCHEDULE_ENTRY* const> chunk = entries.first(std::min(entries.size(), kEntryChunk));
        const qint64 bytes = qint64(chunk.size()) * kStoredEntryBytes;
        if (ar.IsStoring()) {
            for (size_t i = 0; i < chunk.size(); ++i)
                Pack(*chunk[i], stored + i * kStoredEntryBytes);
            ar.Write(stored, bytes);
        } else {
            ar.Read(stored, bytes);
            for (size_t i = 0; i < chunk.size(); ++i)
                Unpack(stored + i * kStoredEntryBytes, *chunk[i]);
        }
        entries = entries.subspan(chunk.size());
    }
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
