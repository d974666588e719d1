#include "common/SysLogFile.h"

#include "common/SafeFile.h"
#include "common/SysLogRecord.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <unistd.h>

namespace {
constexpr int kRecordSize = sizeof(SYSLOG_RECORD);
constexpr int kDisplayNameLength = 15;
constexpr qint64 kBlockRecords = 8192;
constexpr size_t kCopyChunk = size_t(1) << 30;

// Calls visit for every whole record of the file, a block at a time; false
// when the file cannot be opened.
bool ForEachRecord(const QString& path, const std::function<void(const char* record)>& visit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray block;
    while (!(block = file.read(kBlockRecords * kRecordSize)).isEmpty()) {
        const qsizetype whole = block.size() / kRecordSize;
        for (qsizetype i = 0; i < whole; ++i)
            visit(block.constData() + i * kRecordSize);
        if (whole * kRecordSize != block.size())
            break; // an incomplete record ends the file
    }
    return true;
}

// Copies source to the start of out, inside the kernel where it can, and
// returns the number of bytes written.
qint64 CopyFile(QFile& source, QFile& out) {
    qint64 written = 0;
    ssize_t copied = 0;
    while ((copied = ::copy_file_range(source.handle(), nullptr, out.handle(), nullptr, kCopyChunk, 0)) > 0)
        written += copied;
    if (copied == 0 || written > 0)
        return written;
    QByteArray block;
    while (!(block = source.read(kBlockRecords * kRecordSize)).isEmpty() && out.write(block) == block.size())
        written += block.size();
    return written;
}
} // namespace

bool CSysLogFile::Open(const QString& path) {
    m_strPath = path;
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype extension = fileName.indexOf(QLatin1String(".log"));
    m_strName = extension >= kDisplayNameLength ? fileName.mid(extension - kDisplayNameLength, kDisplayNameLength)
                                                : QString();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(kRecordSize).size() == kRecordSize;
}

void CSysLogFile::RemoveType(int type) const {
    QByteArray kept;
    const bool read = ForEachRecord(m_strPath, [&](const char* record) {
        if (static_cast<uint8_t>(record[0]) != type)
            kept.append(record, kRecordSize);
    });
    if (!read)
        return;
    if (kept.isEmpty())
        QFile::remove(m_strPath);
    else
        SafeFile::SaveBytes(m_strPath, kept);
}

int CSysLogFile::ExtractRecords(const QString& dest, int filter) const {
    QFile source(m_strPath);
    if (!source.open(QIODevice::ReadOnly))
        return 0;
    QFile out(dest);
    if (filter <= 0) {
        // Written over from its start and then cut to the copy, not truncated
        // first (WriteOnly alone would): a file truncated and written anew is
        // flushed to disk when it is closed, and the index file is short-lived.
        if (!out.open(QIODevice::ReadWrite))
            return 0;
        const qint64 written = CopyFile(source, out);
        if (!out.resize(written))
            return 0;
        out.close();
        return static_cast<int>(written / kRecordSize);
    }
    if (!out.open(QIODevice::ReadWrite))
        return 0;
    source.close();
    int copied = 0;
    qint64 written = 0;
    bool writable = true;
    QByteArray block;
    // After a failed write nothing more is written; the copy ends at the
    // last whole block.
    auto flush = [&] {
        writable = writable && out.write(block) == block.size();
        if (writable) {
            written += block.size();
            copied += int(block.size() / kRecordSize);
        }
        block.clear();
    };
    ForEachRecord(m_strPath, [&](const char* record) {
        if (!Selects(static_cast<uint8_t>(record[0]), filter))
            return;
        block.append(record, kRecordSize);
        if (block.size() >= kBlockRecords * kRecordSize)
            flush();
    });
    flush();
    return out.resize(written) ? copied : 0;
}

bool CSysLogFile::Selects(uint8_t type, int filter) {
    return filter <= 0 || type + 1 == filter || (filter == 2 && type == SYSLOG_DISK);
}
