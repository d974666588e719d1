#include "video/DeviceStatTable.h"

#include "common/TextCodec.h"
#include "common/TimeText.h"

#include <sqlite3.h>

#include <cmath>

namespace {
constexpr const char* kColumns = "(devicename varchar(50), serialnum varchar(30), total integer, "
                                 "abnormal integer, normal integer, timetick datetime, hightemperature real)";

void BindText(sqlite3_stmt* statement, int index, const QString& text) {
    const QByteArray bytes = TextCodec::Encode(text);
    sqlite3_bind_text(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void BindRow(sqlite3_stmt* insert, const SCREENING_STAT_ROW& row) {
    BindText(insert, 1, row.devicename);
    BindText(insert, 2, row.serialnum);
    sqlite3_bind_int64(insert, 3, row.total);
    sqlite3_bind_int64(insert, 4, row.abnormal);
    sqlite3_bind_int64(insert, 5, row.normal);
    BindText(insert, 6, FormatSystemTime(row.time));
    sqlite3_bind_double(insert, 7, std::round(row.hightemperature * 100.0) / 100.0);
}
} // namespace

QString CDeviceStatTable::GetTableName() const {
    return m_strDevice.isEmpty() ? QStringLiteral("NoName") : QStringLiteral("device_") + m_strDevice;
}

QByteArray CDeviceStatTable::QuotedTableName() const {
    QByteArray name = TextCodec::Encode(GetTableName());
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
    for (const SCREENING_STAT_ROW& row : m_rows) {
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        BindRow(insert, row);
        if (Completed(sqlite3_step(insert)))
            ++written;
    }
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
    const bool inTransaction = Run("BEGIN");
    int written = InsertRows(insert);
    sqlite3_finalize(insert);
    if (inTransaction && !Run("COMMIT")) {
        Run("ROLLBACK");
        written = 0;
    }
    if (written == 0)
        return false;
    m_rows.clear();
    return true;
}
