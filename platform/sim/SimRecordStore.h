#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <mutex>

// The recording store of a simulated server, laid out like the program's
// recording disks so that the same search and download code reads it:
//
//   <root>/<yyyyMMdd>/P<device text without its first character>_<server>/
//     <server>_<channel + 1, 2 digits>_<yyyyMMdd>_<hhmmss>_<zzz>.mp4  a recording
//     the same name with .idx                                       its frame index
//     the same name with .jpg                                       a picture
//     indexrec, indexjpeg                                          their index files
//
// Index file: a 1024-byte header ("PLENVAROSTEAD" NUL-padded to 16 bytes,
// int32 version 1, zeros), then 788-byte entries: file name [256], frame
// index name [256], server name [256] (code page, NUL-terminated), int32
// channel, record-reason bits, start time, end time (seconds since 1970; end
// 0 while a recording is open), state flags 0. A name already taken gets
// the next millisecond (999 wraps to 0). Folder names are cleaned of path
// characters. Times are the server's clock. Thread-safe.
class CSimRecordStore {
public:
    static constexpr int kIndexHeaderSize = 1024;
    static constexpr int kIndexEntrySize = 788;
    static constexpr int kEntryEndTimeAt = 780;

    struct NewRecording {
        QString path;
        QString frameIndexPath;
        QString indexPath;
        int64_t entryOffset = 0;
    };

    CSimRecordStore(QString root, QString serverName, QString deviceText);

    const QString& Root() const { return m_root; }
    // Names a recording and registers it (end time 0); the recording file
    // itself is the caller's. False when the folder or index cannot be written.
    bool CreateRecording(int channel, int reasons, const QDateTime& time, NewRecording& recording);
    // Sets the end time of an index entry.
    bool SetEndTime(const QString& indexPath, int64_t entryOffset, int64_t endTime);
    // Stores a picture; its path, or empty.
    QString StoreJpeg(int channel, const QByteArray& jpeg, const QDateTime& time);

    // The 16-byte magic of index and frame index files.
    static QByteArray Magic();

private:
    QString Folder(const QDateTime& time) const;
    QString UniqueName(const QString& folder, int channel, const QDateTime& time, const QString& extension) const;
    int64_t AppendEntry(const QString& indexPath, const QString& name, const QString& frameIndexName, int channel,
                        int reasons, int64_t start, int64_t end);

    const QString m_root;
    const QString m_serverName;
    const QString m_serverFolder;
    std::mutex m_mutex;
};
