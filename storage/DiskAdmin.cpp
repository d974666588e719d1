/*
 * Decides where recordings and pictures are stored, enters them in their folder's index, searches
 * them and deletes the oldest ones. HandOver supplies the disk table and starts the monitor, whose
 * current disk determines the root of new files. The Create calls build a folder with RecordFolder
 * and share CreateFile for the name, index entry and file. Between CreateRecordFile and
 * CloseRecordFile a recording counts as running, which cleanup can ask through IsBeingWritten.
 * Recordings, jpegs and bitmaps have separate index locks, and the running sets have another.
 */
#include "storage/DiskAdmin.h"

#include "common/Clock.h"
#include "common/MessageEvent.h"
#include "common/PathMapper.h"
#include "common/RecordIndex.h"
#include "common/RecordNames.h"
#include "common/SysLogWriter.h"
#include "model/RecGroup.h"
#include "model/TermServer.h"
#include "storage/StatvfsProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kIndexLogType = 5; // disk records of the system log

std::optional<QString> DeviceTextInTree(const QString& serverName) {
    // The text is copied out while the tree is locked, so the caller never holds a pointer to a
    // server that may be deleted. No tree and an unknown name both give nullopt.
    std::lock_guard lock(CRecGroup::TreeLock());
    if (!g_pRecGroup)
        return std::nullopt;
    const CTermServer* server = g_pRecGroup->FindServerByName(serverName, nullptr);
    return server ? std::optional<QString>(server->m_strDeviceText) : std::nullopt;
}

void WriteSysLog(int type, const QString& name, const QString& text) {
    if (g_pSysLog)
        g_pSysLog->WriteLog(uint8_t(type), name, 0, text);
}

} // namespace

CDiskAdmin::CDiskAdmin() : CDiskAdmin(std::make_unique<CStatvfsProbe>(), &DeviceTextInTree, &WriteSysLog) {}

// Members are initialised in the order they are declared, whatever the order here. m_log must be
// declared before m_cleanup, or it would copy a sink already moved from, and m_table and m_probe
// must precede m_monitor, which is built on them.
CDiskAdmin::CDiskAdmin(std::unique_ptr<IFreeSpaceProbe> probe, CRecordSearch::ServerLookup lookup,
                       CRecordCleanup::LogSink log)
    : m_probe(std::move(probe)),
      m_lookup(std::move(lookup)),
      m_log(log),
      m_cleanup(m_recordIndexLock, std::move(log), [this](const QString& path) { return IsBeingWritten(path); }),
      m_monitor(m_table, *m_probe,
                {[this](int count) { return DeleteOldestFiles(true, count); },
                 [this] {
                     if (m_purgeLog)
                         m_purgeLog();
                 },
                 [this](int wParam, int lParam) { PostMessage(m_target.data(), WM_DISK_STATUS, wParam, lParam); }}) {}

CDiskAdmin::~CDiskAdmin() = default;

CDiskAdmin& CDiskAdmin::Instance() {
    static CDiskAdmin admin;
    return admin;
}

void CDiskAdmin::HandOver(const DISK_TABLE& table, QObject* target, int diskFullMode,
                          std::function<void()> purgeLog) {
    // Blocks until Stop reports success. The target and the purge callback are replaced in the
    // same pause, because the monitor's callbacks read them, and the monitor starts again only
    // when all are in place.
    while (!m_monitor.Stop()) {
        // the table must not change under a running monitor
    }
    SetTable(table);
    m_target = target;
    m_monitor.SetMode(diskFullMode);
    m_purgeLog = std::move(purgeLog);
    StartMonitor();
}

void CDiskAdmin::SetTable(const DISK_TABLE& table) {
    m_table = table;
    // The count bounds the loops over the disks array, so a value outside 0 to kMaxDisks is pulled
    // into range; -1 becomes 0, an empty table.
    m_table.count = std::clamp<int32_t>(m_table.count, 0, DISK_TABLE::kMaxDisks);
    m_monitor.SetCurrentDisk(0);
}

void CDiskAdmin::StartMonitor(int intervalMs) {
    m_monitor.Start(intervalMs);
}

