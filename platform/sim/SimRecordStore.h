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
// Index files as CRecordIndex writes them, names as CRecordNames gives them
// (all with .mp4 here); folder names are cleaned of path characters.
// Times are the server's clock. Like a recorder's disk the store is bounded:
// before a new recording, the oldest closed recordings go (file and frame
// index; their index entries are marked deleted) until the files of the
// store take no more than the limit. Thread-safe.
class CSimRecordStore {
public:
    struct NewRecording {
        QString path;
        QString frameIndexPath;
        QString indexPath;
        int64_t entryOffset = 0;
    };

    // A limit of 0 or less: unbounded.
    CSimRecordStore(QString root, QString serverName, QString deviceText, int64_t limitBytes);

    const QString& Root() const { return m_root; }
    // Names a recording and registers it (end time 0); the recording file
    // itself is the caller's. False when the folder or index cannot be written.
    bool CreateRecording(int channel, int reasons, const QDateTime& time, NewRecording& recording);
    // Sets the end time of an index entry.
    bool SetEndTime(const QString& indexPath, int64_t entryOffset, int64_t endTime);
    // Stores a picture; its path, or empty.
    QString StoreJpeg(int channel, const QByteArray& jpeg, const QDateTime& time);

private:
    QString Folder(const QDateTime& time) const;
    void MakeRoom();
    // Deletes the oldest closed recording of the index; its bytes, 0 when
    // the index holds none.
    int64_t DeleteOldestRecording(const QString& indexPath);

    const QString m_root;
    const QString m_serverName;
    const QString m_serverFolder;
    const int64_t m_limitBytes;
    std::mutex m_mutex;
};
