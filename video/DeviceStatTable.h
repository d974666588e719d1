#pragma once

#include "common/SystemTime.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One statistics sample of a device.
struct SCREENING_STAT_ROW {
    QString devicename;
    QString serialnum;
    unsigned total = 0;
    unsigned abnormal = 0;
    unsigned normal = 0;
    double hightemperature = 0; // Celsius
    SYSTEMTIME time;
};

// The writer of one device's table ("device_" + the device name) in the
// shared flowstatistics.db connection, with the rows not yet written.
// The table name is a quoted identifier and every value a bound parameter,
// so no device text becomes SQL. Texts are stored in the code page.
//
// Not locked itself: the owner serialises the calls with its own lock, and
// every call that issues a statement (CreateTable, Flush) runs while the
// caller holds g_mtxFlowPoll, since the connection has no mutex of its own.
class CDeviceStatTable {
public:
    // The connection belongs to the main window; null until handed over.
    void SetDb(sqlite3* db) { m_pDb = db; }
    void SetDeviceName(const QString& name) { m_strDevice = name; }
    // "device_<name>"; "NoName" while the name is empty.
    QString GetTableName() const;
    // Creates the table when missing. False without a name or connection,
    // or when the statement did not complete.
    bool CreateTable();
    // Writes the pending rows in one transaction. True when at least one
    // row was written: then every pending row is dropped. When none was,
    // all stay pending for the next flush.
    bool Flush();
    void AddRow(const SCREENING_STAT_ROW& row) { m_rows.push_back(row); }
    size_t PendingRows() const { return m_rows.size(); }

private:
    QByteArray QuotedTableName() const;
    bool Run(const QByteArray& sql);
    int InsertRows(sqlite3_stmt* insert);
    static bool Completed(int stepResult);

    sqlite3* m_pDb = nullptr;
    QString m_strDevice;
    std::vector<SCREENING_STAT_ROW> m_rows;
};
