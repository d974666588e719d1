/*
 * Keeps recordings and pictures in day folders with an index file beside them, and deletes old
 * recordings to hold a size limit. CreateRecording makes room, creates an empty file and adds an
 * open index entry; SetEndTime closes that entry later, which is what lets MakeRoom delete the
 * recording. The public methods that touch files take the mutex, and the private helpers rely on
 * it being held: it is not recursive, so they must not lock it again.
 */
#include "platform/sim/SimRecordStore.h"

#include "common/RecordIndex.h"
#include "common/RecordNames.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>


namespace {

int64_t FolderBytes(const QString& folder) {
    int64_t bytes = 0;
    // Counts the whole tree, hidden files, pictures and index files included.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += files.nextFileInfo().size();
    return bytes;
}

int64_t RemoveFile(const QString& path) {
    // The size is read before the removal, as the file is gone afterwards. A file that could not
    // be removed counts as 0 bytes freed.
    const int64_t bytes = QFileInfo(path).size();
    return QFile::remove(path) ? bytes : 0;
}

} // namespace

CSimRecordStore::CSimRecordStore(QString root, QString serverName, QString deviceText, int64_t limitBytes)
    : m_root(std::move(root)),
      m_serverName(std::move(serverName)),
      m_serverFolder(CRecordNames::ServerFolder(deviceText, m_serverName)),
      m_limitBytes(limitBytes) {}

QString CSimRecordStore::Folder(const QDateTime& time) const {
    // An empty root means there is nowhere to store; both callers take the empty folder as
    // failure.
    if (m_root.isEmpty())
        return QString();
    return m_root + QLatin1Char('/') + time.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('/') + m_serverFolder;
}

bool CSimRecordStore::CreateRecording(int channel, int reasons, const QDateTime& time, NewRecording& recording) {
    std::lock_guard lock(m_mutex);
    const QString folder = Folder(time);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    // The new recording's size is not known yet, so only what is already stored is measured
    // against the limit.
    MakeRoom();
    const QString name = CRecordNames::UniqueFileName(folder, m_serverName, channel, time, QStringLiteral(".mp4"));
    if (name.isEmpty())
        return false;
    const QString frameIndexName = CRecordNames::FrameIndexName(name);
    recording.path = folder + QLatin1Char('/') + name;
    recording.frameIndexPath = folder + QLatin1Char('/') + frameIndexName;
    recording.indexPath = folder + QStringLiteral("/indexrec");
    // Creating the file here makes an unwritable path fail before an entry is added to the index.
    QFile file(recording.path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    // The end time 0 marks the recording as still open, and DeleteOldestRecording passes over such
    // entries.
    recording.entryOffset = CRecordIndex::Append(
        recording.indexPath,
        CRecordIndex::NewEntry(name, frameIndexName, m_serverName, channel, reasons, time.toSecsSinceEpoch(), 0));
    // Entries start behind the index header, so a smaller offset can't be an entry and means
    // failure.
    return recording.entryOffset >= CRecordIndex::kHeaderSize;
}

bool CSimRecordStore::SetEndTime(const QString& indexPath, int64_t entryOffset, int64_t endTime) {
    std::lock_guard lock(m_mutex);
    return CRecordIndex::UpdateTimes(indexPath, entryOffset, 0, endTime);
}

QString CSimRecordStore::StoreJpeg(int channel, const QByteArray& jpeg, const QDateTime& time) {
    std::lock_guard lock(m_mutex);
    const QString folder = Folder(time);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QString name = CRecordNames::UniqueFileName(folder, m_serverName, channel, time, QStringLiteral(".jpg"));
    QFile file(folder + QLatin1Char('/') + name);
    // A short write fails as well, so an incomplete picture gets no index entry.
    if (name.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
        return QString();
    file.close();
    const int64_t seconds = time.toSecsSinceEpoch();
    if (CRecordIndex::Append(folder + QStringLiteral("/indexjpeg"),
                             CRecordIndex::NewEntry(name, QString(), m_serverName, channel, 0, seconds, seconds)) < 0)
        return QString();
    return file.fileName();
}

// Day folders are named yyyyMMdd, so their name order is their age.
void CSimRecordStore::MakeRoom() {
    if (m_limitBytes <= 0)
        return;
    // Measured once and then reduced by what each deletion frees, which saves walking the tree
    // again.
    int64_t bytes = FolderBytes(m_root);
    const QStringList days = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& day : days) {
        const QString indexPath = m_root + QLatin1Char('/') + day + QLatin1Char('/') + m_serverFolder +
                                  QStringLiteral("/indexrec");
        // With a limit of 100 bytes and 130 stored, freeing 20 twice leaves 90 and ends the loop.
        // When this day has nothing left to delete, the next day follows; if open recordings and
        // pictures alone exceed the limit, the store stays above it.
        while (bytes > m_limitBytes) {
            const int64_t freed = DeleteOldestRecording(indexPath);
            if (freed == 0)
                break;
            bytes -= freed;
        }
    }
}

int64_t CSimRecordStore::DeleteOldestRecording(const QString& indexPath) {
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly) || !index.seek(CRecordIndex::kHeaderSize))
        return 0;
    const QString folder = QFileInfo(indexPath).path();
    RECORD_INDEX_ENTRY entry;
    // Entries are read in the order they were appended, so the first one that qualifies is taken
    // as the oldest. An incomplete entry at the end stops the search.
    for (int64_t offset = CRecordIndex::kHeaderSize;
         index.read(reinterpret_cast<char*>(&entry), CRecordIndex::kEntrySize) == CRecordIndex::kEntrySize;
         offset += CRecordIndex::kEntrySize) {
        const QString name = CRecordIndex::FileName(entry);
        const QString frameIndexName = CRecordIndex::FrameIndexName(entry);
        // The names come from the index file and become paths to delete, so an entry whose names
        // are not plain is left alone.
        if ((entry.flags & CRecordIndex::kDeleted) || entry.endTime == 0 || !CRecordNames::IsPlainName(name) ||
            !CRecordNames::IsPlainName(frameIndexName))
            continue;
        int64_t freed = RemoveFile(folder + QLatin1Char('/') + name);
        if (!frameIndexName.isEmpty())
            freed += RemoveFile(folder + QLatin1Char('/') + frameIndexName);
        // The read handle is closed before MarkDeleted gets the same path.
        index.close();
        CRecordIndex::MarkDeleted(indexPath, offset);
        // At least 1 even if the files were already gone, because MakeRoom takes 0 as nothing left
        // and would leave this day too early.
        return std::max<int64_t>(freed, 1);
    }
    return 0;
}
