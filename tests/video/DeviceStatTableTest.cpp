/*
 * Runs CDeviceStatTable against a real SQLite database and reads the outcome back with separate
 * SQL, so table names, column types and stored bytes are checked from outside the class. A table
 * object gets a connection and a server name, creates its table, queues rows with AddRow and
 * writes them with Flush. StatDb owns the connection, and the tests that use it declare it before
 * their table objects so that it closes last. Row builds the sample record they share.
 */
#include "video/DeviceStatTable.h"

#include "common/TextCodec.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <sqlite3.h>

namespace {

// A real flowstatistics.db in a temporary folder, opened as the main window
// opens it.
class StatDb {
public:
    StatDb() {
        const QByteArray path = m_folder.File(QStringLiteral("flowstatistics.db")).toUtf8();
        sqlite3_open_v2(path.constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_SHAREDCACHE,
                        nullptr);
    }
    // The body runs before the members are destroyed, so the connection closes before the folder
    // object that holds its file goes away.
    ~StatDb() { sqlite3_close_v2(m_db); }
    sqlite3* Db() const { return m_db; }

    QStringList Tables() const {
        return Column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", 0);
    }
    // Returns one column of each result row, decoded from the code page. SQL that does not prepare
    // gives an empty list, so a missing table looks the same as an empty one.
    QStringList Column(const QByteArray& sql, int column) const {
        QStringList values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                // The text is fetched before its byte count because fetching may convert the
                // value, and the count must describe the converted text.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                const int bytes = sqlite3_column_bytes(statement, column);
                values << TextCodec::Decode(QByteArray(text, bytes));
            }
        }
        sqlite3_finalize(statement);
        return values;
    }
    // Every row of the table, its columns joined by "|".
    QStringList Rows(const QString& table) const {
        QByteArray quoted = TextCodec::Encode(table);
        // Doubling the quotes keeps the whole name one identifier: device_a"b is written as
        // "device_a""b".
        quoted.replace('"', "\"\"");
        return Column("SELECT devicename || '|' || serialnum || '|' || total || '|' || abnormal || '|' || normal "
                      "|| '|' || timetick || '|' || hightemperature FROM \"" + quoted + "\"",
                      0);
    }
    QStringList Columns(const QString& table) const {
        QByteArray quoted = TextCodec::Encode(table);
        quoted.replace('"', "\"\"");
        return Column("SELECT name || ' ' || lower(type) FROM pragma_table_info('" + quoted.replace('\'', "''") + "')", 0);
    }

private:
    TempProgramFolder m_folder;
    sqlite3* m_db = nullptr;
};

// total must be at least 1, since normal is total - 1 and 0 would wrap to 4294967295. The
// one-digit month, day, hour, minute and second show whether the stored time is padded with zeros.
SCREENING_STAT_ROW Row(unsigned total, double high) {
    SCREENING_STAT_ROW row;
    row.devicename = QStringLiteral("闸机1");
    row.serialnum = QStringLiteral("SN-7");
    row.total = total;
    row.abnormal = 1;
    row.normal = total - 1;
    row.hightemperature = high;
    row.time.wYear = 2024;
    row.time.wMonth = 3;
    row.time.wDay = 9;
    row.time.wHour = 8;
    row.time.wMinute = 5;
    row.time.wSecond = 7;
    row.time.wMilliseconds = 42;
    return row;
}

// Server names that must each give exactly one table of exactly that name.
TEST(DeviceStatTable, HostileServerNamesGiveOneTableOfExactlyThatName) {
    // Gate1 comes first so that device_Gate1 already exists when the name with the DROP text is
    // tried; the final table list would show its loss. "Gate 1" differs only by a space and must
    // not share that table.
    const QStringList names = {QStringLiteral("Gate1"), QStringLiteral("Gate 1"),
                               QStringLiteral("x\"; DROP TABLE device_Gate1; --"), QStringLiteral("a'b;c"),
                               QStringLiteral("北门\"\""), QStringLiteral("); DELETE FROM sqlite_master;")};
    StatDb db;
    for (const QString& name : names) {
        CDeviceStatTable table;
        table.SetDb(db.Db());
        table.SetDeviceName(name);
        EXPECT_TRUE(table.CreateTable()) << name.toStdString();
        table.AddRow(Row(3, 37.0));
        EXPECT_TRUE(table.Flush()) << name.toStdString();
        EXPECT_EQ(db.Rows(QStringLiteral("device_") + name).size(), 1) << name.toStdString();
    }
    QStringList expected;
    for (const QString& name : names)
        expected << QStringLiteral("device_") + name;
    // The query orders by stored bytes, QString by UTF-16 units, so both lists are sorted again in
    // the same way before they are compared.
    QStringList tables = db.Tables();
    tables.sort();
    expected.sort();
    EXPECT_EQ(tables, expected);
}

