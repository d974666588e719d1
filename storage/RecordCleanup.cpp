/*
 * Deletes the oldest recordings below the given roots. DeleteOldestFiles first uses up the
 * candidates left in m_candidates by an earlier call, then scans the date folders from the oldest
 * on, trims the list to the oldest entries and deletes from its front. Scanning reads the index
 * files without m_recordIndexLock; deleting candidates and removing folders take it, and check
 * again what may have changed since. m_candidates is also changed outside that lock, so calls on
 * one object must not overlap.
 */
#include "storage/RecordCleanup.h"

#include "common/Lang.h"
#include "common/RecordIndex.h"
#include "common/RecordNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace {

constexpr int kMaxCount = 50000;
constexpr int kBatchEntries = 50;
constexpr int kLogType = 5;

bool ByStart(const CRecordCleanup::Candidate& a, const CRecordCleanup::Candidate& b) {
    return a.start < b.start;
}

// An exact, case-sensitive match: a file with another spelling counts as content and keeps its
// folder.
bool IsIndexFile(const QString& name) {
    return name == QLatin1String("indexrec") || name == QLatin1String("indexjpeg") ||
           name == QLatin1String("indexbmp");
}

bool IsMediaFile(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QLatin1String("mp4") || suffix == QLatin1String("asf") || suffix == QLatin1String("264") ||
           suffix == QLatin1String("jpg");
}

// True when a file that is not an index file lies in the folder or below.
bool HoldsFiles(const QString& folder) {
    // Hidden and system entries are listed too, so a folder is not taken for empty because of
    // them. A link to a folder is judged by its name like a file and not followed.
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot)) {
        if (info.isDir() && !info.isSymLink() ? HoldsFiles(info.filePath()) : !IsIndexFile(info.fileName()))
            return true;
    }
    return false;
}

// Removes a folder that holds nothing but index files and folders of them.
bool RemoveIndexTree(const QString& folder) {
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (IsIndexFile(name))
            dir.remove(name);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        RemoveIndexTree(folder + QLatin1Char('/') + sub);
    // rmdir succeeds on an empty folder only, so a file left anywhere below makes this return
    // false. That is why the results of the subfolders need no check.
    return QDir().rmdir(folder);
}

} // namespace

// The mutex is held by reference and must outlive this object.
CRecordCleanup::CRecordCleanup(std::mutex& recordIndexLock, LogSink log, BeingWritten beingWritten)
    : m_recordIndexLock(recordIndexLock), m_log(std::move(log)), m_beingWritten(std::move(beingWritten)) {}

int CRecordCleanup::DeleteOldestFiles(const QStringList& roots, bool logFailures, int count) {
    if (count < 0 || count > kMaxCount)
        return 0;
    // Collecting more than count leaves a reserve for later calls: count 100 gives a limit of
    // 5000, count 4000 gives 8000.
    const int limit = std::max(2 * count, 5000);
    int deleted = DeleteCandidates(logFailures, count);
    if (deleted >= count)
        return deleted;
    for (const QString& root : roots)
        CollectDiskCandidates(root, limit - deleted);
    // KeepOldest sorts as well as trims, so both branches leave the list in start order, which
    // DeleteCandidates needs to find the oldest in front. With count candidates or fewer all are
    // due and the order does not matter.
    if (m_candidates.size() > size_t(limit))
        KeepOldest(limit);
    else if (m_candidates.size() > size_t(count))
        std::sort(m_candidates.begin(), m_candidates.end(), ByStart);
    return deleted + DeleteCandidates(logFailures, count - deleted);
}

void CRecordCleanup::CollectDiskCandidates(const QString& root, int needed) {
    QStringList days;
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (CRecordNames::IsDateFolderName(name))
            days.append(name);
    // Date names sort as text in date order, so the loop below can stop before it reaches newer
    // days.
    std::sort(days.begin(), days.end());
    int added = 0;
    for (const QString& day : days) {
        if (added >= needed)
            break;
        // Counts the growth after trimming. With needed 5000 and a list already holding 5000 from
        // an earlier root, a day with 300 files is trimmed back to 5000 and adds 0, so the scan
        // goes on to the next day.
        added += ScanDayFolder(root + QLatin1Char('/') + day, needed);
    }
}

