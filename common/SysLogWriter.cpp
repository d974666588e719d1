/*
 * Appends fixed-size records to numbered daily files, and lists, purges and deletes those files.
 * WriteLog builds its record before taking the recursive mutex; under it, FileForRecord reuses the
 * kept descriptor or has OpenFileOfDay search the day's numbers for a file with room. The
 * descriptor, its date and its number are state shared between calls and tied to the current
 * folder, so a change of folder closes the file. Purging relies on names that begin with the date
 * in fixed-width digits, which makes byte order date order.
 */
#include "common/SysLogWriter.h"

#include "common/Clock.h"
#include "common/DescriptorIo.h"
#include "common/PathMapper.h"
#include "common/SysLogContext.h"
#include "common/SysLogRecord.h"
#include "common/TextCodec.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CSysLogWriter* g_pSysLog = nullptr;

namespace {
constexpr int kDateKeyLength = 10;
constexpr int kRegularNameLength = 19;
constexpr int kLastSequence = 9998;
constexpr quint64 kLogSizeUnit = 1024000;
const QString kDefaultFolder = QStringLiteral("C:\\Vexo\\");

// Fills from the right, so leading zeros stay: 7 in two digits gives 07. Moves out past the
// digits; value must not be negative.
void PutDigits(char*& out, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
    out += digits;
}

// "YYYY-MM-DD hh-mm-ss" and its terminator.
void FormatRecordTime(const QDateTime& now, char (&time)[20]) {
    const QDate d = now.date();
    const QTime t = now.time();
    // PutDigits would drop a fifth year digit and cannot write a sign, so such years go through
    // snprintf, which cuts the text to the field.
    if (d.year() < 0 || d.year() > 9999) {
        std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d-%02d-%02d", d.year(), d.month(), d.day(), t.hour(),
                      t.minute(), t.second());
        return;
    }
    char* out = time;
    const std::pair<int, char> parts[] = {{d.month(), '-'}, {d.day(), ' '}, {t.hour(), '-'}, {t.minute(), '-'}};
    PutDigits(out, d.year(), 4);
    *out++ = '-';
    for (const auto& [value, separator] : parts) {
        PutDigits(out, value, 2);
        *out++ = separator;
    }
    PutDigits(out, t.second(), 2);
    *out = '\0';
}

// The operator and the object of the records repeat from record to record:
// a thread keeps the last name it encoded for each field size.
template <size_t N> void EncodeName(const QString& name, char (&field)[N]) {
    // Each field size has its own pair per thread, so the 32-byte user and the 100-byte name do
    // not displace each other, and no lock is needed.
    thread_local QString last;
    thread_local char encoded[N] = {}; // of the empty name, as last starts
    if (name != last) {
        TextCodec::EncodeFixed(name, encoded, N);
        last = name;
    }
    std::memcpy(field, encoded, N);
}

SYSLOG_RECORD MakeRecord(uint8_t type, uint8_t channel, const QDateTime& now, const QString& callersTime,
                         const QString& user, const QString& text, const QString& name) {
    SYSLOG_RECORD record;
    std::memset(&record, 0, sizeof record);
    record.type = type;
    record.channel = channel;
    if (type == SYSLOG_ABNORMAL_EXIT) {
        TextCodec::EncodeFixed(callersTime, record.time, sizeof record.time);
    } else {
        FormatRecordTime(now, record.time);
    }
    EncodeName(user, record.user);
    TextCodec::EncodeFixed(text, record.text, sizeof record.text);
    EncodeName(name, record.name);
    return record;
}

// "YYYY_MM_DD": four digits, two, two, separated by underscores.
bool IsDateKey(const QByteArray& name) {
    if (name.size() < kDateKeyLength)
        return false;
    for (int i = 0; i < kDateKeyLength; ++i) {
        const bool separator = i == 4 || i == 7;
        if (separator ? name[i] != '_' : (name[i] < '0' || name[i] > '9'))
            return false;
    }
    return true;
}
} // namespace

CSysLogWriter::CSysLogWriter(const ISysLogContext& context) : m_context(context), m_clock(nullptr) {
    SetFolder(kDefaultFolder);
}

CSysLogWriter::CSysLogWriter(const ISysLogContext& context, const IClock& clock)
    : m_context(context), m_clock(&clock) {
    SetFolder(kDefaultFolder);
}

CSysLogWriter::~CSysLogWriter() { CloseFile(); }

void CSysLogWriter::CloseFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

const IClock& CSysLogWriter::Clock() const { return m_clock ? *m_clock : DefaultClock(); }

void CSysLogWriter::SetLogFolder(const QString& dir) {
    std::lock_guard lock(m_mutex);
    SetFolder(dir.isEmpty() ? kDefaultFolder : dir + QStringLiteral("\\Vexo\\"));
}

// Callers other than the constructors hold the mutex. The open file belongs to the old folder, so
// it is closed first; otherwise the next record of the same day could still go there.
void CSysLogWriter::SetFolder(const QString& storedFolder) {
    CloseFile();
    m_strFolder = storedFolder;
    QString local = CPathMapper::ToLocal(storedFolder);
    if (local.isEmpty()) {
        m_strFolder = kDefaultFolder;
        local = CPathMapper::ToLocal(kDefaultFolder);
    }
    m_localFolder = QDir::cleanPath(local);
    m_localFolderName = QFile::encodeName(m_localFolder);
}

QString CSysLogWriter::LocalFile(const QByteArray& name) const {
    return m_localFolder + QLatin1Char('/') + TextCodec::Decode(name);
}