bool CDiskAdmin::StopMonitor(int timeoutMs) {
    return m_monitor.Stop(timeoutMs);
}

QStringList CDiskAdmin::Roots() const {
    QStringList roots;
    for (int disk = 0; disk < m_table.count; ++disk)
        roots.append(CRecordDisk::Root(m_table.disks[disk]));
    return roots;
}

QString CDiskAdmin::FirstDiskRoot() const {
    return m_table.count > 0 ? CRecordDisk::Root(m_table.disks[0]) : QString();
}

QString CDiskAdmin::CurrentRoot() const {
    const int current = m_monitor.CurrentDisk();
    // With an empty table, current disk 0 is out of range and the root is empty. RecordFolder
    // passes that on and CreateFile then refuses the empty folder.
    return current >= 0 && current < m_table.count ? CRecordDisk::Root(m_table.disks[current]) : QString();
}

QString CDiskAdmin::Extension() const {
    switch (m_fileType) {
    case 1:
        return QStringLiteral(".asf");
    case 2:
        return QStringLiteral(".264");
    default:
        return QStringLiteral(".mp4");
    }
}

bool CDiskAdmin::CreateFile(const QDateTime& now, const QString& folder, const QString& indexName,
                            std::mutex& lock, const QString& serverName, int channel, int reasons,
                            const QString& extension, bool frameIndex, const QByteArray* content, NewFile& file) {
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    // The name choice, the index entry and any file written here stay under one lock, so another
    // call using the same index cannot come in between.
    std::lock_guard guard(lock);
    const QString name = CRecordNames::UniqueFileName(folder, serverName, channel, now, extension);
    if (name.isEmpty())
        return false;
    const QString frameIndexName = frameIndex ? CRecordNames::FrameIndexName(name) : QString();
    const int64_t seconds = now.toSecsSinceEpoch();
    file.path = folder + QLatin1Char('/') + name;
    file.indexPath = folder + QLatin1Char('/') + indexName;
    file.frameIndexPath = frameIndex ? folder + QLatin1Char('/') + frameIndexName : QString();
    // A recording is created empty before its index entry is added, so a file that cannot be
    // opened leaves no entry behind.
    if (frameIndex) {
        QFile recording(file.path);
        if (!recording.open(QIODevice::WriteOnly))
            return false;
    }
    // A picture gets the same second for both times. A recording gets 0 as the second one, and
    // UpdateRecordTimes can fill in both later.
    file.entryOffset = CRecordIndex::Append(
        file.indexPath, CRecordIndex::NewEntry(name, frameIndexName, serverName, channel, reasons, seconds,
                                               frameIndex ? 0 : seconds));
    if (file.entryOffset < CRecordIndex::kHeaderSize) {
        // errno is saved at once, because removing the file could overwrite it.
        const int error = errno;
        // A recording no index lists would never be found nor cleaned up.
        if (frameIndex)
            QFile::remove(file.path);
        NoteIndexFailure(file.indexPath, error);
        return false;
    }
    // One success arms the log again, so an unbroken run of index failures leaves one record and a
    // later run leaves another.
    m_indexFailureLogged = false;
    // Without content the caller writes the file at the returned path; this is the way recordings
    // and bitmaps take.
    if (!content)
        return true;
    QFile picture(file.path);
    return picture.open(QIODevice::WriteOnly) && picture.write(*content) == content->size();
}

void CDiskAdmin::NoteIndexFailure(const QString& indexPath, int error) {
    // exchange tests and sets the flag in one step, so when failures under different index locks
    // coincide, only one of them is logged.
    if (m_indexFailureLogged.exchange(true) || !m_log)
        return;
    m_log(kIndexLogType, indexPath, QStringLiteral("写入录像索引失败,录像文件已删除。错误号:%1").arg(error));
}

QString CDiskAdmin::RecordFolder(const QDateTime& now, const QString& serverName, const QString& deviceText) const {
    const QString root = CurrentRoot();
    if (root.isEmpty())
        return QString();
    return root + QLatin1Char('/') + CRecordNames::DayFolder(now.date()) + QLatin1Char('/') +
           CRecordNames::ServerFolder(deviceText, serverName);
}

