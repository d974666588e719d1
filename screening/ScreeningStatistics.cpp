/*
 * Counts the people screened in the running period and keeps the counters on disk so that they
 * survive a restart. CountPerson changes the counters in memory, saves them and shows them;
 * LoadCurrent goes the other way, from file to display. AppendDaily closes a period by adding a
 * line to the daily file and then starting again from zero. The public operations on the counters
 * take one mutex, and the private helpers rely on their caller holding it.
 */
#include "screening/ScreeningStatistics.h"

#include "common/Clock.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <limits>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCurrentSize = 12;
constexpr int kLineLimit = 250; // bytes of the formatted line, NUL included

QString DayText(const QDate& day) {
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

QString TimeText(const QDateTime& now) {
    const QDate day = now.date();
    const QTime time = now.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", day.year(), day.month(), day.day(), time.hour(),
                             time.minute(), time.second());
}

// Total, abnormal and normal lie at bytes 0, 4 and 8; LoadCurrent reads the same offsets, so both
// places must change together.
QByteArray CounterBytes(const ScreeningCounters& counters) {
    QByteArray bytes(kCurrentSize, '\0');
    qToLittleEndian<int32_t>(counters.total, bytes.data());
    qToLittleEndian<int32_t>(counters.abnormal, bytes.data() + 4);
    qToLittleEndian<int32_t>(counters.normal, bytes.data() + 8);
    return bytes;
}

QString FilePath(const QString& name) {
    return CProgramFolder::File(name);
}

} // namespace

CScreeningStatistics::CScreeningStatistics(Display display)
    : m_display(std::move(display)), m_periodDay(DefaultClock().LocalNow().date()) {}

void CScreeningStatistics::StartPeriod(const QDate& day) {
    std::lock_guard lock(m_mutex);
    m_periodDay = day;
}

void CScreeningStatistics::LoadCurrent() {
    std::lock_guard lock(m_mutex);
    m_counters = {};
    // The reader fills this local, which is copied to m_counters only after a complete load. After
    // a failed read the counters stay at the zeros set above.
    ScreeningCounters read;
    const auto result = SafeFile::Load(FilePath(kCurrentFile), [&read](QIODevice& file) {
        const QByteArray bytes = file.read(kCurrentSize);
        if (bytes.size() != kCurrentSize)
            return false;
        // A negative count cannot have been written: it reads as none.
        const auto count = [&bytes](int at) { return std::max(0, qFromLittleEndian<int32_t>(bytes.constData() + at)); };
        read.total = count(0);
        read.abnormal = count(4);
        read.normal = count(8);
        return true;
    });
    if (result == SafeFile::LoadResult::Loaded)
        m_counters = read;
    else if (result == SafeFile::LoadResult::Missing)
        WriteCurrent();
    Show();
}

void CScreeningStatistics::CountPerson(bool normal) {
    std::lock_guard lock(m_mutex);
    // Counts stop at the largest value the file holds instead of wrapping.
    const auto countOne = [](int32_t& count) { count += count < std::numeric_limits<int32_t>::max() ? 1 : 0; };
    // The counters stop at the limit independently, so once the total is full it no longer equals
    // normal plus abnormal.
    countOne(normal ? m_counters.normal : m_counters.abnormal);
    countOne(m_counters.total);
    WriteCurrent();
    Show();
}

// A later date is tested before forced, so a switch-off after midnight still labels the line with
// the old day. If the period belongs to the 1st and the next check comes on the 3rd, one line is
// written for the 1st at 23:59:59, the period becomes the 3rd, and the 2nd gets no line.
void CScreeningStatistics::AppendDaily(const QDateTime& now, bool forced) {
    std::lock_guard lock(m_mutex);
    const QDate day = now.date();
    QString label;
    if (day > m_periodDay)
        label = DayText(m_periodDay) + QStringLiteral(" 23:59:59");
    else if (forced)
        label = TimeText(now);
    else
        return;
    // The counters are cleared only after the line is stored, so a failed write loses no one.
    if (!AppendLine(DailyLine(label, m_counters)))
        return; // the next check tries again
    // A forced close with the clock set back keeps the later day; taking the earlier one would let
    // the same day close twice.
    m_periodDay = std::max(m_periodDay, day);
    m_counters = {};
    WriteCurrent();
    Show();
}

ScreeningCounters CScreeningStatistics::Counters() const {
    std::lock_guard lock(m_mutex);
    return m_counters;
}

QDate CScreeningStatistics::PeriodDay() const {
    std::lock_guard lock(m_mutex);
    return m_periodDay;
}

QByteArray CScreeningStatistics::DailyLine(const QString& label, const ScreeningCounters& counters) {
    char line[kLineLimit];
    std::snprintf(line, sizeof line, "%s Total: %-9d Abnormal: %-9d Normal: %-9d\n", label.toLatin1().constData(),
                  counters.total, counters.abnormal, counters.normal);
    QByteArray bytes(line);
    // snprintf cuts a line that is too long at 249 characters and its newline is lost, hence the
    // test before inserting the carriage return.
    if (bytes.endsWith('\n'))
        bytes.insert(bytes.size() - 1, '\r'); // a text-mode file
    return bytes;
}

// A file that cannot be written leaves the counters in memory only.
void CScreeningStatistics::WriteCurrent() const {
    SafeFile::SaveBytes(FilePath(kCurrentFile), CounterBytes(m_counters));
}

bool CScreeningStatistics::AppendLine(const QByteArray& line) const {
    const QString path = FilePath(kDailyFile);
    QByteArray content;
    QFile old(path);
    // The whole file is read and saved again with the new line. If the old content cannot be read
    // the append fails, as going on would replace the history with a single line.
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return false;
        content = old.readAll();
        if (old.error() != QFileDevice::NoError)
            return false;
    }
    return SafeFile::SaveBytes(path, content + line);
}

// Runs with the mutex held, and std::mutex is not recursive: a display that called Counters()
// directly from here would deadlock.
void CScreeningStatistics::Show() const {
    if (m_display)
        m_display(m_counters);
}
