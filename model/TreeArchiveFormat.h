#pragma once

#include "common/Archive.h"
#include "model/ScheduleEntry.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The device tree file servertree282.cfg: magic, version, header, groups.
namespace TreeFile {

inline constexpr uint32_t kMagic = 0xCCBBAA12;
inline constexpr const char* kDefaultName = "servertree282.cfg";

// Stored versions; each reader gets the fields its version carries.
inline constexpr uint32_t kVersion050929 = 0x05092901;
inline constexpr uint32_t kVersion090206 = 0x09020601;
inline constexpr uint32_t kVersion100611 = 0x10061101;
inline constexpr uint32_t kVersion110117 = 0x11011701;
inline constexpr uint32_t kVersion120923 = 0x12092301;
inline constexpr uint32_t kVersion121011 = 0x12101115;
inline constexpr uint32_t kCurrentVersion = kVersion121011;

} // namespace TreeFile

// The version of the archive being read (or 0x12101115 while one is
// written); the server and camera readers pick their fields by it.
extern uint32_t g_nTreeVersion;
// Reduced form (connection data only, the .lst export) instead of the full form.
extern bool g_bTreeReduced;

// One field read or written, by the archive's direction, so that each record
// lists its fields once.
template <typename T> void Transfer(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// A text. The texts of a tree repeat from record to record (default route
// names, message templates, channel names): a thread keeps the last
// conversions in kSharedTexts slots chosen by the text's hash, converts a
// text found there no more and shares the texts it reads.
void Transfer(CArchive& ar, QString& text);
inline constexpr size_t kSharedTexts = 4096;
// The text of stored bytes in the code page, shared as above.
QString SharedText(QByteArrayView bytes);

template <typename T, size_t N> void Transfer(CArchive& ar, T (&values)[N])
{
    for (T& value : values)
        Transfer(ar, value);
}

// Raw bytes of a record without padding, such as an array of ints: the
// archive is little-endian like every machine this runs on.
inline void TransferRaw(CArchive& ar, void* data, qint64 size)
{
    if (size == 0) // data of an empty list may be null
        return;
    if (ar.IsStoring())
        ar.Write(data, size);
    else
        ar.Read(data, size);
}

template <size_t N> void Transfer(CArchive& ar, int32_t (&values)[N])
{
    TransferRaw(ar, values, sizeof values);
}

// Ints that follow one another in the file, read or written in one piece.
template <typename... Ints>
    requires(sizeof...(Ints) > 1 && (std::same_as<Ints, int32_t> && ...))
void Transfer(CArchive& ar, Ints&... values)
{
    int32_t stored[] = {values...};
    TransferRaw(ar, stored, sizeof stored);
    if (ar.IsLoading()) {
        const int32_t* next = stored;
        ((values = *next++), ...);
    }
}

// Schedule entries that follow one another in the file, in one piece: the
// five stored bytes of each; the reserved bytes stay as they are.
void TransferEntries(CArchive& ar, std::span<SCHEDULE_ENTRY* const> entries);

// An int count of elements of at least minBytes each. Reading checks it
// against the bytes that remain; a negative count is a damaged file.
int32_t TransferCount(CArchive& ar, size_t count, qint64 minBytes);

// An owning object list in CObList form. Reading checks the count against
// the bytes that remain, at least minRecordBytes per element (its object
// tag included), and hands it to admit, which throws to refuse it, before
// any element is read. Null elements read from a file are dropped: no
// member of the tree is ever null.
template <typename T>
void TransferObjectList(CArchive& ar, std::vector<std::unique_ptr<T>>& list, qint64 minRecordBytes,
                        void (*admit)(uint32_t count) = nullptr)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(list.size()));
        for (const auto& element : list)
            ar.WriteObject(element.get());
        return;
    }
    const uint32_t count = ar.ReadCount();
    ar.CheckCount(count, minRecordBytes);
    if (admit)
        admit(count);
    list.clear();
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (std::unique_ptr<T> element{static_cast<T*>(ar.ReadObject(RUNTIME_CLASS(T)))})
            list.push_back(std::move(element));
    }
}
