#include "common/SysLogWriter.h"

#include "common/Clock.h"
#include "common/PathMapper.h"
#include "common/SysLogContext.h"
#include "common/SysLogRecord.h"
#include "common/TextCodec.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

CSysLogWriter* g_pSysLog = nullptr;

namespace {
constexpr int kDateKeyLength = 10;
constexpr int kRegularNameLength = 19;
constexpr int kLastSequence = 9998;
constexpr quint64 kLogSizeUnit = 1024000;

QString TimeText(const QDateTime& now) {
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::asprintf("%04d-%02d-%02d %02d-%02d-%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

SYSLOG_RECORD MakeRecord(uint8_t type, uint8_t channel, const QString& time, const QString& user,
                         const QString& text, const QString& name) {
    SYSLOG_RECORD record;
    std::memset(&record, 0, sizeof record);
    record.type = type;
    record.channel = channel;
    TextCodec::EncodeFixed(time, record.time, sizeof record.time);
    TextCodec::EncodeFixed(user, record.user, sizeof record.user);
    TextCodec::EncodeFixed(text, record.text, sizeof record.text);
    TextCodec::EncodeFixed(name, record.name, sizeof record.name);
    return record;
}
} // namespace

CSysLogWriter::CSysLogWriter(const ISysLogContext& context) : CSysLogWriter(context, DefaultClock()) {}

CSysLogWriter::CSysLogWriter(const ISysLogContext& context, const IClock& clock)
    : m_context(context), m_clock(clock) {
    m_strFolder = QStringLiteral("C:\\Vexo\\");
    m_localFolder = QDir::cleanPath(CPathMapper::ToLocal(m_strFolder));
}

void CSysLogWriter::SetLogFolder(const QString& dir) {
    std::lock_guard lock(m_mutex);
    m_strFolder = dir + QStringLiteral("\\Vexo\\");
    m_localFolder = QDir::cleanPath(CPathMapper::ToLocal(m_strFolder));
}

QString CSysLogWriter::FilePath(const QDate& date, int sequence) const {
    return m_localFolder + QLatin1Char('/') +
           QString::asprintf("%02d_%02d_%02d_%04d.log", date.year(), date.month(), date.day(), sequence);
}

QString CSysLogWriter::LocalFile(const QByteArray& name) const {
    return m_localFolder + QLatin1Char('/') + TextCodec::Decode(name);
}

void CSysLogWriter::WriteLog(uint8_t type, const QString& name, uint8_t channel, const QString& text,
                             const QString& time) {
    const QDateTime now = m_clock.LocalNow();
    const QString timeText = type == SYSLOG_ABNORMAL_EXIT ? time : TimeText(now);
    const SYSLOG_RECORD record = MakeRecord(type, channel, timeText, m_context.OperatorName(), text, name);
    const quint64 fullSize = quint64(static_cast<uint32_t>(m_context.LogSizeMb())) * kLogSizeUnit;

    std::lock_guard lock(m_mutex);
    QDir().mkdir(m_localFolder);
    int sequence = m_nSeq >= 1 && type != SYSLOG_DISK ? m_nSeq : 0;
    QString path;
    for (;; ++sequence) {
        path = FilePath(now.date(), sequence);
        m_nSeq = sequence;
        const QFileInfo info(path);
        if (!info.exists() || quint64(info.size()) < fullSize || sequence >= kLastSequence)
            break;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        file.write(reinterpret_cast<const char*>(&record), sizeof record);
}

std::vector<QByteArray> CSysLogWriter::ListNames() const {
    const QStringList entries =
        QDir(m_localFolder).entryList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    std::vector<QByteArray> names;
    names.reserve(entries.size());
    for (const QString& entry : entries)
        names.push_back(TextCodec::Encode(entry));
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<QByteArray> CSysLogWriter::DateKeys(const std::vector<QByteArray>& names, size_t limit) {
    std::vector<QByteArray> keys;
    QByteArray previous;
    for (const QByteArray& name : names) {
        const QByteArray key = name.left(kDateKeyLength);
        if (key == previous)
            continue;
        previous = key;
        keys.push_back(key);
        if (keys.size() > limit)
            break;
    }
    return keys;
}

void CSysLogWriter::PurgeOldDays(int keepDays) {
    if (keepDays <= 0)
        return;
    const size_t keep = static_cast<size_t>(keepDays);
    if (DateKeys(ListNames(), keep).size() <= keep)
        return;
    std::vector<QByteArray> dates = DateKeys(ListNames(), SIZE_MAX);
    std::lock_guard lock(m_mutex);
    while (dates.size() > keep)
        if (!DeleteOldestDate(dates))
            break;
}

bool CSysLogWriter::DeleteOldestDate(std::vector<QByteArray>& dates) {
    QByteArray smallest = QByteArrayLiteral("9999_99_99");
    int oldest = -1;
    for (size_t i = 0; i < dates.size(); ++i) {
        if (dates[i] < smallest) {
            smallest = dates[i];
            oldest = static_cast<int>(i);
        }
    }
    if (oldest < 0)
        return false;
    DeleteDate(smallest);
    dates.erase(dates.begin() + oldest);
    return true;
}

void CSysLogWriter::DeleteDate(const QByteArray& date) {
    const QByteArray key = date.left(kDateKeyLength);
    for (const QByteArray& name : ListNames())
        if (name.left(kDateKeyLength) == key)
            QFile::remove(LocalFile(name));
}

void CSysLogWriter::DeleteAllLogs() {
    std::lock_guard lock(m_mutex);
    for (const QByteArray& name : ListNames())
        QFile::remove(LocalFile(name));
}

void CSysLogWriter::DeleteLogFile(const CSysLogFile& file, int filter) {
    std::lock_guard lock(m_mutex);
    if (filter <= 0)
        QFile::remove(file.Path());
    else
        file.RemoveType(filter - 1);
}

void CSysLogWriter::ListLogFiles(std::vector<std::unique_ptr<CSysLogFile>>& list) {
    std::lock_guard lock(m_mutex);
    for (const QByteArray& name : ListNames()) {
        if (name.size() < kRegularNameLength || name.contains("diskadmin"))
            continue;
        auto file = std::make_unique<CSysLogFile>();
        if (file->Open(LocalFile(name.left(kRegularNameLength))))
            list.push_back(std::move(file));
    }
}