bool CDiskAdmin::CreateRecordFile(const QString& serverName, const QString& deviceText, int channel, int reasons,
                                  NewFile& file) {
    const QDateTime now = DefaultClock().LocalNow();
    const QString folder = RecordFolder(now, serverName, deviceText);
    {
        // The folder is registered before it is created, so cleanup can already see it as in use
        // while it is still empty. The lock is released during CreateFile, so IsBeingWritten does
        // not wait for the disk.
        std::lock_guard lock(m_runningLock);
        m_runningFolders.insert(folder);
    }
    if (CreateFile(now, folder, QStringLiteral("indexrec"), m_recordIndexLock, serverName, channel, reasons,
                   Extension(), true, nullptr, file)) {
        std::lock_guard lock(m_runningLock);
        m_runningFiles.insert(file.path);
        return true;
    }
    std::lock_guard lock(m_runningLock);
    // Erasing through the iterator takes back one entry, the counterpart of the insert above;
    // erasing by value would take out all equal ones.
    m_runningFolders.erase(m_runningFolders.find(folder));
    return false;
}

void CDiskAdmin::CloseRecordFile(const QString& path) {
    std::lock_guard lock(m_runningLock);
    const auto file = m_runningFiles.find(path);
    // An unknown or already closed path ends here, so closing twice cannot release a folder entry
    // that belongs to another recording.
    if (file == m_runningFiles.end())
        return;
    m_runningFiles.erase(file);
    const auto folder = m_runningFolders.find(QFileInfo(path).path());
    if (folder != m_runningFolders.end())
        m_runningFolders.erase(folder);
}

bool CDiskAdmin::IsBeingWritten(const QString& path) const {
    std::lock_guard lock(m_runningLock);
    // The path may name a file or a folder, so both sets are checked.
    return m_runningFiles.count(path) > 0 || m_runningFolders.count(path) > 0;
}

bool CDiskAdmin::CreateJpegFile(const QString& serverName, const QString& deviceText, int channel,
                                const QByteArray& picture, QString& path) {
    const QDateTime now = DefaultClock().LocalNow();
    NewFile file;
    const bool created = CreateFile(now, RecordFolder(now, serverName, deviceText), QStringLiteral("indexjpeg"),
                                    m_jpegIndexLock, serverName, channel, 0, QStringLiteral(".jpg"), false, &picture,
                                    file);
    // The path is handed over even on failure, so it is meaningful only when the result is true.
    path = file.path;
    return created;
}

bool CDiskAdmin::CreateBmpFile(const QString& serverName, const QString& deviceText, int channel, QString& path) {
    const QDateTime now = DefaultClock().LocalNow();
    NewFile file;
    const bool created = CreateFile(now, RecordFolder(now, serverName, deviceText), QStringLiteral("indexbmp"),
                                    m_bmpIndexLock, serverName, channel, 0, QStringLiteral(".bmp"), false, nullptr,
                                    file);
    path = file.path;
    return created;
}

bool CDiskAdmin::UpdateRecordTimes(const QString& indexPath, int64_t entryOffset, int64_t start, int64_t end) {
    // Offsets below the header size cannot belong to an entry, and writing there would damage the
    // index header. This also refuses the offset left by a failed append.
    if (indexPath.isEmpty() || entryOffset < CRecordIndex::kHeaderSize)
        return false;
    // This is the lock under which CreateRecordFile appends to the index, so an update and an
    // append cannot overlap.
    std::lock_guard lock(m_recordIndexLock);
    return CRecordIndex::UpdateTimes(indexPath, entryOffset, start, end);
}

void CDiskAdmin::SearchFiles(const RECORD_SEARCH_COND& cond, const RecordSearchCallback& callback) const {
    CRecordSearch(cond, m_lookup).Search(Roots(), callback);
}

int CDiskAdmin::DeleteOldestFiles(bool logFailures, int count) {
    // The monitor's callback and direct callers both arrive here; the lock lets one cleanup finish
    // before the next picks its oldest files.
    std::lock_guard lock(m_cleanupLock);
    return m_cleanup.DeleteOldestFiles(Roots(), logFailures, count);
}
