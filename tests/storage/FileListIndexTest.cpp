#include "storage/FileListIndex.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

FILE_SEARCH_RECORD Record(const char* server, int channel, int64_t size, int64_t start, int64_t end,
                          const std::string& path = "p") {
    FILE_SEARCH_RECORD record{};
    std::strncpy(record.server, server, sizeof(record.server) - 1);
    record.channel = channel;
    record.size = size;
    record.start = start;
    record.end = end;
    std::strncpy(record.path, path.c_str(), sizeof(record.path) - 1);
    return record;
}

class FileListIndexTest : public ::testing::Test {
protected:
    void Fill(const std::vector<FILE_SEARCH_RECORD>& records) {
        ASSERT_TRUE(index.Create(false, 1));
        for (const auto& record : records)
            ASSERT_TRUE(index.AddRecord(record));
        ASSERT_TRUE(index.FinishWrite());
    }
    // The paths in reading order from the first page on.
    std::string Paths() {
        std::string paths;
        for (int page = 0; index.SetPage(page); ++page)
            for (int row = 0; row < index.PageSize(); ++row) {
                FILE_SEARCH_RECORD record;
                if (!index.ReadNext(record))
                    break;
                paths += record.path;
            }
        return paths;
    }

    static std::vector<FILE_SEARCH_RECORD> Records() {
        return {Record("gate", 2, 300, 20, -5, "a"), Record("door", -1, -7, 10, 40, "b"),
                Record("gate", 0, 300, 30, 40, "c"), Record("\xb4\xf3\xc3\xc5", 1, 5, -3, 7, "d"),
                Record("gate2", 1, 9, 40, 8, "e")};
    }

    QTemporaryDir dir;
    CFileListIndex index{dir.path()};
};

} // namespace

// Pages of 20: 45 records make 3 pages, the last with 5; no page 3; an empty
// result has no page at all.
TEST_F(FileListIndexTest, PagesCoverTheRecords) {
    struct Case {
        int records;
        int pages;
        int lastPageRows;
    };
    for (const Case c : {Case{45, 3, 5}, Case{40, 2, 20}, Case{1, 1, 1}, Case{0, 0, 0}}) {
        std::vector<FILE_SEARCH_RECORD> records;
        for (int i = 0; i < c.records; ++i)
            records.push_back(Record("s", 0, i, i, i, std::to_string(i)));
        Fill(records);
        index.SetPageSize(20);
        EXPECT_EQ(index.GetPageCount(), c.pages) << c.records;
        EXPECT_FALSE(index.SetPage(c.pages)) << c.records;
        EXPECT_FALSE(index.SetPage(-1)) << c.records;
        if (c.pages == 0)
            continue;
        ASSERT_TRUE(index.SetPage(c.pages - 1));
        FILE_SEARCH_RECORD record;
        int rows = 0;
        while (rows < 20 && index.ReadNext(record))
            ++rows;
        EXPECT_EQ(rows, c.lastPageRows) << c.records;
        ASSERT_TRUE(index.ReadRecord(0, record));
        EXPECT_EQ(record.size, (c.pages - 1) * 20) << c.records;
        EXPECT_FALSE(index.ReadRecord(c.lastPageRows, record)) << c.records;
    }
}

// Each column orders by its own field: names byte-wise (a GBK name after
// the Latin ones), numbers signed, the end time for any other column.
TEST_F(FileListIndexTest, SortByColumn) {
    struct Case {
        int column;
        bool ascending;
        const char* order;
    };
    const Case cases[] = {
        {1, true, "baced"}, {1, false, "deacb"}, {2, true, "bcdea"}, {2, false, "adecb"},
        {3, true, "bdeac"}, {3, false, "acedb"}, {4, true, "dbace"}, {4, false, "ecabd"},
        {5, true, "adebc"}, {0, false, "bceda"},
    };
    for (const Case& c : cases) {
        Fill(Records());
        index.SetPageSize(2);
        ASSERT_TRUE(index.SortByColumn(c.column, c.ascending));
        EXPECT_EQ(Paths(), c.order) << c.column << (c.ascending ? " ascending" : " descending");
    }
}

// Equal keys keep the order they were shown in: the second sort by the end
// time reverses only the distinct ends, and the names "gate" then follow
// that order.
TEST_F(FileListIndexTest, EqualKeysKeepTheShownOrder) {
    Fill(Records());
    ASSERT_TRUE(index.SortByColumn(5, true));
    EXPECT_EQ(Paths(), "adebc");
    ASSERT_TRUE(index.SortByColumn(5, false));
    EXPECT_EQ(Paths(), "bceda");
    ASSERT_TRUE(index.SortByColumn(1, true));
    EXPECT_EQ(Paths(), "bcaed");
}

// Without a finished write nothing reads or sorts; a new search starts a
// new file and the old one is gone; the login is kept for remote results.
TEST_F(FileListIndexTest, LifeCycle) {
    FILE_SEARCH_RECORD record;
    EXPECT_FALSE(index.SortByColumn(1, true));
    EXPECT_FALSE(index.AddRecord(Record("s", 0, 0, 0, 0)));
    ASSERT_TRUE(QDir(dir.path()).mkdir("fileindex0")); // a name that cannot be written is passed over
    ASSERT_TRUE(index.Create(true, 2, "10.0.0.9", 3000, "op", "pw"));
    EXPECT_FALSE(index.ReadNext(record));
    ASSERT_TRUE(index.AddRecord(Record("s", 0, 0, 0, 0)));
    ASSERT_TRUE(index.FinishWrite());
    EXPECT_EQ(index.Count(), 1);
    EXPECT_TRUE(index.IsRemote());
    EXPECT_EQ(index.Kind(), 2);
    EXPECT_EQ(index.Address(), "10.0.0.9");
    EXPECT_EQ(index.Port(), 3000);
    EXPECT_EQ(index.User(), "op");
    EXPECT_EQ(index.Password(), "pw");
    const QString first = index.Path();
    EXPECT_EQ(QFileInfo(first).fileName(), "fileindex1");

    ASSERT_TRUE(index.Create(false, 1, "10.0.0.9", 3000, "op", "pw"));
    EXPECT_EQ(index.Count(), 0);
    EXPECT_EQ(index.Path(), first);
    EXPECT_EQ(QFileInfo(first).size(), 0);
    EXPECT_TRUE(index.Password().isEmpty());
    index.DeleteIndexFile();
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(index.FinishWrite());
}

// Names that share a long start and differ far behind it still sort byte-wise.
TEST_F(FileListIndexTest, LongSharedNamesSortByTheirWholeText) {
    Fill({Record("entrance-north-gate-camera-10", 0, 0, 0, 0, "a"),
          Record("entrance-north-gate-camera-1", 0, 0, 0, 0, "b"),
          Record("entrance-north-gate-camera-2", 0, 0, 0, 0, "c"),
          Record("entrance-north-gate-camera-10x", 0, 0, 0, 0, "d"),
          Record("entrance-north-gate-camera-", 0, 0, 0, 0, "e")});
    ASSERT_TRUE(index.SortByColumn(1, true));
    EXPECT_EQ(Paths(), "ebadc");
    ASSERT_TRUE(index.SortByColumn(1, false));
    EXPECT_EQ(Paths(), "cdabe");
}
