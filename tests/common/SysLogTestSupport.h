/*
 * Supplies what the log tests share: a settable context for the writer, and helpers that turn
 * records into raw bytes and back. Fixtures go from TestRecord through RecordBytes to disk, and
 * ReadRecords loads them again. The bytes are the struct's own memory, so the helpers hold only
 * while its layout equals the file's.
 */
#pragma once

#include "common/SysLogContext.h"
#include "common/SysLogRecord.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

// The system parameters and current user as a test sets them.
class TestSysLogContext : public ISysLogContext {
public:
    int LogSizeMb() const override { return logSizeMb.load(); }
    QString OperatorName() const override {
        std::lock_guard lock(mutex);
        return user;
    }
    void SetUser(const QString& name) {
        std::lock_guard lock(mutex);
        user = name;
    }

    // Atomic, as the user name is behind a mutex, because writes on several threads may read both.
    std::atomic<int> logSizeMb{5};

private:
    mutable std::mutex mutex;
    QString user;
};

// Copies text into a fixed field, cut to the field's size less one.
template <size_t N> void CopyField(char (&field)[N], const char* text) {
    // No terminator is copied: the field ends in zero because TestRecord clears the record first.
    std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}

// A record built field by field, for fixtures.
inline SYSLOG_RECORD TestRecord(uint8_t type, uint8_t channel, const char* time, const char* user, const char* text,
                                const char* name) {
    SYSLOG_RECORD record;
    std::memset(&record, 0, sizeof record);
    record.type = type;
    record.channel = channel;
    CopyField(record.time, time);
    CopyField(record.user, user);
    CopyField(record.text, text);
    CopyField(record.name, name);
    return record;
}

inline QByteArray RecordBytes(const SYSLOG_RECORD& record) {
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

inline std::vector<SYSLOG_RECORD> ReadRecords(const QString& path) {
    QFile file(path);
    std::vector<SYSLOG_RECORD> records;
    if (!file.open(QIODevice::ReadOnly))
        return records;
    const QByteArray bytes = file.readAll();
    // The division drops a partial record at the end: 510 bytes give one record.
    records.resize(static_cast<size_t>(bytes.size()) / sizeof(SYSLOG_RECORD));
    if (!records.empty())
        std::memcpy(records.data(), bytes.constData(), records.size() * sizeof(SYSLOG_RECORD));
    return records;
}
