#pragma once

#include "common/SysLogFile.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct stat;

class IClock;
class ISysLogContext;

// Writes the system log: daily files of 410-byte records named
// YYYY_MM_DD_NNNN.log in the folder Vexo under the log folder. A file that
// has reached LOGSIZE x 1,024,000 bytes is full and the day goes on in the
// next number (at most 9998). One writer exists in the process; its mutex
// serialises every file operation, and WriteLog may be called from any thread.
// The mutex is recursive: the log viewer may hold it and still call the
// writer's operations on the same thread. The file of the day stays open
// between records; it is opened again when the day changes, when it is full
// and when it no longer exists under its name.
class CSysLogWriter {
public:
    // Takes the time from the process's default clock at each write.
    explicit CSysLogWriter(const ISysLogContext& context);
    // Takes the time from clock, which must outlive the writer.
    CSysLogWriter(const ISysLogContext& context, const IClock& clock);
    ~CSysLogWriter();
    CSysLogWriter(const CSysLogWriter&) = delete;
    CSysLogWriter& operator=(const CSysLogWriter&) = delete;

    // The folder becomes dir + "\\Vexo\\" (dir is LOGPATH, stored in its
    // Windows form and mapped when used). An empty dir, or one the path
    // mapper refuses, gives the default folder "C:\\Vexo\\".
    void SetLogFolder(const QString& dir);
    // The folder as stored, ending in a backslash ("C:\\Vexo\\" at first).
    const QString& LogFolder() const { return m_strFolder; }
    // The local folder the files are written to.
    const QString& LocalFolder() const { return m_localFolder; }

    // Appends one record. time is used only for type 4 (the caller's time
    // text); every other type gets the current local time.
    void WriteLog(uint8_t type, const QString& name, uint8_t channel, const QString& text,
                  const QString& time = QString());

    // Keeps the newest keepDays dates and deletes the files of older dates;
    // keepDays <= 0 keeps everything. Only day-named files (YYYY_MM_DD...)
    // count as dates.
    void PurgeOldDays(int keepDays);
    // Deletes every *.log file of the folder.
    void DeleteAllLogs();
    // filter <= 0 deletes the file; filter k removes the records of type k-1.
    void DeleteLogFile(const CSysLogFile& file, int filter);
    // Appends every readable log file of the folder (names of at least 19
    // characters, none containing "diskadmin").
    void ListLogFiles(std::vector<std::unique_ptr<CSysLogFile>>& list);

    // The writer's mutex, held by the log viewer while it reads a log file.
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

    // The steps of purging; the caller holds the mutex. DeleteDate deletes
    // the files whose names begin with the ten-character date key;
    // DeleteOldestDate deletes the byte-wise smallest date of the list (below
    // "9999_99_99") and removes it from the list, false when none was found.
    void DeleteDate(const QByteArray& date);
    bool DeleteOldestDate(std::vector<QByteArray>& dates);

private:
    // The *.log names of the folder in byte order.
    std::vector<QByteArray> ListNames() const;
    // The names among them that begin with a date key.
    std::vector<QByteArray> ListDayNames() const;
    // The distinct date keys of the names, stopping once there are more than limit.
    static std::vector<QByteArray> DateKeys(const std::vector<QByteArray>& names, size_t limit);
    void SetFolder(const QString& storedFolder);
    const IClock& Clock() const;
    QString LocalFile(const QByteArray& name) const;
    // Opens the file that takes the next record of date for appending,
    // searching from sequence on; -1 when it cannot be opened.
    int OpenFileOfDay(const QDate& date, int sequence, quint64 fullSize);
    // The open file that takes the next record, its size in info; -1 when
    // none can be opened.
    int FileForRecord(const QDate& date, bool fromFirst, quint64 fullSize, struct stat& info);
    void CloseFile();

    const ISysLogContext& m_context;
    const IClock* m_clock; // null: the default clock of the moment
    std::recursive_mutex m_mutex;
    QString m_strFolder;
    QString m_localFolder;
    QByteArray m_localFolderName; // m_localFolder as a file-system name
    int m_nSeq = -1;
    int m_fd = -1;  // the file of m_fdDate numbered m_nSeq, kept open
    QDate m_fdDate;
};

// The writer of the process, created by the main window at start-up.
extern CSysLogWriter* g_pSysLog;
