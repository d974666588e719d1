// Screening statistics: one poll of 64 channels, each writing its pending
// rows into its server's table of flowstatistics.db through
// CDeviceStatTable::Flush under the poll lock and the channel's lock,
// beside raw batched SQLite inserts of the same rows (one prepared
// statement per table, one transaction per table). The two run in turns,
// polls interleaved, so that the disk's load hits both alike. Prints rows
// per second of both (median poll) and the ratio.
#include "video/DeviceStatTable.h"
#include "video/FlowPollLock.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

constexpr int kChannels = 64;
// 64 channels with 50 rows each give 3200 rows per poll for either side.
constexpr int kRowsPerChannel = 50;
constexpr int kPolls = 100;

sqlite3* OpenDb(const QString& path) {
    sqlite3* db = nullptr;
    // Both contenders open their database here, so they run with the same flags. NOMUTEX drops
    // SQLite's own locking of the connection, which therefore must not be used by two threads at
    // once.
    sqlite3_open_v2(path.toUtf8().constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_SHAREDCACHE,
                    nullptr);
    return db;
}

QString ServerName(int channel) {
    // The double quotes in the name are deliberate test data: a table name built from it is valid
    // SQL only if they are escaped.
    return QStringLiteral("Gate %1 \"north\"").arg(channel);
}

