#include "model/TreeArchiveFormat.h"

#include "common/ArchiveException.h"
#include "common/TextCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

uint32_t g_nTreeVersion = TreeFile::kCurrentVersion;
bool g_bTreeReduced = false;

namespace {

constexpr qint64 kStoredEntryBytes = 5;
// Entries packed or unpacked at a time.
constexpr size_t kEntryChunk = 64;

// The stored bytes are the entry's first five, in the same order.
static_assert(offsetof(SCHEDULE_ENTRY, byDayCode) == kStoredEntryBytes - 1);
static_assert(std::is_trivially_copyable_v<SCHEDULE_ENTRY>);

void Pack(const SCHEDULE_ENTRY& entry, uint8_t* stored)
{
    std::memcpy(stored, &entry, kStoredEntryBytes);
}

void Unpack(const uint8_t* stored, SCHEDULE_ENTRY& entry)
{
    std::memcpy(static_cast<void*>(&entry), stored, kStoredEntryBytes); // the reserved bytes stay
}

// The last conversions each way: a slot per hash, a new text replaces the
// one in its slot. Allocated at a thread's first text.
struct DecodedSlot {
    QByteArray stored;
    QString text;
};
struct EncodedSlot {
    QString text;
    QByteArray stored;
};
thread_local std::vector<DecodedSlot> t_decoded;
thread_local std::vector<EncodedSlot> t_encoded;

template <typename Slot, typename Key> Slot& SlotOf(std::vector<Slot>& table, Key key)
{
    if (table.empty())
        table.resize(kSharedTexts);
    return table[std::hash<Key>{}(key) % kSharedTexts];
}

std::string_view AsStringView(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

std::u16string_view AsStringView(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size())};
}

QByteArray StoredText(const QString& text)
{
    if (text.isEmpty())
        return QByteArray();
    EncodedSlot& slot = SlotOf(t_encoded, AsStringView(text));
    if (slot.text != text) {
        slot.stored = TextCodec::Encode(text);
        slot.text = text;
    }
    return slot.stored;
}

} // namespace

namespace {

// The slot of the bytes, holding their text.
DecodedSlot& Decoded(QByteArrayView bytes)
{
    DecodedSlot& slot = SlotOf(t_decoded, AsStringView(bytes));
    if (slot.stored != bytes) {
        slot.text = TextCodec::Decode(QByteArray::fromRawData(bytes.data(), bytes.size()));
        slot.stored = bytes.toByteArray();
    }
    return slot;
}

// Gives text the decoded bytes. A text that already holds them (a default
// the record repeats) stays as it is and lends its data to the slot, so that
// the next record with the same default finds it shared.
void AssignShared(QString& text, QByteArrayView bytes)
{
    if (bytes.isEmpty()) {
        text.clear();
        return;
    }
    QString& decoded = Decoded(bytes).text;
    if (text.isSharedWith(decoded))
        return;
    if (text == decoded)
        decoded = text;
    else
        text = decoded;
}

} // namespace

QString SharedText(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    return Decoded(bytes).text;
}

void Transfer(CArchive& ar, QString& text)
{
    if (ar.IsStoring())
        ar.WriteStringBytes(StoredText(text));
    else
        AssignShared(text, ar.ReadStringView());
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