// Columns in their order and types; values in column order, the time as
// text with milliseconds, the temperature to the hundredth, texts in the
// code page.
TEST(DeviceStatTable, WritesTheSevenColumnsOfEveryPendingRowInOrder) {
    StatDb db;
    CDeviceStatTable table;
    table.SetDb(db.Db());
    table.SetDeviceName(QStringLiteral("Gate1"));
    ASSERT_TRUE(table.CreateTable());
    EXPECT_EQ(db.Columns(QStringLiteral("device_Gate1")),
              QStringList({QStringLiteral("devicename varchar(50)"), QStringLiteral("serialnum varchar(30)"),
                           QStringLiteral("total integer"), QStringLiteral("abnormal integer"),
                           QStringLiteral("normal integer"), QStringLiteral("timetick datetime"),
                           QStringLiteral("hightemperature real")}));
    // 37.456 is expected back as 37.46. In the next row 36.004 becomes 36, which SQLite prints as
    // 36.0 for a real column.
    table.AddRow(Row(5, 37.456));
    // The largest 32-bit unsigned total would read back as -1 if it were bound as a signed 32-bit
    // value.
    table.AddRow(Row(4294967295u, 36.004));
    ASSERT_TRUE(table.Flush());
    EXPECT_EQ(table.PendingRows(), 0u);
    EXPECT_EQ(db.Rows(QStringLiteral("device_Gate1")),
              QStringList({QStringLiteral("闸机1|SN-7|5|1|4|2024-03-09 08:05:07:042|37.46"),
                           QStringLiteral("闸机1|SN-7|4294967295|1|4294967294|2024-03-09 08:05:07:042|36.0")}));
    // Column decodes what it reads, so hex() is used to compare the stored bytes themselves with
    // the encoded name.
    const QStringList raw = db.Column("SELECT hex(devicename) FROM device_Gate1", 0);
    EXPECT_EQ(raw.value(0), QString::fromLatin1(TextCodec::Encode(QStringLiteral("闸机1")).toHex().toUpper()));
}

// Without a name nothing is issued; without a table the rows wait for a
// later flush; two channels of one server share the table.
TEST(DeviceStatTable, FlushKeepsRowsUntilATableTakesThem) {
    StatDb db;
    CDeviceStatTable unnamed;
    unnamed.SetDb(db.Db());
    unnamed.AddRow(Row(2, 36.5));
    // The placeholder name can be read but is not used for a table: creating and flushing both
    // fail, and the database stays empty.
    EXPECT_EQ(unnamed.GetTableName(), QStringLiteral("NoName"));
    EXPECT_FALSE(unnamed.CreateTable());
    EXPECT_FALSE(unnamed.Flush());
    EXPECT_TRUE(db.Tables().isEmpty());

    CDeviceStatTable first;
    first.SetDb(db.Db());
    first.SetDeviceName(QStringLiteral("Gate1"));
    first.AddRow(Row(2, 36.5));
    EXPECT_FALSE(first.Flush()); // no table yet
    EXPECT_EQ(first.PendingRows(), 1u);
    EXPECT_TRUE(first.CreateTable());
    CDeviceStatTable second;
    second.SetDb(db.Db());
    second.SetDeviceName(QStringLiteral("Gate1"));
    EXPECT_TRUE(second.CreateTable()); // created twice: harmless
    second.AddRow(Row(9, 38.0));
    EXPECT_TRUE(first.Flush());
    EXPECT_TRUE(second.Flush());
    // One row from each object: the row that waited through the failed flush is written once, and
    // the second CreateTable did not empty the table.
    EXPECT_EQ(db.Rows(QStringLiteral("device_Gate1")).size(), 2);

    int prepared = 0; // the authorizer sees every statement prepared
    sqlite3_set_authorizer(
        db.Db(),
        [](void* count, int, const char*, const char*, const char*, const char*) {
            ++*static_cast<int*>(count);
            return SQLITE_OK;
        },
        &prepared);
    // Flush also returns false for an empty queue, so false alone does not mean that a write
    // failed.
    EXPECT_FALSE(first.Flush()); // nothing pending
    EXPECT_EQ(prepared, 0);
    // The hook holds the address of the local counter, which is destroyed before db, so it is
    // removed here.
    sqlite3_set_authorizer(db.Db(), nullptr, nullptr);
}

// A table object without the connection issues nothing.
TEST(DeviceStatTable, WithoutConnectionNothingIsWritten) {
    CDeviceStatTable table;
    table.SetDeviceName(QStringLiteral("Gate1"));
    // SetDb is not called, so the row has nowhere to go and must still be queued after the failed
    // flush.
    table.AddRow(Row(2, 36.5));
    EXPECT_FALSE(table.CreateTable());
    EXPECT_FALSE(table.Flush());
    EXPECT_EQ(table.PendingRows(), 1u);
}

} // namespace
