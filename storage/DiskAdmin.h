#pragma once

#include "storage/DiskMonitor.h"
#include "storage/FreeSpaceProbe.h"
#include "storage/RecordCleanup.h"
#include "storage/RecordDisk.h"
#include "storage/RecordSearch.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

class QObject;

// Posted to the main window by the disk monitor (see CDiskMonitor).
constexpr uint32_t WM_DISK_STATUS = 1325;

// The one manager of the recording disks: their table, the disk new files go
// to, the locks of the index files, the disk monitor and the cleanup.
// Recordings and snapshots are created on the current disk and registered in
// the index file of their folder; readers walk every disk in table order.
//
// The table is written only by HandOver, while no monitor runs; creation,
// index updates and searches may run on any thread.
class CDiskAdmin {
public:
    struct NewFile {
        QString path;
        QString indexPath;
        int64_t entryOffset = 0;
        QString frameIndexPath;
    };

    // Probes with statvfs; finds servers in the process device tree; logs to
    // the process system log.
    CDiskAdmin();
    CDiskAdmin(std::unique_ptr<IFreeSpaceProbe> probe, CRecordSearch::ServerLookup lookup,
               CRecordCleanup::LogSink log);
    // Stops the monitor, waiting for it without limit.
    ~CDiskAdmin();
    CDiskAdmin(const CDiskAdmin&) = delete;
    CDiskAdmin& operator=(const CDiskAdmin&) = delete;

    static CDiskAdmin& Instance();

    // Takes the table (current disk 0), the receiver of WM_DISK_STATUS, the
    // disk-full mode and the system-log purge, and starts the monitor.
    void HandOver(const DISK_TABLE& table, QObject* target, int diskFullMode, std::function<void()> purgeLog);
    // Takes the table (current disk 0); no monitor may run.
    void SetTable(const DISK_TABLE& table);
    void StartMonitor(int intervalMs = CDiskMonitor::kIntervalMs);
    bool StopMonitor(int timeoutMs = CDiskMonitor::kStopWaitMs);

    bool IsRecordingAllowed() const { return m_monitor.IsRecordingAllowed(); }
    int DiskCount() const { return m_table.count; }
    QString FirstDiskRoot() const;
    // The recording roots in table order.
    QStringList Roots() const;

    // FILETYPE: 1 ".asf", 2 ".264", any other ".mp4".
    void SetFileType(int fileType) { m_fileType = fileType; }

    // A new empty recording registered in "indexrec" (end time 0); it and
    // its folder are left alone by the cleanup until CloseRecordFile.
    bool CreateRecordFile(const QString& serverName, const QString& deviceText, int channel, int reasons,
                          NewFile& file);
    // A JPEG snapshot registered in "indexjpeg" and written; its path.
    bool CreateJpegFile(const QString& serverName, const QString& deviceText, int channel, const QByteArray& picture,
                        QString& path);
    // The name of a BMP snapshot registered in "indexbmp" beside the
    // recordings, where the snapshot search finds it; the caller writes it.
    bool CreateBmpFile(const QString& serverName, const QString& deviceText, int channel, QString& path);
    // The writer has finished the recording: the cleanup may delete it.
    void CloseRecordFile(const QString& path);
    bool UpdateRecordTimes(const QString& indexPath, int64_t entryOffset, int64_t start, int64_t end);

    void SearchFiles(const RECORD_SEARCH_COND& cond, const RecordSearchCallback& callback) const;
    int DeleteOldestFiles(bool logFailures, int count);

private:
    QString CurrentRoot() const;
    QString Extension() const;
    QString RecordFolder(const QDateTime& now, const QString& serverName, const QString& deviceText) const;
    bool CreateFile(const QDateTime& now, const QString& folder, const QString& indexName, std::mutex& lock,
                    const QString& serverName, int channel, int reasons, const QString& extension, bool frameIndex,
                    const QByteArray* content, NewFile& file);

    std::unique_ptr<IFreeSpaceProbe> m_probe;
    CRecordSearch::ServerLookup m_lookup;
    std::mutex m_recordIndexLock;
    std::mutex m_bmpIndexLock;
    std::mutex m_jpegIndexLock;
    DISK_TABLE m_table{};
    std::atomic<int> m_fileType{0};
    QPointer<QObject> m_target;
    std::function<void()> m_purgeLog;
    // A recording being written, or a server folder with one.
    bool IsBeingWritten(const QString& path) const;

    mutable std::mutex m_runningLock;
    std::multiset<QString> m_runningFolders;
    std::multiset<QString> m_runningFiles;
    // Logs the first of a run of failed index appends.
    void NoteIndexFailure(const QString& indexPath, int error);

    CRecordCleanup::LogSink m_log;
    std::atomic<bool> m_indexFailureLogged{false};
    std::mutex m_cleanupLock;
    CRecordCleanup m_cleanup;
    CDiskMonitor m_monitor; // last: its thread uses the members above
};
