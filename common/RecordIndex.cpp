#include "common/RecordIndex.h"

#include "common/TextCodec.h"

#include <QFile>

#include <cstring>

const char* CRecordIndex::Magic() {
    return "PLENVAROSTEAD\0\0";
}

RECORD_INDEX_HEADER CRecordIndex::NewHeader() {
    RECORD_INDEX_HEADER header{};
    std::memcpy(header.magic, Magic(), sizeof(header.magic));
    header.version = 1;
    return header;
}

bool CRecordIndex::IsValid(const RECORD_INDEX_HEADER& header) {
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

int64_t CRecordIndex::Append(const QString& indexPath, const RECORD_INDEX_ENTRY& entry) {
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadWrite | QIODevice::Append))
        return -1;
    if (index.size() < kHeaderSize) {
        const RECORD_INDEX_HEADER header = NewHeader();
        if (index.write(reinterpret_cast<const char*>(&header), kHeaderSize) != kHeaderSize)
            return -1;
    }
    const int64_t offset = index.size();
    if (index.write(reinterpret_cast<const char*>(&entry), kEntrySize) != kEntrySize)
        return -1;
    return offset;
}

bool CRecordIndex::UpdateTimes(const QString& indexPath, int64_t offset, int64_t start, int64_t end) {
    if (indexPath.isEmpty() || offset < kHeaderSize)
        return false;
    QFile index(indexPath);
    RECORD_INDEX_ENTRY entry;
    if (!index.open(QIODevice::ReadWrite) || !index.seek(offset) ||
        index.read(reinterpret_cast<char*>(&entry), kEntrySize) != kEntrySize)
        return false;
    if (start != 0)
        entry.startTime = static_cast<int32_t>(start);
    if (end != 0)
        entry.endTime = static_cast<int32_t>(end);
    return index.seek(offset) && index.write(reinterpret_cast<const char*>(&entry), kEntrySize) == kEntrySize;
}
