#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// exit.ini in the program folder: [EXIT] EXITCODE is "0" while the program
// runs and "1" after an orderly end; [EXITTIME] holds the local time of the
// last heartbeat. A crash, a kill or a power loss leaves "0", which the
// next start reports with the last heartbeat time.
class CExitRecord {
public:
    // A heartbeat is due on the tick after more than this many (every 32nd
    // tick of the 1 s clock).
    static constexpr int kTicksBetweenHeartbeats = 30;

    // exit.ini of the program folder.
    CExitRecord();
    explicit CExitRecord(QString path);

    // Start-up: when the last run did not end in order, returns the time of
    // its last heartbeat ("YYYY-MM-DD HH-MM-SS", missing values 0); then
    // marks this run as running.
    std::optional<QString> CheckLastExit() const;
    // The exit procedures: EXITCODE "1".
    void MarkOrderlyEnd() const;
    void WriteHeartbeat(const QDateTime& now) const;

    // Counts one clock tick; true (and the count starts again) when the
    // heartbeat is due.
    static bool CountTick(int& ticks);

private:
    QString HeartbeatText() const;

    QString m_path;
};
