/*
 * Collects statistics rows for one device and writes them in batches to that device's own SQLite
 * table. CreateTable and Flush both build their SQL around the quoted table name, and Flush runs
 * one prepared insert for each pending row. The table has to exist before a Flush: otherwise
 * preparing the insert fails and the rows stay pending.
 */
#include "video/DeviceStatTable.h"

#include "common/TextCodec.h"
#include "common/TimeText.h"

#include <sqlite3.h>

#include <cmath>

namespace {
constexpr const char* kColumns = "(devicename varchar(50), serialnum varchar(30), total integer, "
                                 "abnormal integer, normal integer, timetick datetime, hightemperature real)";

// The texts of a row in the code page; they outlive the step that reads them.
struct RowTexts {
    QByteArray device;
    QByteArray serial;
    QByteArray time;
};

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the bytes must stay alive and
// unchanged until the step that reads them is over.
void BindText(sqlite3_stmt* statement, int index, const QByteArray& bytes) {
    sqlite3_bind_text(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

void BindRow(sqlite3_stmt* insert, const SCREENING_STAT_ROW& row, RowTexts& texts) {
    texts.device = TextCodec::Encode(row.devicename);
    texts.serial = TextCodec::Encode(row.serialnum);
    texts.time = TextCodec::Encode(FormatSystemTime(row.time));
    BindText(insert, 1, texts.device);
    BindText(insert, 2, texts.serial);
    sqlite3_bind_int64(insert, 3, row.total);
    sqlite3_bind_int64(insert, 4, row.abnormal);
    sqlite3_bind_int64(insert, 5, row.normal);
    BindText(insert, 6, texts.time);
    // Rounded to two decimals: 36.567 becomes 3656.7, then 3657, and is stored as 36.57.
    sqlite3_bind_double(insert, 7, std::round(row.hightemperature * 100.0) / 100.0);
}
} // namespace

QString CDeviceStatTable::GetTableName() const {
    return m_strDevice.isEmpty() ? QStringLiteral("NoName") : QStringLiteral("device_") + m_strDevice;
}

QByteArray CDeviceStatTable::QuotedTableName() const {
    QByteArray name = TextCodec::Encode(GetTableName());
    // Doubling a quote keeps it inside the quoted identifier: the device a"b gives "device_a""b".
    name.replace('"', "\"\"");
    return '"' + name + '"';
}

bool CDeviceStatTable::Completed(int stepResult) {
    return stepResult == SQLITE_ROW || stepResult == SQLITE_DONE;
}

bool CDeviceStatTable::Run(const QByteArray& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_pDb, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    const bool completed = Completed(sqlite3_step(statement));
    sqlite3_finalize(statement);
    return completed;
}

bool CDeviceStatTable::CreateTable() {
    if (m_strDevice.isEmpty() || !m_pDb)
        return false;
    return Run("CREATE TABLE IF NOT EXISTS " + QuotedTableName() + ' ' + kColumns);
}

int CDeviceStatTable::InsertRows(sqlite3_stmt* insert) {
    int written = 0;
    RowTexts texts;
    for (const SCREENING_STAT_ROW& row : m_rows) {
        BindRow(insert, row, texts);
        if (Completed(sqlite3_step(insert)))
            ++written;
        sqlite3_reset(insert);
    }
    // A reset keeps the bindings, which still point into texts; they are dropped before texts goes
    // out of scope.
    sqlite3_clear_bindings(insert);
    return written;
}

bool CDeviceStatTable::Flush() {
    if (m_strDevice.isEmpty() || !m_pDb || m_rows.empty())
        return false;
    const QByteArray sql = "INSERT INTO " + QuotedTableName() + " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(m_pDb, sql.constData(), static_cast<int>(sql.size()), &insert, nullptr) != SQLITE_OK) {
        sqlite3_finalize(insert);
        return false;
    }
    // When BEGIN fails the rows are still inserted, and neither COMMIT nor ROLLBACK is issued
    // here.
    const bool inTransaction = Run("BEGIN");
    int written = InsertRows(insert);
    sqlite3_finalize(insert);
    if (inTransaction && !Run("COMMIT")) {
        Run("ROLLBACK");
        // The rollback took back the inserted rows, so the count goes to zero and they stay
        // pending.
        written = 0;
    }
    if (written == 0)
        return false;
    m_rows.clear();
    return true;
}