// Tries numbers upwards until one is missing or has room: with 0000 and 0001 full and 0002 absent,
// it creates 0002.
int CSysLogWriter::OpenFileOfDay(const QDate& date, int sequence, quint64 fullSize) {
    char path[PATH_MAX];
    for (;; ++sequence) {
        const int length = std::snprintf(path, sizeof path, "%s/%04d_%02d_%02d_%04d.log",
                                         m_localFolderName.constData(), date.year(), date.month(), date.day(), sequence);
        if (length < 0 || size_t(length) >= sizeof path)
            return -1;
        m_nSeq = sequence;
        // Opened without O_CREAT to tell a missing file from one that exists but cannot be opened;
        // the latter is passed over only when it is full.
        const int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            break; // missing: this is the file
        struct stat info {};
        const bool full = (fd >= 0 ? ::fstat(fd, &info) : ::stat(path, &info)) == 0 && quint64(info.st_size) >= fullSize;
        // The last number is taken even when full, so that file grows past the limit instead of
        // the search running on.
        if (!full || sequence >= kLastSequence)
            return fd; // -1 for a file that cannot be written
        if (fd >= 0)
            ::close(fd);
    }
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
    int fd = ::open(path, flags, 0666);
    // ENOENT here means the folder is missing: it is made, one level deep, and the open is tried
    // once more.
    if (fd < 0 && errno == ENOENT && ::mkdir(m_localFolderName.constData(), 0777) == 0)
        fd = ::open(path, flags, 0666);
    return fd;
}

// The kept file serves while it is of the day, still has its name and has
// room; a disk record searches from the first file of the day.
int CSysLogWriter::FileForRecord(const QDate& date, bool fromFirst, quint64 fullSize, struct stat& info) {
    // A deleted file stays writable through its descriptor. A link count of 0 reveals it; without
    // that test, records would vanish with the file.
    if (m_fd >= 0 && !fromFirst && m_fdDate == date && ::fstat(m_fd, &info) == 0 && info.st_nlink > 0 &&
        quint64(info.st_size) < fullSize)
        return m_fd;
    CloseFile();
    const int fd = OpenFileOfDay(date, m_nSeq >= 1 && !fromFirst ? m_nSeq : 0, fullSize);
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    m_fd = fd;
    m_fdDate = date;
    return m_fd;
}

void CSysLogWriter::WriteLog(uint8_t type, const QString& name, uint8_t channel, const QString& text,
                             const QString& time) {
    // One reading of the clock gives both the record's current time and the file's date, so a
    // record written around midnight cannot show one day and land in the file of another.
    const QDateTime now = Clock().LocalNow();
    const SYSLOG_RECORD record = MakeRecord(type, channel, now, time, m_context.OperatorName(), text, name);
    // For a LogSizeMb of 5 the limit is 5,120,000 bytes. It is tested before the append, so 12,487
    // records (5,119,670 bytes) still leave room and one more ends the file at 5,120,080.
    const quint64 fullSize = quint64(static_cast<uint32_t>(m_context.LogSizeMb())) * kLogSizeUnit;

    std::lock_guard lock(m_mutex);
    struct stat info {};
    const int fd = FileForRecord(now.date(), type == SYSLOG_DISK, fullSize, info);
    if (fd < 0)
        return;
    // Only whole records: a part left by a failed write is cut off before,
    // and a write that fails now is cut back.
    const off_t whole = info.st_size - info.st_size % off_t(sizeof record);
    // With 1,000 bytes in the file, whole is 820: the 180 stray bytes go first, or every later
    // record would be misaligned. If that cut fails, nothing is written.
    if ((whole == info.st_size || ::ftruncate(fd, whole) == 0) &&
        !WriteAll(fd, reinterpret_cast<const char*>(&record), sizeof record))
        [[maybe_unused]] const int cut = ::ftruncate(fd, whole);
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

// Needs sorted names: equal keys are then neighbours, so comparing with the previous one is
// enough.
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

std::vector<QByteArray> CSysLogWriter::ListDayNames() const {
    std::vector<QByteArray> names = ListNames();
    names.erase(std::remove_if(names.begin(), names.end(), [](const QByteArray& name) { return !IsDateKey(name); }),
                names.end());
    return names;
}

void CSysLogWriter::PurgeOldDays(int keepDays) {
    if (keepDays <= 0)
        return;
    // Counts dates that have files, not calendar days. The first listing stops at keep + 1 keys,
    // enough to see whether anything must go.
    const size_t keep = static_cast<size_t>(keepDays);
    if (DateKeys(ListDayNames(), keep).size() <= keep)
        return;
    std::vector<QByteArray> dates = DateKeys(ListDayNames(), SIZE_MAX);
    std::lock_guard lock(m_mutex);
    while (dates.size() > keep)
        if (!DeleteOldestDate(dates))
            break;
}

// The list need not be sorted. The date leaves it even if one of its files could not be removed,
// so the purge loop moves on to the next date.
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
    for (const QByteArray& name : ListDayNames())
        if (name.left(kDateKeyLength) == key)
            QFile::remove(LocalFile(name));
}

// The kept descriptor stays open; if its file was deleted, the next WriteLog sees the link count
// of 0 and opens a file again.
void CSysLogWriter::DeleteAllLogs() {
    std::lock_guard lock(m_mutex);
    for (const QByteArray& name : ListNames())
        QFile::remove(LocalFile(name));
}

// The lock keeps WriteLog from appending a record between RemoveType's reading of the file and its
// rewriting, which would lose that record.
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
        // Open fails for a file shorter than one record, so empty logs are not listed.
        if (file->Open(LocalFile(name.left(kRegularNameLength))))
            list.push_back(std::move(file));
    }
}
