/*
 * Runs CSysLogFile on real files in a temporary folder, to pin down its display names, what it
 * opens, and how it removes and extracts records. Fixtures are written as raw record bytes, and
 * the tests that change or extract records read the result back from disk, because the file
 * content matters as much as the return value.
 */
#include "SysLogTestSupport.h"
#include "support/TempProgramFolder.h"

#include "common/SysLogFile.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The text of a record is its position in the list, counted from 0, so Records({1, 0}) gives the
// texts "0" and "1". This tells records of one type apart.
QByteArray Records(std::initializer_list<uint8_t> types) {
    QByteArray bytes;
    int n = 0;
    for (uint8_t type : types)
        bytes += RecordBytes(TestRecord(type, 0, "2020-03-25 10-00-00", "admin",
                                        QByteArray::number(n++).constData(), "cam"));
    return bytes;
}

TEST(SysLogFileTest, DisplayNameIsTheFileNameWithoutItsExtension) {
    TempProgramFolder folder;
    struct Case {
        const char* name;
        const char* display;
    };
    // The expected name is the 15 characters before a four-character extension. A leading x is
    // therefore dropped, and names of 9 or 15 characters, too short for both parts, give an empty
    // string.
    const Case cases[] = {
        {"2020_03_25_0000.log", "2020_03_25_0000"},
        {"x2020_03_25_0007.log", "2020_03_25_0007"},
        {"short.log", ""},
        {"2020_03_25_0000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same names in folders of different lengths give the same display name.
        for (const char* sub : {"a", "a_much_longer_log_folder_name/Vexo"}) {
            const QString relative = QLatin1String(sub) + QLatin1Char('/') + QLatin1String(c.name);
            folder.Write(relative, Records({0}));
            CSysLogFile file;
            EXPECT_TRUE(file.Open(folder.File(relative)));
            EXPECT_EQ(file.Name(), QLatin1String(c.display));
        }
    }
}

TEST(SysLogFileTest, OpenNeedsOneWholeRecord) {
    TempProgramFolder folder;
    folder.Write(QStringLiteral("2020_03_25_0000.log"), Records({0}).left(409));
    CSysLogFile file;
    EXPECT_FALSE(file.Open(folder.File(QStringLiteral("2020_03_25_0000.log"))));
    EXPECT_FALSE(file.Open(folder.File(QStringLiteral("2020_03_25_0001.log"))));
}

TEST(SysLogFileTest, RemoveTypeRewritesTheFileOrDeletesItWhenNothingIsLeft) {
    TempProgramFolder folder;
    const QString path = folder.File(QStringLiteral("2020_03_25_0000.log"));
    folder.Write(QStringLiteral("2020_03_25_0000.log"), Records({1, 0, 1, 2}));
    CSysLogFile file;
    ASSERT_TRUE(file.Open(path));

    file.RemoveType(1);
    // Positions 0 and 2 of the fixture have type 1, so the records with texts 1 and 3 must remain,
    // in that order.
    const auto left = ReadRecords(path);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_STREQ(left[0].text, "1");
    EXPECT_STREQ(left[1].text, "3");
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bak")));

    // One record of each type is left. The second call empties the file, which must then be gone,
    // not stay at zero bytes.
    file.RemoveType(0);
    file.RemoveType(2);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(SysLogFileTest, ExtractRecordsByFilter) {
    TempProgramFolder folder;
    folder.Write(QStringLiteral("2020_03_25_0000.log"), Records({0, 1, 5, 4, 1, 2, 3}) + QByteArray(100, 'x'));
    CSysLogFile file;
    ASSERT_TRUE(file.Open(folder.File(QStringLiteral("2020_03_25_0000.log"))));
    const QString dest = folder.File(QStringLiteral("logindex0"));

    struct Case {
        int filter;
        int count;
        std::vector<uint8_t> types;
    };
    // Filter f picks type f - 1, and filter 2 adds type 5. The fixture has no type 6, so filter 7
    // must leave no records, although the round before left one at the destination.
    const Case cases[] = {
        {1, 1, {0}},
        {2, 3, {1, 5, 1}}, // alarms come with disk records
        {5, 1, {4}},
        {6, 1, {5}},
        {7, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(file.ExtractRecords(dest, c.filter), c.count);
        std::vector<uint8_t> types;
        for (const SYSLOG_RECORD& r : ReadRecords(dest))
            types.push_back(r.type);
        EXPECT_EQ(types, c.types);
    }
    // The whole file is copied as it is, over a longer earlier content; the
    // count is of whole records.
    folder.Write(QStringLiteral("logindex0"), QByteArray(20 * 410, 'y'));
    EXPECT_EQ(file.ExtractRecords(dest, 0), 7);
    EXPECT_EQ(folder.Read(QStringLiteral("logindex0")), folder.Read(QStringLiteral("2020_03_25_0000.log")));
    EXPECT_EQ(file.ExtractRecords(folder.File(QStringLiteral("missing/dest")), 0), 0);
}

} // namespace
