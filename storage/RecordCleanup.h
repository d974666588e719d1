#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Deletes the oldest recordings of all disks through their "indexrec"
// files when a disk runs full. A deleted file's entry stays, marked
// deleted; entries marked to keep are never chosen. Files of a server
// folder without "indexrec" are chosen by their age; a folder whose index
// exists but cannot be read is left as it is; an open recording (end time 0)
// and a recording still being written are never chosen and keep their
// folder, while the closed recordings beside them may go. A folder is
// removed only when no recording is left in it (its index files go with it).
//
// The candidate list survives between calls: a later call deletes the
// leftovers of an earlier scan before it scans again.
class CRecordCleanup {
public:
    struct Candidate {
        int64_t offset = -1;  // of its entry; -1 without an index
        int64_t start = 0;
        QString path;
        QString indexPath;
        QString frameIndexPath;
    };
    // type, object name, text of a system-log record.
    using LogSink = std::function<void(int type, const QString& name, const QString& text)>;

    // Whether the recording at a path is being written, or, for a server
    // folder, whether one is being written in it.
    using BeingWritten = std::function<bool(const QString& path)>;

    CRecordCleanup(std::mutex& recordIndexLock, LogSink log, BeingWritten beingWritten);

    // Deletes up to count of the oldest recordings below the roots; the
    // number deleted. 0 at once for a count below 0 or above 50000.
    int DeleteOldestFiles(const QStringList& roots, bool logFailures, int count);

private:
    void CollectDiskCandidates(const QString& root, int needed);
    int ScanDayFolder(const QString& dayFolder, int needed);
    // True when the folder keeps files after the scan.
    bool ScanServerFolder(const QString& folder, int needed);
    bool ScanIndexedFolder(const QString& folder, const QString& indexPath, int needed);
    bool AddUnindexedFiles(const QString& folder, int needed);
    void AddCandidate(Candidate candidate, int needed);
    void KeepOldest(size_t keep);
    int DeleteCandidates(bool logFailures, int count);
    bool DeleteCandidate(const Candidate& candidate, bool logFailures);
    bool IsBeingWritten(const QString& path) const;
    void RemoveFolder(const QString& folder);

    std::mutex& m_recordIndexLock;
    LogSink m_log;
    BeingWritten m_beingWritten;
    std::vector<Candidate> m_candidates;
};