// The values depend on channel and index alone, so both sides store identical rows. Index 37 gives
// total 37, abnormal 3, normal 34, a temperature of 36.0 + 17 * 0.1 = 37.7 and minute 37.
SCREENING_STAT_ROW Row(int channel, int index) {
    SCREENING_STAT_ROW row;
    row.devicename = ServerName(channel);
    row.serialnum = QStringLiteral("SN%1").arg(channel);
    row.total = static_cast<unsigned>(index);
    row.abnormal = static_cast<unsigned>(index / 10);
    row.normal = row.total - row.abnormal;
    row.hightemperature = 36.0 + index % 20 * 0.1;
    row.time.wYear = 2024;
    row.time.wMonth = 3;
    row.time.wDay = 5;
    row.time.wHour = 9;
    row.time.wMinute = static_cast<uint16_t>(index % 60);
    return row;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The channels' tables through their writers, as the poll thread flushes them.
class TableWriters {
public:
    // All tables share one connection. The vectors get their final size here because a std::mutex
    // can be neither copied nor moved, so m_locks could not grow later.
    explicit TableWriters(const QString& path) : m_db(OpenDb(path)), m_tables(kChannels), m_locks(kChannels) {
        for (int c = 0; c < kChannels; ++c) {
            m_tables[c].SetDb(m_db);
            m_tables[c].SetDeviceName(ServerName(c));
            m_tables[c].CreateTable();
        }
    }
    // The tables are destroyed only after this body has run. sqlite3_close_v2 allows for that: if
    // statements are still open, the connection lives on until the last one is finalized.
    ~TableWriters() { sqlite3_close_v2(m_db); }

    double Poll() {
        // The rows are queued before the clock starts, so that only locking and flushing are
        // measured.
        for (int c = 0; c < kChannels; ++c) {
            for (int r = 0; r < kRowsPerChannel; ++r)
                m_tables[c].AddRow(Row(c, r));
        }
        const auto start = std::chrono::steady_clock::now();
        // Taken after the clock starts, so the cost of the locks counts. The order is the poll
        // lock first, then one channel lock at a time.
        std::lock_guard poll(g_mtxFlowPoll);
        for (int c = 0; c < kChannels; ++c) {
            std::lock_guard lock(m_locks[c]);
            m_tables[c].Flush();
        }
        return Seconds(start);
    }

private:
    sqlite3* m_db;
    std::vector<CDeviceStatTable> m_tables;
    std::vector<std::mutex> m_locks;
};

void BindText(sqlite3_stmt* insert, int index, const QByteArray& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once. The callers pass temporaries from
    // toUtf8, which are gone before the statement is stepped.
    sqlite3_bind_text(insert, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The same rows with the bare C API: the statement prepared once per table
// and poll, one transaction per table.
class RawInserts {
public:
    explicit RawInserts(const QString& path) : m_db(OpenDb(path)) {
        for (int c = 0; c < kChannels; ++c) {
            // Inside a quoted SQL identifier a double quote is written twice, so channel 7 becomes
            // device_Gate 7 ""north"" between the outer quotes.
            QByteArray name = ("device_" + ServerName(c)).toUtf8().replace('"', "\"\"");
            const QByteArray create = "CREATE TABLE IF NOT EXISTS \"" + name +
                                      "\" (devicename varchar(50), serialnum varchar(30), total integer, abnormal "
                                      "integer, normal integer, timetick datetime, hightemperature real)";
            sqlite3_exec(m_db, create.constData(), nullptr, nullptr, nullptr);
            // Only the SQL text is kept. Insert prepares it anew in every poll, so that the
            // preparation is part of the measured time.
            m_inserts.push_back("INSERT INTO \"" + name + "\" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        }
    }
    ~RawInserts() { sqlite3_close_v2(m_db); }

    double Poll() {
        // Built before the clock starts, just as TableWriters::Poll queues its rows, so neither
        // side pays for making them.
        std::vector<std::vector<SCREENING_STAT_ROW>> pending(kChannels);
        for (int c = 0; c < kChannels; ++c) {
            for (int r = 0; r < kRowsPerChannel; ++r)
                pending[c].push_back(Row(c, r));
        }
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < kChannels; ++c)
            Insert(m_inserts[c], pending[c]);
        return Seconds(start);
    }

private:
    void Insert(const QByteArray& sql, const std::vector<SCREENING_STAT_ROW>& rows) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &insert, nullptr);
        // Without the explicit transaction each insert would commit on its own: 50 commits per
        // table instead of one.
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        for (const SCREENING_STAT_ROW& row : rows) {
            // A statement that has been stepped must be reset before new values can be bound. For
            // the first row this has no effect.
            sqlite3_reset(insert);
            BindText(insert, 1, row.devicename.toUtf8());
            BindText(insert, 2, row.serialnum.toUtf8());
            sqlite3_bind_int64(insert, 3, row.total);
            sqlite3_bind_int64(insert, 4, row.abnormal);
            sqlite3_bind_int64(insert, 5, row.normal);
            char time[32];
            // Gives text such as 2024-03-05 09:37 followed by seconds and milliseconds, 23
            // characters with a four-digit year. The buffer is local to one row, which is why the
            // bind below copies it.
            std::snprintf(time, sizeof time, "%04hu-%02hu-%02hu %02hu:%02hu:%02hu:%03hu", row.time.wYear,
                          row.time.wMonth, row.time.wDay, row.time.wHour, row.time.wMinute, row.time.wSecond,
                          row.time.wMilliseconds);
            sqlite3_bind_text(insert, 6, time, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 7, row.hightemperature);
            sqlite3_step(insert);
        }
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
    }

    sqlite3* m_db;
    std::vector<QByteArray> m_inserts;
};

// Works on its own copy, so sorting leaves the caller's order alone. With the 100 polls it returns
// element 50, the upper of the two middle values, without averaging. The list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    constexpr double rowsPerPoll = double(kChannels) * kRowsPerChannel;
    QTemporaryDir dir;
    // Each side has a database file of its own, so neither meets the other's tables or file locks.
    TableWriters writers(dir.filePath(QStringLiteral("writers.db")));
    RawInserts raw(dir.filePath(QStringLiteral("raw.db")));
    std::vector<double> writerPolls, rawPolls;
    for (int poll = 0; poll < kPolls; ++poll) {
        // The order changes with every poll: raw goes first in even polls, the writers in odd
        // ones. Neither side then always runs right after the other's disk writes.
        if (poll % 2) {
            writerPolls.push_back(writers.Poll());
            rawPolls.push_back(raw.Poll());
        } else {
            rawPolls.push_back(raw.Poll());
            writerPolls.push_back(writers.Poll());
        }
    }
    // Rows divided by the median time of one poll: a median of 0.01 s would give 3200 / 0.01 =
    // 320000 rows/s. A few polls held up by the disk hardly move this figure.
    const double writerRate = rowsPerPoll / Median(writerPolls);
    const double rawRate = rowsPerPoll / Median(rawPolls);
    std::printf("64 channels, %d rows each per poll, %d polls each (median poll)\n", kRowsPerChannel, kPolls);
    std::printf("statistics tables : %10.0f rows/s\n", writerRate);
    std::printf("raw batched SQLite: %10.0f rows/s\n", rawRate);
    std::printf("ratio             : %10.1f %% (goal >= 80 %%)\n", 100.0 * writerRate / rawRate);
    return 0;
}
