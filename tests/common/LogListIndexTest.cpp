/*
 * Fills a CLogListIndex with known log records and checks what paging, sorting and reading give
 * back. Fill writes the record bytes straight into the index file, tells the index their count and
 * opens it for reading; ReadAll then walks it from page 0. Sort tests list the expected order as
 * indices into the written records and mostly compare whole records, so a mixed-up record fails as
 * well as a wrong order. One test opens the index over an existing log file instead, where neither
 * sorting nor deleting may touch that file.
 */
#include "SysLogTestSupport.h"
#include "support/TempProgramFolder.h"

#include "common/LogListIndex.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

class LogListIndexTest : public ::testing::Test {
protected:
    // The expected page numbers below rest on 30 records a page: 65 records make 3 pages, and page
    // 1 starts at record 30.
    LogListIndexTest() : index(folder.Path()) { index.SetPageSize(30); }

    // Creates the index file with these records, opened for reading.
    void Fill(const std::vector<SYSLOG_RECORD>& records) {
        // The index file must exist first, because the bytes are then written to index.Path()
        // through a separate QFile. A failed ASSERT here leaves Fill but not the test that called
        // it.
        ASSERT_TRUE(index.CreateIndexFile());
        QByteArray bytes;
        for (const SYSLOG_RECORD& r : records)
            bytes += RecordBytes(r);
        QFile file(index.Path());
        // WriteOnly truncates, so a test that calls Fill again in a loop starts from the new
        // records alone.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        // The count is given separately from the bytes, before the file is opened for reading.
        index.SetCount(static_cast<int>(records.size()));
        ASSERT_TRUE(index.OpenForRead());
    }
    std::vector<SYSLOG_RECORD> ReadAll() {
        std::vector<SYSLOG_RECORD> records;
        SYSLOG_RECORD r;
        // SeekPage fails on an index without records, which gives an empty list. ReadNext does not
        // stop at a page's end, so starting at page 0 is enough to read the whole index.
        if (index.SeekPage(0))
            while (index.ReadNext(r))
                records.push_back(r);
        return records;
    }

    // Declared before index, whose constructor takes folder.Path(); the folder is therefore also
    // destroyed after the index.
    TempProgramFolder folder;
    CLogListIndex index;
};

// The records differ in their text alone, which holds the record's number, so a test can tell by
// the text which record it read.
std::vector<SYSLOG_RECORD> Numbered(int count) {
    std::vector<SYSLOG_RECORD> records;
    for (int i = 0; i < count; ++i)
        records.push_back(TestRecord(0, 0, "t", "u", QByteArray::number(i).constData(), "n"));
    return records;
}

TEST_F(LogListIndexTest, PagesOfTheIndex) {
    Fill(Numbered(65));
    // 65 records at 30 a page: pages 0 and 1 are full, page 2 holds records 60 to 64.
    EXPECT_EQ(index.PageCount(), 3);
    ASSERT_TRUE(index.SeekPage(2));
    EXPECT_EQ(index.CurrentPage(), 2);
    SYSLOG_RECORD r;
    int onPage = 0;
    while (index.ReadNext(r))
        ++onPage;
    EXPECT_EQ(onPage, 5);
    // The ReadNext that ended the loop failed and must have left r alone: it still holds the last
    // record read.
    EXPECT_STREQ(r.text, "64");
    // Pages count from 0, so page 3 is one past the last.
    EXPECT_FALSE(index.SeekPage(3));

    // A refused seek does not spoil the index: going back to page 1 still works.
    ASSERT_TRUE(index.SeekPage(1));
    ASSERT_TRUE(index.ReadNext(r));
    EXPECT_STREQ(r.text, "30");
}

TEST_F(LogListIndexTest, NoPagesWithoutRecordsOrReadHandle) {
    // Nothing has been created or opened yet, so seeking, reading and sorting must each report
    // failure.
    EXPECT_FALSE(index.SeekPage(0));
    SYSLOG_RECORD r;
    EXPECT_FALSE(index.ReadNext(r));
    EXPECT_FALSE(index.SortRecords(0, true));
    // Now there is a read handle but no record, and even page 0 does not exist.
    Fill({});
    EXPECT_FALSE(index.SeekPage(0));
}

