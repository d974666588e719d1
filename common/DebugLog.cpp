#include "common/DebugLog.h"

#include "common/Clock.h"
#include "common/DescriptorIo.h"
#include "common/PathMapper.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr off_t kMaxFileSize = 512000;
constexpr int kMessageBuffer = 1024;

// The fixed folders, created one level at a time.
const char* const kFolders[] = {"C:\\Vexo", "C:\\Vexo\\ClientLog"};

// "Wed Mar 25 14:30:05 2020": the ctime text without its line feed.
QByteArray CtimeText(const QDateTime& now) {
    static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = now.date();
    const QTime t = now.time();
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kDays[d.dayOfWeek() - 1], kMonths[d.month() - 1],
                  d.day(), t.hour(), t.minute(), t.second(), d.year());
    return QByteArray(text);
}

// Text mode: every line feed is written as carriage return and line feed.
QByteArray TextMode(QByteArray bytes) { return bytes.replace("\n", "\r\n"); }
} // namespace

CDebugLog::CDebugLog() : m_clock(nullptr) {}

CDebugLog::CDebugLog(const IClock& clock) : m_clock(&clock) {}

const IClock& CDebugLog::Clock() const { return m_clock ? *m_clock : DefaultClock(); }

CDebugLog::~CDebugLog() {
    std::lock_guard lock(m_mutex);
    CloseLocked();
}

CDebugLog& CDebugLog::Instance() {
    static CDebugLog log;
    return log;
}

void CDebugLog::SetEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_enabled = enabled;
}

QString CDebugLog::FilePath() const {
    std::lock_guard lock(m_mutex);
    return m_path;
}

int CDebugLog::Open() {
    std::lock_guard lock(m_mutex);
    return OpenLocked();
}

void CDebugLog::CloseLocked() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

int CDebugLog::OpenLocked() {
    if (m_fd >= 0) {
        struct stat info {};
        if (::fstat(m_fd, &info) == 0 && info.st_size < kMaxFileSize)
            return 0;
        CloseLocked();
    }
    const QDateTime now = Clock().LocalNow();
    QString folder;
    for (const char* stored : kFolders) {
        folder = CPathMapper::ToLocal(QString::fromLatin1(stored));
        QDir().mkdir(folder);
    }
    const QString path = folder + QLatin1Char('/') + now.toString(QStringLiteral("yyyyMMddHHmmss")) +
                         QStringLiteral(".log");
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return -1;
    m_path = path;
    return 0;
}

void CDebugLog::AppendEntry(const QByteArray& message) {
    const off_t end = ::lseek(m_fd, 0, SEEK_END);
    if (end > 0)
        ::lseek(m_fd, end - 1, SEEK_SET);
    QByteArray entry = CtimeText(Clock().LocalNow());
    entry.append('\0');
    entry.append(message);
    entry.append('\0');
    const QByteArray text = TextMode(entry);
    WriteAll(m_fd, text.constData(), static_cast<size_t>(text.size()));
}

void CDebugLog::Write(const char* format, va_list args) {
    std::lock_guard lock(m_mutex);
    if (!m_enabled || OpenLocked() != 0)
        return;
    char buffer[kMessageBuffer];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    AppendEntry(length < 0 ? QByteArray() : QByteArray(buffer));
}

void WriteDebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    CDebugLog::Instance().Write(format, args);
    va_end(args);
}

int OpenDebugLog() { return CDebugLog::Instance().Open(); }
