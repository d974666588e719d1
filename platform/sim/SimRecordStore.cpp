#include "platform/sim/SimRecordStore.h"

#include "common/RecordIndex.h"
#include "common/RecordNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>


CSimRecordStore::CSimRecordStore(QString root, QString serverName, QString deviceText)
    : m_root(std::move(root)),
      m_serverName(std::move(serverName)),
      m_serverFolder(CRecordNames::ServerFolder(deviceText, m_serverName)) {}

QString CSimRecordStore::Folder(const QDateTime& time) const {
    if (m_root.isEmpty())
        return QString();
    return m_root + QLatin1Char('/') + time.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('/') + m_serverFolder;
}

bool CSimRecordStore::CreateRecording(int channel, int reasons, const QDateTime& time, NewRecording& recording) {
    std::lock_guard lock(m_mutex);
    const QString folder = Folder(time);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString name = CRecordNames::UniqueFileName(folder, m_serverName, channel, time, QStringLiteral(".mp4"));
    if (name.isEmpty())
        return false;
    const QString frameIndexName = CRecordNames::FrameIndexName(name);
    recording.path = folder + QLatin1Char('/') + name;
    recording.frameIndexPath = folder + QLatin1Char('/') + frameIndexName;
    recording.indexPath = folder + QStringLiteral("/indexrec");
    QFile file(recording.path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    recording.entryOffset = CRecordIndex::Append(
        recording.indexPath,
        CRecordIndex::NewEntry(name, frameIndexName, m_serverName, channel, reasons, time.toSecsSinceEpoch(), 0));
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
    if (name.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
        return QString();
    file.close();
    const int64_t seconds = time.toSecsSinceEpoch();
    if (CRecordIndex::Append(folder + QStringLiteral("/indexjpeg"),
                             CRecordIndex::NewEntry(name, QString(), m_serverName, channel, 0, seconds, seconds)) < 0)
        return QString();
    return file.fileName();
}