TEST_F(LogListIndexTest, SortsByColumnKeepingEqualRecordsInOrder) {
    const std::vector<SYSLOG_RECORD> records = {
        TestRecord(0, 5, "2020-03-25 10-00-02", "zhang", "b", "cam2"),
        TestRecord(0, 0, "2020-03-25 10-00-01", "admin", "c", "cam1"),
        TestRecord(0, 5, "2020-03-25 10-00-03", "li", "a", "cam3"),
        TestRecord(0, 200, "2020-03-25 10-00-00", "\xb9\xdc", "a", "cam0"), // channel -56 as a signed byte
    };
    struct Case {
        int column;
        bool ascending;
        std::vector<int> order; // indices of records
    };
    // Columns 0 to 4 sort by time, name, channel, user and text. Column 9 behaves like the text
    // column: descending gives c, b, a, a, which is 1 0 2 3. Descending is not ascending reversed:
    // in column 2 the two records of channel 5 stay in the order 0, 2 both ways.
    const Case cases[] = {
        {0, true, {3, 1, 0, 2}},  {0, false, {2, 0, 1, 3}}, {1, true, {3, 1, 0, 2}},
        {2, true, {3, 1, 0, 2}},  {2, false, {0, 2, 1, 3}}, {3, true, {1, 2, 0, 3}}, // byte 0xb9 sorts last
        {4, true, {2, 3, 0, 1}},  {9, false, {1, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << (c.ascending ? " asc" : " desc"));
        // Filled anew for each case, because a sort starts from the order the previous one left
        // and ties would otherwise depend on the case before.
        Fill(records);
        ASSERT_TRUE(index.SortRecords(c.column, c.ascending));
        const auto sorted = ReadAll();
        ASSERT_EQ(sorted.size(), records.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(RecordBytes(sorted[i]), RecordBytes(records[c.order[i]])) << i;
    }
}

// Texts that share long beginnings, end inside one another or are equal.
TEST_F(LogListIndexTest, SortsTextsThatDifferOnlyFarIntoTheField) {
    // Ascending, the text ending at "camera" comes first, then the two equal ones (1, 3), then
    // "camera b", then byte 0xb9, compared as unsigned. "input 9" comes last because '9' is
    // greater than the '1' of "input 10". Descending turns this round but keeps 1 before 3.
    const std::vector<SYSLOG_RECORD> records = {
        TestRecord(0, 0, "t", "u", "alarm on input 10 of the gate camera b", "n"),
        TestRecord(0, 0, "t", "u", "alarm on input 10 of the gate camera a", "n"),
        TestRecord(0, 0, "t", "u", "alarm on input 10 of the gate camera", "n"),
        TestRecord(0, 0, "t", "u", "alarm on input 10 of the gate camera a", "n"),
        TestRecord(0, 0, "t", "u", "alarm on input 9", "n"),
        TestRecord(0, 0, "t", "u", "alarm on input 10 of the gate camera \xb9", "n"),
    };
    const struct {
        bool ascending;
        std::vector<int> order;
    } cases[] = {{true, {2, 1, 3, 0, 5, 4}}, {false, {4, 5, 0, 1, 3, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ascending ? "asc" : "desc");
        Fill(records);
        ASSERT_TRUE(index.SortRecords(4, c.ascending));
        const auto sorted = ReadAll();
        ASSERT_EQ(sorted.size(), records.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(RecordBytes(sorted[i]), RecordBytes(records[c.order[i]])) << i;
    }
}

// A damaged record may fill a field to its end without a NUL.
TEST_F(LogListIndexTest, FieldsWithoutANulSortByAllTheirBytes) {
    std::vector<SYSLOG_RECORD> records(3, TestRecord(0, 0, "t", "u", "", "n"));
    for (size_t i = 0; i < records.size(); ++i) {
        std::memset(records[i].text, 'x', sizeof records[i].text);
        // The last byte is the sole difference: records 0, 1 and 2 end in 'c', 'b' and 'a'. A
        // comparison that stops one byte early would find them equal and leave them in written
        // order, while the right result is the reverse.
        records[i].text[sizeof records[i].text - 1] = static_cast<char>('c' - i);
    }
    Fill(records);
    ASSERT_TRUE(index.SortRecords(4, true));
    const auto sorted = ReadAll();
    ASSERT_EQ(sorted.size(), 3u);
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(RecordBytes(sorted[i]), RecordBytes(records[2 - i])) << i;
}

// Reading follows the latest sort, whatever was read before it; an
// incomplete record at the end of the file is not read.
TEST_F(LogListIndexTest, ReadingFollowsTheLatestSort) {
    std::vector<SYSLOG_RECORD> records;
    // Channels go 0 1 2 3 0 1 ..., ten records each, and the text holds the record's number.
    for (int i = 0; i < 40; ++i)
        records.push_back(TestRecord(0, static_cast<uint8_t>(i % 4), "t", "u", QByteArray::number(i).constData(), "n"));
    Fill(records);
    QFile file(index.Path());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // A record takes 410 bytes, so these 100 cannot be a whole one.
    file.write(QByteArray(100, 'x'));
    file.close();

    SYSLOG_RECORD r;
    // Reads once before sorting, so that anything the index remembers from this read would show up
    // as a wrong record after the sort.
    ASSERT_TRUE(index.SeekPage(0));
    ASSERT_TRUE(index.ReadNext(r));
    EXPECT_STREQ(r.text, "0");
    ASSERT_TRUE(index.SortRecords(2, false));
    // Channels 3, 2 and 1 fill page 0 with ten records each, so page 1 opens with the first record
    // of channel 0.
    ASSERT_TRUE(index.SeekPage(1));
    ASSERT_TRUE(index.ReadNext(r));
    EXPECT_EQ(r.channel, 0); // 30th of channels 3 3 ... 2 2 ... 1 1 ... 0 0
    EXPECT_STREQ(r.text, "0");
    // Starts at 1 for the record already read. The ten records of channel 0 are 0, 4, ... 36; an
    // eleventh would be the incomplete tail.
    int left = 1;
    while (index.ReadNext(r))
        ++left;
    EXPECT_EQ(left, 10);
    EXPECT_STREQ(r.text, "36");

    ASSERT_TRUE(index.SortRecords(4, true)); // "0" "1" "10" "11" ... "19" "2" "20" ...
    ASSERT_TRUE(index.SeekPage(0));
    for (const char* expected : {"0", "1", "10", "11"}) {
        ASSERT_TRUE(index.ReadNext(r));
        EXPECT_STREQ(r.text, expected);
    }
}

// A sort starts from the order the previous one left: records equal in the
// new column keep the order they were shown in.
TEST_F(LogListIndexTest, EqualRecordsKeepTheOrderOfThePreviousSort) {
    const std::vector<SYSLOG_RECORD> records = {
        TestRecord(0, 1, "2020-03-25 10-00-01", "u", "alarm on input 1 of the gate", "n"),
        TestRecord(0, 0, "2020-03-25 10-00-02", "u", "alarm on input 1 of the gate", "n"),
        TestRecord(0, 1, "2020-03-25 10-00-03", "u", "a short text", "n"),
        TestRecord(0, 0, "2020-03-25 10-00-04", "u", "alarm on input 1 of the gate", "n"),
    };
    struct Case {
        int column;
        bool ascending;
        std::vector<int> order; // after this sort and every one above it
    };
    // The order builds up from row to row. Time descending gives 3 2 1 0; channel ascending then
    // puts the zeros 3, 1 before the ones 2, 0. In the last row the users are all equal, so
    // nothing moves.
    const Case cases[] = {
        {0, false, {3, 2, 1, 0}}, {2, true, {3, 1, 2, 0}}, {4, true, {2, 3, 1, 0}},
        {2, false, {2, 0, 3, 1}}, {3, true, {2, 0, 3, 1}},
    };
    // Filled once, outside the loop, since each case needs the order left by the one above it. The
    // rows cannot be rearranged.
    Fill(records);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << (c.ascending ? " asc" : " desc"));
        ASSERT_TRUE(index.SortRecords(c.column, c.ascending));
        const auto sorted = ReadAll();
        ASSERT_EQ(sorted.size(), records.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(RecordBytes(sorted[i]), RecordBytes(records[c.order[i]])) << i;
    }
}

TEST_F(LogListIndexTest, SortsEveryRecordOfALargeIndex) {
    constexpr int kCount = 200000;
    std::vector<SYSLOG_RECORD> records;
    // A fixed seed gives the same records on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < kCount; ++i) {
        // The times have seven digits throughout, so strcmp orders them as numbers. Drawing 200000
        // times from 900000 values also yields equal ones, which the tie check below needs.
        const QByteArray time = QByteArray::number(1000000 + random() % 900000);
        records.push_back(TestRecord(1, static_cast<uint8_t>(i % 16), time.constData(), "u",
                                     QByteArray::number(i).constData(), "n"));
    }
    Fill(records);
    ASSERT_TRUE(index.SortRecords(0, true));
    EXPECT_EQ(QFileInfo(index.Path()).size(), qint64(kCount) * 410);
    // 200000 / 30 is 6666 with 20 records left over, hence one more page.
    EXPECT_EQ(index.PageCount(), kCount / 30 + 1);

    ASSERT_TRUE(index.SeekPage(0));
    SYSLOG_RECORD previous, r;
    ASSERT_TRUE(index.ReadNext(previous));
    int read = 1;
    while (index.ReadNext(r)) {
        const int order = std::strcmp(previous.time, r.time);
        // ASSERT rather than EXPECT, so a wrong sort stops at the first bad pair instead of
        // printing thousands of failures.
        ASSERT_LE(order, 0) << read;
        if (order == 0) { // equal times keep their written order
            ASSERT_LT(std::atoi(previous.text), std::atoi(r.text)) << read;
        }
        previous = r;
        ++read;
    }
    EXPECT_EQ(read, kCount);
}

TEST_F(LogListIndexTest, ALeftoverIndexFileIsTruncatedAndReused) {
    folder.Write(QStringLiteral("logindex0"), QByteArray(1000, 'x'));
    ASSERT_TRUE(index.CreateIndexFile());
    EXPECT_EQ(index.Path(), folder.File(QStringLiteral("logindex0")));
    EXPECT_EQ(QFileInfo(index.Path()).size(), 0); // a leftover is truncated

    // A count other than 0 is set first, so the 0 expected below can come from the deletion alone.
    index.SetCount(3);
    index.DeleteIndexFile();
    EXPECT_FALSE(folder.Exists(QStringLiteral("logindex0")));
    EXPECT_EQ(index.Count(), 0);
    EXPECT_EQ(index.CurrentPage(), 0);
}

// An index over a source file takes the records of the accepted types
// without a copy; sorting by any column reads the right records, across
// the blocks the file is read in, and the source file stays as it was.
TEST_F(LogListIndexTest, IndexOverASourceReadsItsOwnRecords) {
    const int count = 5000;
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        // Records 0, 3, ... 4998 are alarms, which makes 1667, the same as (5000 + 2) / 3.
        const uint8_t type = i % 3 == 0 ? SYSLOG_ALARM : SYSLOG_CONNECTION;
        const QByteArray time = QByteArray("2020-03-25 ") + QByteArray::number(100000 + i);
        // 7919 shares no factor with 5000, so the names are all different and in scattered order:
        // sorting by name really has to move records.
        const QByteArray name = "cam " + QByteArray::number((i * 7919) % count);
        bytes += RecordBytes(TestRecord(type, uint8_t(i % 16), time, "u", QByteArray::number(i), name));
    }
    const QString source = folder.File("2020_03_25_0000.log");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes + QByteArray(100, 'x')); // a trailing part of a record
    }
    // No Fill and no SetCount here: OpenOver finds the count itself, by the types the filter
    // accepts.
    ASSERT_TRUE(index.OpenOver(source, [](uint8_t type) { return type == SYSLOG_ALARM; }));
    EXPECT_EQ(index.Count(), (count + 2) / 3);

    ASSERT_TRUE(index.SortRecords(0, false));
    auto records = ReadAll();
    ASSERT_EQ(records.size(), size_t(index.Count()));
    // Times rise with i, so descending starts at the last alarm, 4998, and ends at 0.
    EXPECT_STREQ(records.front().text, "4998");
    EXPECT_STREQ(records.back().text, "0");

    ASSERT_TRUE(index.SortRecords(1, true));
    records = ReadAll();
    ASSERT_EQ(records.size(), size_t(index.Count()));
    for (size_t i = 1; i < records.size(); ++i) {
        ASSERT_EQ(records[i].type, SYSLOG_ALARM);
        ASSERT_LE(std::strcmp(records[i - 1].name, records[i].name), 0) << i;
    }
    // Name and text are both made from i, so working the name out again from the text shows that
    // both fields come from one and the same source record.
    for (const SYSLOG_RECORD& r : records) {
        const int number = std::atoi(r.text);
        ASSERT_EQ(number % 3, 0);
        ASSERT_EQ(QByteArray(r.name), "cam " + QByteArray::number((number * 7919) % count));
    }
    EXPECT_EQ(QFileInfo(source).size(), bytes.size() + 100);
    index.DeleteIndexFile();
    EXPECT_TRUE(QFileInfo::exists(source)) << "the source is never the index file";
}

} // namespace
