/*
 * Finds recordings by walking root, day folder and server folder, then reading the one index file
 * that suits the searched type. Search narrows the days, SearchDay the server folders, and
 * ReadIndexFile passes on each entry that Matches accepts and whose file still exists. The
 * condition is fixed at construction and searching changes no member. Results reach the callback
 * one by one, with no order among folders.
 */
#include "storage/RecordSearch.h"

#include "common/RecordNames.h"
#include "common/TextCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toSecsSinceEpoch();
}

// Zero padding gives each part a fixed width, so comparing keys as text compares dates: 2024, 3, 7
// becomes "20240307", which sorts before "20241001".
QString DateKey(int year, int month, int day) {
    return QStringLiteral("%1%2%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

bool EndsWith(const QByteArray& name, char c) {
    return !name.isEmpty() && name.back() == c;
}

// The types whose entries are also tested against the reason mask.
bool IsRecordingType(int type) {
    return type == 1 || type == 4 || type == 5;
}

} // namespace

CRecordSearch::CRecordSearch(const RECORD_SEARCH_COND& cond, ServerLookup lookup)
    : m_cond(cond), m_lookup(std::move(lookup)) {
    m_cond.server[sizeof(m_cond.server) - 1] = 0;
    m_server = TextCodec::DecodeField(m_cond.server, sizeof(m_cond.server));
    // Computed even without byTime, when the fields may hold no valid date; Matches uses both
    // values under byTime only.
    m_start = LocalTime(cond.startYear, cond.startMonth, cond.startDay, cond.startHour, cond.startMinute,
                        cond.startSecond);
    m_end = LocalTime(cond.endYear, cond.endMonth, cond.endDay, cond.endHour, cond.endMinute, cond.endSecond);
}

void CRecordSearch::Search(const QStringList& roots, const RecordSearchCallback& callback) const {
    const QString first = DateKey(m_cond.startYear, m_cond.startMonth, m_cond.startDay);
    const QString last = DateKey(m_cond.endYear, m_cond.endMonth, m_cond.endDay);
    for (const QString& root : roots) {
        for (const QString& day : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
            if (!CRecordNames::IsDateFolderName(day))
                continue;
            // A coarse filter on whole days, both ends included. For 7 March 10:00 to 8 March
            // 09:00 both folders are opened, and Matches then drops entries outside the hours.
            if (m_cond.byTime && (day.toLatin1() < first.toLatin1() || day.toLatin1() > last.toLatin1()))
                continue;
            SearchDay(root + QLatin1Char('/') + day, callback);
        }
    }
}

void CRecordSearch::SearchDay(const QString& dayFolder, const RecordSearchCallback& callback) const {
    if (m_server.isEmpty()) {
        for (const QString& server : QDir(dayFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
            ReadIndexFile(dayFolder + QLatin1Char('/') + server, callback);
        return;
    }
    // Without a lookup, or for a server it does not know, the search finds nothing rather than
    // falling back to all servers.
    const std::optional<QString> deviceText = m_lookup ? m_lookup(m_server) : std::nullopt;
    if (!deviceText)
        return;
    const QString wanted = CRecordNames::ServerFolder(*deviceText, m_server);
    // Listing the folders instead of building the path finds the name in any letter case, even
    // where the file system tells cases apart, and keeps the spelling on disk.
    for (const QString& server : QDir(dayFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (server.compare(wanted, Qt::CaseInsensitive) == 0)
            ReadIndexFile(dayFolder + QLatin1Char('/') + server, callback);
}

QString CRecordSearch::IndexName() const {
    if (m_cond.type == 2)
        return QStringLiteral("indexjpeg");
    if (m_cond.type == 3)
        return QStringLiteral("indexbmp");
    return QStringLiteral("indexrec");
}

void CRecordSearch::ReadIndexFile(const QString& serverFolder, const RecordSearchCallback& callback) const {
    QFile index(serverFolder + QLatin1Char('/') + IndexName());
    RECORD_INDEX_HEADER header;
    if (!index.open(QIODevice::ReadOnly) ||
        index.read(reinterpret_cast<char*>(&header), sizeof(header)) != sizeof(header) ||
        !CRecordIndex::IsValid(header))
        return;
    RECORD_INDEX_ENTRY entry;
    // Ends at the first short read, so an incomplete last entry is ignored.
    while (index.read(reinterpret_cast<char*>(&entry), sizeof(entry)) == sizeof(entry)) {
        if (!Matches(entry))
            continue;
        const QString name = CRecordIndex::FileName(entry);
        const QString frameIndexName = CRecordIndex::FrameIndexName(entry);
        const QFileInfo file(serverFolder + QLatin1Char('/') + name);
        // isFile comes last, so the disk is asked about plain names only. It also drops entries
        // whose file has been deleted, as the index keeps those.
        if (!CRecordNames::IsPlainName(name) || !CRecordNames::IsPlainName(frameIndexName) || !file.isFile())
            continue;
        RecordFound found;
        found.serverName = CRecordIndex::ServerName(entry);
        found.channel = entry.channel;
        found.startTime = entry.startTime;
        // An open recording has end time 0 and is reported as ending at its start.
        found.endTime = entry.endTime == 0 ? entry.startTime : entry.endTime;
        found.size = file.size();
        found.path = file.filePath();
        found.frameIndexPath = serverFolder + QLatin1Char('/') + frameIndexName;
        callback(found);
    }
}

bool CRecordSearch::Matches(const RECORD_INDEX_ENTRY& entry) const {
    // The name may fill its field without a terminator, so its length is bounded by the field.
    const QByteArray name(entry.fileName, int(strnlen(entry.fileName, sizeof(entry.fileName))));
    if (m_cond.server[0] != 0 && strncmp(m_cond.server, entry.serverName, sizeof(entry.serverName)) != 0)
        return false;
    if (m_cond.channel != -1 && m_cond.channel != entry.channel)
        return false;
    // One common bit is enough: mask 6 accepts reasons 2 and rejects reasons 1. A mask of 0
    // rejects every entry of these types.
    if (IsRecordingType(m_cond.type) && (m_cond.reasonMask & uint32_t(entry.reasons)) == 0)
        return false;
    if (entry.endTime == 0 && EndsWith(name, '4'))
        return false; // an MP4 or H.264 recording still being written
    if (m_cond.byTime) {
        // Touching ends count: for a range of 100 to 200, a recording from 50 to 100 matches and
        // one from 201 to 300 does not.
        const bool overlaps = entry.startTime <= m_end && entry.endTime >= m_start;
        // An open entry's end time 0 fails the overlap test for a later range, so its start alone
        // decides.
        const bool openAsf = !EndsWith(name, '4') && entry.startTime >= m_start && entry.startTime <= m_end;
        if (!overlaps && !openAsf)
            return false;
    }
    return MatchesType(name);
}

bool CRecordSearch::MatchesType(const QByteArray& name) const {
    if (name.size() < 2)
        return false;
    const char last = name.back();
    const char before = name.at(name.size() - 2);
    // The last two characters stand for the extension: "p4" for mp4, "sf" for asf, "64" for 264.
    // Other types accept a name of two or more characters.
    switch (m_cond.type) {
    case 1:
        return last == '4' && (before == 'p' || before == 'P');
    case 4:
        return (before == 's' || before == 'S') && (last == 'f' || last == 'F');
    case 5:
        return before == '6' && last == '4';
    default:
        return true;
    }
}