int CRecordCleanup::ScanDayFolder(const QString& dayFolder, int needed) {
    if (m_candidates.size() > 2 * size_t(needed))
        return 0;
    const size_t before = m_candidates.size();
    bool holdsFiles = false;
    // The |= does not short-circuit, so each server folder is scanned even after one has reported
    // files.
    for (const QString& server : QDir(dayFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        holdsFiles |= ScanServerFolder(dayFolder + QLatin1Char('/') + server, needed);
    if (!holdsFiles && !HoldsFiles(dayFolder))
        RemoveFolder(dayFolder);
    if (m_candidates.size() > size_t(needed))
        KeepOldest(needed);
    return int(m_candidates.size()) - int(before);
}

bool CRecordCleanup::ScanServerFolder(const QString& folder, int needed) {
    const QString indexPath = folder + QStringLiteral("/indexrec");
    const bool keeps = QFileInfo::exists(indexPath) ? ScanIndexedFolder(folder, indexPath, needed)
                                                    : AddUnindexedFiles(folder, needed);
    // HoldsFiles catches files the index does not list or the scan passed over; the writing check
    // covers a recording under way in the folder.
    if (keeps || IsBeingWritten(folder) || HoldsFiles(folder))
        return true;
    RemoveFolder(folder);
    return false;
}

bool CRecordCleanup::ScanIndexedFolder(const QString& folder, const QString& indexPath, int needed) {
    QFile index(indexPath);
    RECORD_INDEX_HEADER header;
    if (!index.open(QIODevice::ReadOnly) ||
        index.read(reinterpret_cast<char*>(&header), sizeof(header)) != sizeof(header) ||
        !CRecordIndex::IsValid(header))
        return true; // unreadable: nothing here is deleted
    bool keeps = false;
    std::vector<RECORD_INDEX_ENTRY> batch(kBatchEntries);
    for (;;) {
        // Taken before the read moves the position: entry i of the batch lies at batchOffset + i *
        // kEntrySize, the place MarkDeleted is given later.
        const int64_t batchOffset = index.pos();
        const qint64 got = index.read(reinterpret_cast<char*>(batch.data()), kBatchEntries * CRecordIndex::kEntrySize);
        // A read error gives 0 entries, and the division drops an incomplete entry at the end.
        const int entries = got > 0 ? int(got / CRecordIndex::kEntrySize) : 0;
        for (int i = 0; i < entries; ++i) {
            const RECORD_INDEX_ENTRY& entry = batch[i];
            const QString name = CRecordIndex::FileName(entry);
            const QString frameIndexName = CRecordIndex::FrameIndexName(entry);
            if (name.isEmpty() || !CRecordNames::IsPlainName(name) || !CRecordNames::IsPlainName(frameIndexName))
                continue;
            const QString path = folder + QLatin1Char('/') + name;
            const QString frameIndexPath =
                frameIndexName.isEmpty() ? QString() : folder + QLatin1Char('/') + frameIndexName;
            const bool exists = QFileInfo(path).isFile();
            // A marked entry whose file still exists is an earlier deletion that failed, so it is
            // tried again here. Success is not counted in the caller's total; another failure
            // keeps the folder.
            if (entry.flags & CRecordIndex::kDeleted) {
                if (exists && QFile::remove(path) && !frameIndexPath.isEmpty())
                    QFile::remove(frameIndexPath);
                else if (exists)
                    keeps = true;
                continue;
            }
            if (!exists)
                continue;
            // Set before the checks below, so candidates keep the folder as well. It can go in a
            // later scan, once they are deleted.
            keeps = true;
            if (!(entry.flags & CRecordIndex::kKeep) && entry.endTime != 0 && !IsBeingWritten(path))
                AddCandidate({batchOffset + int64_t(i) * CRecordIndex::kEntrySize, entry.startTime, path, indexPath,
                              frameIndexPath},
                             needed);
        }
        // A short batch is the last one: 120 entries are read as 50, 50 and 20. With exactly 100,
        // a third read returns nothing and ends the loop.
        if (got < int64_t(kBatchEntries) * CRecordIndex::kEntrySize)
            return keeps;
    }
}

bool CRecordCleanup::AddUnindexedFiles(const QString& folder, int needed) {
    bool keeps = false;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (!IsMediaFile(info.fileName()))
            continue;
        keeps = true;
        if (IsBeingWritten(info.filePath()))
            continue;
        const QString frameIndexPath = folder + QLatin1Char('/') + CRecordNames::FrameIndexName(info.fileName());
        // Offset -1 and the empty index path say that no entry belongs to this file. Its last
        // modification stands in for the start time, and a jpg gets no frame index path.
        AddCandidate({-1, info.lastModified().toSecsSinceEpoch(), info.filePath(), QString(),
                      info.suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ? QString()
                                                                                           : frameIndexPath},
                     needed);
    }
    return keeps;
}

void CRecordCleanup::AddCandidate(Candidate candidate, int needed) {
    m_candidates.push_back(std::move(candidate));
    // Trimming waits until the list passes twice the need, so its cost is spread: with needed
    // 5000, the 10001st candidate cuts the list to 5000.
    if (m_candidates.size() > 2 * size_t(needed))
        KeepOldest(needed);
}

void CRecordCleanup::KeepOldest(size_t keep) {
    if (m_candidates.size() <= keep)
        return;
    std::partial_sort(m_candidates.begin(), m_candidates.begin() + keep, m_candidates.end(), ByStart);
    m_candidates.resize(keep);
}

int CRecordCleanup::DeleteCandidates(bool logFailures, int count) {
    if (m_candidates.empty() || count <= 0)
        return 0;
    const auto sortedEnd = m_candidates.begin() + std::min<size_t>(count, m_candidates.size());
    // Reorders just the first count candidates, so the choice of the oldest stands while files of
    // one index are handled together. Index paths run in descending order, which puts candidates
    // without an index last.
    std::sort(m_candidates.begin(), sortedEnd, [](const Candidate& a, const Candidate& b) {
        const int byIndex = a.indexPath.compare(b.indexPath, Qt::CaseInsensitive);
        return byIndex != 0 ? byIndex > 0 : a.start < b.start;
    });
    // Held for the whole pass. RemoveFolder takes the same non-recursive mutex, so it must not be
    // called from here.
    std::lock_guard lock(m_recordIndexLock);
    int deleted = 0;
    // Candidates that are skipped or fail do not count, so the loop may go on past sortedEnd to
    // newer ones.
    for (auto it = m_candidates.begin(); it != m_candidates.end() && deleted < count;) {
        if (IsBeingWritten(it->path)) {
            it = m_candidates.erase(it); // written again since the scan
            continue;
        }
        if (!it->indexPath.isEmpty() && !QFileInfo(it->indexPath).isWritable()) {
            ++it; // its index cannot be opened: it stays for a later call
            continue;
        }
        deleted += DeleteCandidate(*it, logFailures) ? 1 : 0;
        // Dropped even when the deletion failed; a later scan meets the file again.
        it = m_candidates.erase(it);
    }
    return deleted;
}

bool CRecordCleanup::DeleteCandidate(const Candidate& candidate, bool logFailures) {
    QFile file(candidate.path);
    const bool removed = file.remove();
    if (removed && !candidate.frameIndexPath.isEmpty())
        QFile::remove(candidate.frameIndexPath);
    // The log sink runs with m_recordIndexLock held here and must not take it itself.
    if (!removed && logFailures && m_log)
        m_log(kLogType, candidate.path, FormatLangString(511, errno));
    // The entry is marked even when the file could not be removed; ScanIndexedFolder then retries
    // the removal instead of choosing the file again.
    CRecordIndex::MarkDeleted(candidate.indexPath, candidate.offset);
    return removed;
}

bool CRecordCleanup::IsBeingWritten(const QString& path) const {
    return m_beingWritten && m_beingWritten(path);
}

void CRecordCleanup::RemoveFolder(const QString& folder) {
    {
        // Under the lock, so that no index entry is appended meanwhile.
        std::lock_guard lock(m_recordIndexLock);
        // The check is repeated under the lock because a recording may have arrived since the
        // scan; in that case the folder stays and nothing is logged.
        if (HoldsFiles(folder) || RemoveIndexTree(folder))
            return;
    }
    if (m_log)
        m_log(kLogType, folder, FormatLangString(630, "NULL"));
}
