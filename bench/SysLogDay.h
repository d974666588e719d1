#pragma once

#include "common/SysLogContext.h"
#include "common/SysLogRecord.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>
#include <optional>
#include <random>

// The system-log benchmarks' day: records with times, channels and cameras
// in random order, of random types or all of one type.
namespace SysLogDay {

constexpr int kRecords = 200000;

class Context : public ISysLogContext {
public:
    int LogSizeMb() const override { return 1000; }
    QString OperatorName() const override { return QStringLiteral("管理员"); }
};

inline QByteArray Make(std::optional<uint8_t> type) {
    std::mt19937 random(1);
    QByteArray bytes(qsizetype(kRecords) * sizeof(SYSLOG_RECORD), '\0');
    for (int i = 0; i < kRecords; ++i) {
        SYSLOG_RECORD& r = reinterpret_cast<SYSLOG_RECORD*>(bytes.data())[i];
        r.type = type ? *type : static_cast<uint8_t>(random() % 6);
        r.channel = static_cast<uint8_t>(random() % 16);
        const int second = static_cast<int>(random() % 86400);
        std::snprintf(r.time, sizeof r.time, "2020-03-25 %02d-%02d-%02d", second / 3600, second / 60 % 60,
                      second % 60);
        std::snprintf(r.user, sizeof r.user, "admin");
        std::snprintf(r.text, sizeof r.text, "event %d on input %u", i, static_cast<unsigned>(random() % 16));
        std::snprintf(r.name, sizeof r.name, "camera %u", static_cast<unsigned>(random() % 64));
    }
    return bytes;
}

inline void Write(const QString& path, const QByteArray& day) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(day) != day.size())
        std::abort();
}

// The baseline: one pass over the file, a record at a time; the count.
inline int ReadRaw(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    SYSLOG_RECORD record;
    int count = 0;
    while (file.read(reinterpret_cast<char*>(&record), sizeof record) == sizeof record)
        ++count;
    return count;
}

} // namespace SysLogDay
