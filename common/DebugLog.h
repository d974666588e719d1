#pragma once

#include <QString>
#include <cstdarg>
#include <mutex>

class IClock;

// The plain debug log for diagnosing failures of the program's own code: a
// file in the fixed folder C:\Vexo\ClientLog named after the local time of
// its creation (YYYYMMDDhhmmss.log). Each entry is the ctime stamp, a NUL,
// the message and a NUL; the next entry overwrites that last NUL, so the file
// always ends with one. A file of 512,000 bytes or more is closed and the
// next entry starts a new one. Writes from several threads are serialised.
class CDebugLog {
public:
    // Takes the time from the process's default clock at each use.
    CDebugLog();
    // Takes the time from clock, which must outlive the log.
    explicit CDebugLog(const IClock& clock);
    ~CDebugLog();
    CDebugLog(const CDebugLog&) = delete;
    CDebugLog& operator=(const CDebugLog&) = delete;

    // The log of the process.
    static CDebugLog& Instance();

    // Makes sure a file is open; 0 on success, -1 when none could be opened.
    int Open();
    // Formats the message like printf (at most 1023 characters) and appends
    // one entry; nothing happens while logging is off or no file can be opened.
    void Write(const char* format, va_list args);
    void SetEnabled(bool enabled);

    // The open file's path; empty when none is open.
    QString FilePath() const;

private:
    int OpenLocked();
    void CloseLocked();
    void AppendEntry(const QByteArray& message);
    const IClock& Clock() const;

    const IClock* m_clock; // null: the default clock of the moment
    mutable std::mutex m_mutex;
    bool m_enabled = true;
    int m_fd = -1;
    QString m_path;
};

// WriteDebugLog and OpenDebugLog act on CDebugLog::Instance().
void WriteDebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
int OpenDebugLog();
