#include "platform/sim/SimRecordStore.h"

#include "common/PathMapper.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

constexpr int kNameSize = 256;

void PutInt32(QByteArray& bytes, int offset, int64_t value) {
    qToLittleEndian(static_cast<int32_t>(value), bytes.data() + offset);
}

QString ServerFolder(const QString& serverName, const QString& deviceText) {
    return CPathMapper::CleanComponent(QStringLiteral("P") + deviceText.mid(1) + QLatin1Char('_') + serverName);
}

} // namespace

CSimRecordStore::CSimRecordStore(QString root, QString serverName, QString deviceText)
    : m_root(std::move(root)),
      m_serverName(std::move(serverName)),
      m_serverFolder(ServerFolder(m_serverName, deviceText)) {}

QByteArray CSimRecordStore::Magic() {
    QByteArray magic("PLENVAROSTEAD");
    magic.resize(16, '\0');
    return magic;
}

QString CSimRecordStore::Folder(const QDateTime& time) const {
    if (m_root.isEmpty())
        return QString();
    return m_root + QLatin1Char('/') + time.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('/') + m_serverFolder;
}

QString CSimRecordStore::UniqueName(const QString& folder, int channel, const QDateTime& time,
                                    const QString& extension) const {
    const QString stem = CPathMapper::CleanComponent(m_serverName) +
                         QStringLiteral("_%1_").arg(channel + 1, 2, 10, QLatin1Char('0')) +
                         time.toString(QStringLiteral("yyyyMMdd_hhmmss_"));
    int millisecond = time.time().msec();
    for (int tries = 0; tries < 1000; ++tries) {
        const QString name = stem + QStringLiteral("%1").arg(millisecond, 3, 10, QLatin1Char('0')) + extension;
        if (!QFileInfo::exists(folder + QLatin1Char('/') + name))
            return name;
        millisecond = (millisecond + 1) % 1000;
    }
    return QString();
}

int64_t CSimRecordStore::AppendEntry(const QString& indexPath, const QString& name, const QString& frameIndexName,
                                     int channel, int reasons, int64_t start, int64_t end) {
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadWrite | QIODevice::Append))
        return -1;
    if (index.size() < kIndexHeaderSize) {
        QByteArray header(kIndexHeaderSize, 0);
        header.replace(0, 16, Magic());
        PutInt32(header, 16, 1);
        if (index.write(header) != header.size())
            return -1;
    }
    QByteArray entry(kIndexEntrySize, 0);
    entry.replace(0, kNameSize, TextCodec::EncodeFixed(name, kNameSize));
    entry.replace(kNameSize, kNameSize, TextCodec::EncodeFixed(frameIndexName, kNameSize));
    entry.replace(2 * kNameSize, kNameSize, TextCodec::EncodeFixed(m_serverName, kNameSize));
    PutInt32(entry, 768, channel);
    PutInt32(entry, 772, reasons);
    PutInt32(entry, 776, start);
    PutInt32(entry, kEntryEndTimeAt, end);
    const int64_t offset = index.size();
    return index.write(entry) == entry.size() ? offset : -1;
}

bool CSimRecordStore::CreateRecording(int channel, int reasons, const QDateTime& time, NewRecording& recording) {
    std::lock_guard lock(m_mutex);
    const QString folder = Folder(time);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString name = UniqueName(folder, channel, time, QStringLiteral(".mp4"));
    if (name.isEmpty())
        return false;
    const QString frameIndexName = QFileInfo(name).completeBaseName() + QStringLiteral(".idx");
    recording.path = folder + QLatin1Char('/') + name;
    recording.frameIndexPath = folder + QLatin1Char('/') + frameIndexName;
    recording.indexPath = folder + QStringLiteral("/indexrec");
    QFile file(recording.path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    recording.entryOffset =
        AppendEntry(recording.indexPath, name, frameIndexName, channel, reasons, time.toSecsSinceEpoch(), 0);
    return recording.entryOffset >= kIndexHeaderSize;
}

bool CSimRecordStore::SetEndTime(const QString& indexPath, int64_t entryOffset, int64_t endTime) {
    std::lock_guard lock(m_mutex);
    QFile index(indexPath);
    if (entryOffset < kIndexHeaderSize || !index.open(QIODevice::ReadWrite) ||
        index.size() < entryOffset + kIndexEntrySize || !index.seek(entryOffset + kEntryEndTimeAt))
        return false;
    QByteArray value(4, 0);
    PutInt32(value, 0, endTime);
    return index.write(value) == value.size();
}

QString CSimRecordStore::StoreJpeg(int channel, const QByteArray& jpeg, const QDateTime& time) {
    std::lock_guard lock(m_mutex);
    const QString folder = Folder(time);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QString name = UniqueName(folder, channel, time, QStringLiteral(".jpg"));
    QFile file(folder + QLatin1Char('/') + name);
    if (name.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
        return QString();
    file.close();
    const int64_t seconds = time.toSecsSinceEpoch();
    if (AppendEntry(folder + QStringLiteral("/indexjpeg"), name, QString(), channel, 0, seconds, seconds) < 0)
        return QString();
    return file.fileName();
}
