#include "common/CurrentUser.h"
#include "common/ManualClock.h"
#include "common/SysLogWriter.h"
#include "common/SysLogTestSupport.h"
#include "common/TextCodec.h"
#include "config/SysLogView.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// The log viewer without its window: the tree of the log files, the pages
// of a kind node's records, sorting, export and deletion.

namespace {

class SysLogViewTest : public ::testing::Test {
protected:
    SysLogViewTest() : clock(QDateTime(QDate(2020, 3, 25), QTime(14, 30, 5))), writer(context, clock)
    {
        QDir().mkpath(folder.File("logs"));
        writer.SetLogFolder(folder.File("logs"));
        QDir().mkpath(writer.LocalFolder());
    }

    void WriteLog(const QString& name, const std::vector<SYSLOG_RECORD>& records) const
    {
        QByteArray bytes;
        for (const SYSLOG_RECORD& record : records)
            bytes += RecordBytes(record);
        QFile file(writer.LocalFolder() + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // count alarm records of channel i % 4 at second i.
    static std::vector<SYSLOG_RECORD> AlarmRecords(int count)
    {
        std::vector<SYSLOG_RECORD> records;
        for (int i = 0; i < count; ++i) {
            const QByteArray time = QStringLiteral("2020-03-25 10-%1-%2").arg(i / 60, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')).toLatin1();
            const QByteArray text = "event " + QByteArray::number(i);
            records.push_back(TestRecord(SYSLOG_ALARM, uint8_t(i % 4), time, "admin", text, "cam"));
        }
        return records;
    }
    int NodeOf(const CSysLogView& view, int parent, const QString& text) const
    {
        for (size_t i = 0; i < view.Nodes().size(); ++i)
            if (view.Nodes()[i].parent == parent && view.Nodes()[i].text == text)
                return int(i);
        return -1;
    }
    // The tree as "depth text" lines.
    static QStringList Outline(const CSysLogView& view)
    {
        QStringList lines;
        for (const SYSLOG_NODE& node : view.Nodes()) {
            int depth = 0;
            for (int p = node.parent; p >= 0; p = view.Nodes()[size_t(p)].parent)
                ++depth;
            lines << QString(depth, ' ') + node.text;
        }
        return lines;
    }

    TempProgramFolder folder;
    TestSysLogContext context;
    CManualClock clock;
    CSysLogWriter writer;
};

// A date of one file holds the kind nodes itself; a date of several files
// holds a node per file; disk-manager files are not listed.
TEST_F(SysLogViewTest, TreeHasADateNodeAndFileNodesOnlyForSeveralFiles)
{
    const auto one = AlarmRecords(1);
    WriteLog("2020_03_25_0000.log", one);
    WriteLog("2020_03_26_0000.log", one);
    WriteLog("2020_03_26_0001.log", one);
    WriteLog("2020_03_26_diskadmin.log", one);
    CSysLogView view(writer, folder.Path());
    view.Refresh();
    const QStringList expected = {
        "日志",
        " 2020_03_25", "  报警日志", "  连接日志", "  异常退出日志",
        " 2020_03_26",
        "  0000", "   报警日志", "   连接日志", "   异常退出日志",
        "  0001", "   报警日志", "   连接日志", "   异常退出日志",
    };
    EXPECT_EQ(Outline(view), expected);
}

// Each kind node shows its own types: alarm shows alarm and disk records.
TEST_F(SysLogViewTest, KindNodesSelectTheirTypes)
{
    WriteLog("2020_03_25_0000.log",
             {TestRecord(SYSLOG_CONNECTION, 0, "2020-03-25 01-00-00", "a", "link", "c"),
              TestRecord(SYSLOG_ALARM, 0, "2020-03-25 02-00-00", "a", "alarm", "c"),
              TestRecord(SYSLOG_OPERATION, 0, "2020-03-25 03-00-00", "a", "login", "c"),
              TestRecord(SYSLOG_ABNORMAL_EXIT, 0, "2020-03-25 04-00-00", "a", "crash", "c"),
              TestRecord(SYSLOG_DISK, 0, "2020-03-25 05-00-00", "a", "disk", "c")});
    const struct {
        const char* node;
        QStringList events; // newest first
    } cases[] = {{"报警日志", {"disk", "alarm"}}, {"连接日志", {"link"}}, {"异常退出日志", {"crash"}}};
    CSysLogView view(writer, folder.Path());
    view.Refresh();
    for (const auto& c : cases) {
        view.Select(NodeOf(view, 1, QString::fromUtf8(c.node)));
        QStringList events;
        for (const SYSLOG_RECORD& record : view.Page(0))
            events << CSysLogView::Cells(record)[4];
        EXPECT_EQ(events, c.events) << c.node;
    }
    view.Select(1);
    EXPECT_EQ(view.RecordCount(), 0) << "a date node shows no records";
    EXPECT_EQ(view.Pager().label, "当前0/0 共0条记录");
}

// 61 records make three pages; the pager follows the page shown.
TEST_F(SysLogViewTest, PagerFollowsThePage)
{
    WriteLog("2020_03_25_0000.log", AlarmRecords(61));
    CSysLogView view(writer, folder.Path());
    view.Refresh();
    view.Select(NodeOf(view, 1, "报警日志"));
    const struct {
        int page;
        size_t rows;
        bool first, prev, next, last;
        const char* label;
    } cases[] = {
        {0, 30, false, false, true, true, "当前1/3 共61条记录"},
        {1, 30, true, true, true, true, "当前2/3 共61条记录"},
        {2, 1, true, true, false, false, "当前3/3 共61条记录"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view.Page(c.page).size(), c.rows);
        const SYSLOG_PAGER pager = view.Pager();
        EXPECT_EQ(pager.first, c.first) << c.page;
        EXPECT_EQ(pager.prev, c.prev) << c.page;
        EXPECT_EQ(pager.next, c.next) << c.page;
        EXPECT_EQ(pager.last, c.last) << c.page;
        EXPECT_TRUE(pager.go);
        EXPECT_EQ(pager.label, QString::fromUtf8(c.label));
    }
    EXPECT_TRUE(view.Page(3).empty());
    EXPECT_EQ(view.CurrentPage(), 2) << "a page beyond the last changes nothing";
}

// The channel shows one more than stored; a second click on a column
// reverses it; the first-page button brings back newest first.
TEST_F(SysLogViewTest, ColumnClicksSortAndReverse)
{
    WriteLog("2020_03_25_0000.log", AlarmRecords(8));
    CSysLogView view(writer, folder.Path());
    view.Refresh();
    view.Select(NodeOf(view, 1, "报警日志"));
    auto column = [&view](int index) {
        QStringList cells;
        for (const SYSLOG_RECORD& record : view.Page(0))
            cells << CSysLogView::Cells(record)[index];
        return cells.join(',');
    };
    EXPECT_EQ(column(4), "event 7,event 6,event 5,event 4,event 3,event 2,event 1,event 0");
    view.SortByColumn(2);
    EXPECT_EQ(column(2), "1,1,2,2,3,3,4,4");
    view.SortByColumn(2);
    EXPECT_EQ(column(2), "4,4,3,3,2,2,1,1");
    view.SortByTime();
    EXPECT_EQ(column(4), "event 7,event 6,event 5,event 4,event 3,event 2,event 1,event 0");
}

// Export writes the whole selection from its first page with whole texts,
// even from a later page, and leaves that page shown.
TEST_F(SysLogViewTest, ExportWritesTheWholeSelectionWithWholeTexts)
{
    std::vector<SYSLOG_RECORD> records = AlarmRecords(61);
    const std::string longText(255, 'x');
    CopyField(records[60].text, longText.c_str());
    WriteLog("2020_03_25_0000.log", records);
    CSysLogView view(writer, folder.Path());
    view.Refresh();
    view.Select(NodeOf(view, 1, "报警日志"));
    EXPECT_EQ(view.DefaultExportName(), "2020_03_25_报警日志");
    view.Page(1);
    ASSERT_TRUE(view.Export(folder.File("out.txt")));
    const QString text = TextCodec::Decode(folder.Read("out.txt"));
    EXPECT_TRUE(text.startsWith("NO:0\r\n时间: 2020-03-25 10-01-00\r\n名称: cam\r\n通道号: 1\r\n用户名: admin\r\n事件描述: " +
                                QString::fromStdString(longText) + "\r\n\r\nNO:1\r\n"));
    EXPECT_TRUE(text.contains("NO:60\r\n"));
    EXPECT_FALSE(text.contains("NO:61\r\n"));
    EXPECT_EQ(view.CurrentPage(), 1);
}

// The root export numbers from 1 over every log file, shows the channel as
// stored and reads nothing but log files.
TEST_F(SysLogViewTest, RootExportReadsOnlyLogFiles)
{
    WriteLog("2020_03_25_0000.log", {TestRecord(SYSLOG_ALARM, 0, "t1", "u", "first", "n")});
    WriteLog("2020_03_26_0000.log", {TestRecord(SYSLOG_CONNECTION, 2, "t2", "u", "second", "n")});
    WriteLog("notes.txt", {TestRecord(SYSLOG_ALARM, 0, "t3", "u", "not a log", "n")});
    CSysLogView view(writer, folder.Path());
    view.Refresh();
    view.Select(0);
    ASSERT_TRUE(view.Export(folder.File("all.txt")));
    const QString text = TextCodec::Decode(folder.Read("all.txt"));
    EXPECT_EQ(text, "NO:1\r\n时间: t1\r\n名称: n\r\n通道号: 0\r\n用户名: u\r\n事件描述: first\r\n\r\n"
                    "NO:2\r\n时间: t2\r\n名称: n\r\n通道号: 2\r\n用户名: u\r\n事件描述: second\r\n\r\n");
}

// A failed export is reported, not taken for done.
TEST_F(SysLogViewTest, ExportIntoAFolderFails)
{
    WriteLog("2020_03_25_0000.log", AlarmRecords(2));
    CSysLogView view(writer, folder.Path());
    view.Refresh();
    view.Select(NodeOf(view, 1, "报警日志"));
    QDir().mkpath(folder.File("taken.txt"));
    EXPECT_FALSE(view.Export(folder.File("taken.txt")));
    view.Select(-1);
    EXPECT_FALSE(view.Export(folder.File("none.txt")));
}

// Deleting the alarm node removes both types it shows; the root removes
// every log file.
TEST_F(SysLogViewTest, DeleteRemovesWhatTheNodeShows)
{
    WriteLog("2020_03_25_0000.log",
             {TestRecord(SYSLOG_CONNECTION, 0, "t", "a", "link", "c"), TestRecord(SYSLOG_ALARM, 0, "t", "a", "alarm", "c"),
              TestRecord(SYSLOG_DISK, 0, "t", "a", "disk", "c")});
    WriteLog("2020_03_26_0000.log", AlarmRecords(1));
    CSysLogView view(writer, folder.Path());
    view.Refresh();
    view.Select(NodeOf(view, 1, "报警日志"));
    view.DeleteSelected();
    const auto left = ReadRecords(writer.LocalFolder() + "/2020_03_25_0000.log");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].type, SYSLOG_CONNECTION);
    view.Select(0);
    view.DeleteSelected();
    EXPECT_TRUE(QDir(writer.LocalFolder()).entryList({"*.log"}, QDir::Files).isEmpty());
    EXPECT_EQ(view.Nodes().size(), 1u);
}

// Only the administrator or right 13 may delete.
TEST(SysLogView, DeleteNeedsAdministratorOrRight13)
{
    const struct {
        int admin, right13;
        bool may;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}};
    for (const auto& c : cases) {
        CURRENT_USER user;
        user.rights[0] = c.admin;
        user.rights[13] = c.right13;
        user.rights[12] = 1;
        EXPECT_EQ(CSysLogView::MayDelete(user), c.may) << c.admin << c.right13;
    }
}

} // namespace
