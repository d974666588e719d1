#pragma once

#include "screening/IScreeningHost.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <mutex>

// The people counters of screening and their two files in the program
// folder: statistics_curr.data (the running period's counters, three int32
// little-endian) and statistics.txt (one CRLF line per closed period). A
// period closes at the first check on a later date than its own, or when
// the operator switches screening off.
// Both files are written atomically (temporary file, then rename). A date
// earlier than the period's (the clock was set back) closes nothing, so
// every day closes once.
// Threads: every operation takes the counters' lock, also around both files
// and the display callback; any thread may call them.
class CScreeningStatistics {
public:
    using Display = std::function<void(const ScreeningCounters&)>;

    static inline const QString kCurrentFile = QStringLiteral("statistics_curr.data");
    static inline const QString kDailyFile = QStringLiteral("statistics.txt");

    // display: shows the counters (ShowScreeningCounters); called with the
    // lock held.
    explicit CScreeningStatistics(Display display);

    // The running period belongs to that date (at first: today's).
    void StartPeriod(const QDate& day);
    // Counters := those of statistics_curr.data (0 when it is missing or
    // shorter than 12 bytes; a short file is kept as .bad and zeros are
    // written), then shown.
    void LoadCurrent();
    // One person has left: the total and the normal or abnormal counter go
    // up by one, are written to statistics_curr.data (so that a LoadCurrent
    // that follows keeps them) and shown.
    void CountPerson(bool normal);
    // After a poll, or at the operator's switch-off (forced): closes the
    // period when now's date is later than the period's, or when forced.
    void AppendDaily(const QDateTime& now, bool forced);

    ScreeningCounters Counters() const;
    QDate PeriodDay() const;

    // The statistics.txt line of a period, CRLF included.
    static QByteArray DailyLine(const QString& label, const ScreeningCounters& counters);

private:
    void WriteCurrent() const;
    bool AppendLine(const QByteArray& line) const;
    void Show() const;

    const Display m_display;
    mutable std::mutex m_mutex; // the counters' lock
    ScreeningCounters m_counters;
    QDate m_periodDay;
};
