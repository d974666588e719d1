/*
 * Builds, appends and edits the fixed-size records of an index file. Append picks the place for a
 * new entry and returns its byte offset, which UpdateTimes and MarkDeleted need later to find the
 * entry again. Both go through RewriteEntry, which reads the whole entry, lets a callback change
 * it and writes it back, so that the other fields keep their values. The structs are read and
 * written as raw bytes, so their layout is the file format.
 */
#include "common/RecordIndex.h"

#include "common/SafeFile.h"
#include "common/TextCodec.h"

#include <QFile>

#include <cstring>
#include <functional>

const char* CRecordIndex::Magic() {
    // Thirteen letters, two written NULs and the literal's own closing NUL make the 16 bytes that
    // NewHeader copies; a shorter literal would be read past its end.
    return "PLENVAROSTEAD\0\0";
}

RECORD_INDEX_HEADER CRecordIndex::NewHeader() {
    RECORD_INDEX_HEADER header{};
    std::memcpy(header.magic, Magic(), sizeof(header.magic));
    header.version = 1;
    return header;
}

bool CRecordIndex::IsValid(const RECORD_INDEX_HEADER& header) {
    // Stops at the first NUL, so neither the padding after it nor the version is compared.
    return strncmp(header.magic, Magic(), sizeof(header.magic)) == 0;
}

RECORD_INDEX_ENTRY CRecordIndex::NewEntry(const QString& fileName, const QString& frameIndexName,
                                          const QString& serverName, int channel, int reasons, int64_t start,
                                          int64_t end) {
    RECORD_INDEX_ENTRY entry{};
    TextCodec::EncodeFixed(fileName, entry.fileName, sizeof(entry.fileName));
    TextCodec::EncodeFixed(frameIndexName, entry.frameIndexName, sizeof(entry.frameIndexName));
    TextCodec::EncodeFixed(serverName, entry.serverName, sizeof(entry.serverName));
    entry.channel = channel;
    entry.reasons = reasons;
    entry.startTime = static_cast<int32_t>(start);
    entry.endTime = static_cast<int32_t>(end);
    return entry;
}

QString CRecordIndex::FileName(const RECORD_INDEX_ENTRY& entry) {
    return TextCodec::DecodeField(entry.fileName, sizeof(entry.fileName));
}

QString CRecordIndex::FrameIndexName(const RECORD_INDEX_ENTRY& entry) {
    return TextCodec::DecodeField(entry.frameIndexName, sizeof(entry.frameIndexName));
}

QString CRecordIndex::ServerName(const RECORD_INDEX_ENTRY& entry) {
    return TextCodec::DecodeField(entry.serverName, sizeof(entry.serverName));
}

namespace {

// Writes bytes at offset and reaches the file; on failure the file is cut
// back to offset, so that no part of a record stays.
bool WriteWhole(QFile& file, int64_t offset, const void* bytes, int size) {
    if (file.seek(offset) && file.write(static_cast<const char*>(bytes), size) == size && file.flush())
        return true;
    file.resize(offset);
    return false;
}

} // namespace

int64_t CRecordIndex::Append(const QString& indexPath, const RECORD_INDEX_ENTRY& entry) {
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return -1;
    int64_t size = index.size();
    RECORD_INDEX_HEADER header{};
    // A file of 1 to 1023 bytes fails the read and counts as damaged; an empty one is new and gets
    // its header below.
    const bool damaged = size > 0 && (index.read(reinterpret_cast<char*>(&header), kHeaderSize) != kHeaderSize ||
                                      !IsValid(header));
    if (damaged) {
        // Its entries cannot be trusted: it is kept aside and a new one
        // begins, so that the recordings from now on can be found.
        index.close();
        // With the old file moved away, open creates an empty one at the same path.
        if (SafeFile::KeepDamaged(indexPath).isEmpty() || !index.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return -1;
        size = 0;
    }
    if (size == 0) {
        header = NewHeader();
        if (!WriteWhole(index, 0, &header, kHeaderSize))
            return -1;
        size = kHeaderSize;
    }
    // A part of an entry whose append failed is cut off.
    const int64_t offset = size - (size - kHeaderSize) % kEntrySize;
    // Example: size 2700 is the header, two entries and 100 bytes over, as (2700 - 1024) % 788 =
    // 100, so the file is cut to 2600 and the entry goes there.
    if (offset != size && !index.resize(offset))
        return -1;
    return WriteWhole(index, offset, &entry, kEntrySize) ? offset : -1;
}

namespace {

// Reads the entry at offset, changes it and writes it back in place.
bool RewriteEntry(const QString& indexPath, int64_t offset, const std::function<void(RECORD_INDEX_ENTRY&)>& change) {
    if (indexPath.isEmpty() || offset < CRecordIndex::kHeaderSize)
        return false;
    QFile index(indexPath);
    RECORD_INDEX_ENTRY entry;
    if (!index.open(QIODevice::ReadWrite) || !index.seek(offset) ||
        index.read(reinterpret_cast<char*>(&entry), CRecordIndex::kEntrySize) != CRecordIndex::kEntrySize)
        return false;
    change(entry);
    // The read moved the position one entry on, so it is set back first.
    return index.seek(offset) &&
           index.write(reinterpret_cast<const char*>(&entry), CRecordIndex::kEntrySize) == CRecordIndex::kEntrySize;
}

} // namespace

bool CRecordIndex::UpdateTimes(const QString& indexPath, int64_t offset, int64_t start, int64_t end) {
    return RewriteEntry(indexPath, offset, [&](RECORD_INDEX_ENTRY& entry) {
        if (start != 0)
            entry.startTime = static_cast<int32_t>(start);
        if (end != 0)
            entry.endTime = static_cast<int32_t>(end);
    });
}

bool CRecordIndex::MarkDeleted(const QString& indexPath, int64_t offset) {
    // The OR keeps the other bits: an entry with kKeep (1) becomes 3.
    return RewriteEntry(indexPath, offset, [](RECORD_INDEX_ENTRY& entry) { entry.flags |= kDeleted; });
}
