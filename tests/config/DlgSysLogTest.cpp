/*
 * Runs the log viewer through its buttons, node clicks and commands against a real log file in a
 * temporary folder. The fixture's constructor writes one day of alarm records, and Open() builds a
 * viewer whose message and confirm callbacks record into the fixture instead of opening boxes. The
 * tests then compare labels, recorded messages and the files on disk. User rights are global
 * state, so the fixture's destructor resets them.
 */
#include "common/CurrentUser.h"
#include "common/ManualClock.h"
#include "common/SysLogTestSupport.h"
#include "common/SysLogWriter.h"
#include "config/DlgSysLog.h"
#include "controls/DialogControls.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The log viewer's window: pager buttons and the guarded delete.

namespace {

class DlgSysLogTest : public ::testing::Test {
protected:
    DlgSysLogTest() : clock(QDateTime(QDate(2020, 3, 25), QTime(14, 30, 5))), writer(context, clock)
    {
        QDir().mkpath(folder.File("logs"));
        writer.SetLogFolder(folder.File("logs"));
        // LocalFolder() is asked only after the log folder is set, and is created here because
        // QFile makes no missing folders.
        QDir().mkpath(writer.LocalFolder());
        QByteArray bytes;
        // 61 records fill two pages of 30 and leave one row for the third, which is what the pager
        // test counts.
        for (int i = 0; i < 61; ++i)
            bytes += RecordBytes(TestRecord(SYSLOG_ALARM, 0, "2020-03-25 10-00-00", "a", "alarm", "c"));
        QFile file(writer.LocalFolder() + "/2020_03_25_0000.log");
        // EXPECT, since ASSERT returns from the function and does not compile in a constructor.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ~DlgSysLogTest() override { g_CurUser = CURRENT_USER(); }

    std::unique_ptr<CDlgSysLog> Open()
    {
        auto viewer = std::make_unique<CDlgSysLog>(writer, nullptr, folder.Path());
        viewer->m_showMessage = [this](const QString& text) { messages << text; };
        // The answer is read when the viewer asks, so a test can change confirm after Open().
        viewer->m_confirmDelete = [this] {
            ++confirmations;
            return confirm;
        };
        return viewer;
    }
    QString Label(const CDlgSysLog& viewer) const
    {
        return DialogControls::Find<QLabel>(&viewer, CDlgSysLog::kPagerLabel)->text();
    }
    void Click(const CDlgSysLog& viewer, int control) const
    {
        DialogControls::Find<QPushButton>(&viewer, control)->click();
    }
    bool LogExists() const { return QFile::exists(writer.LocalFolder() + "/2020_03_25_0000.log"); }

    TempProgramFolder folder;
    // The context and clock stay declared above the writer: members are built in declaration
    // order, and the writer's constructor takes both.
    TestSysLogContext context;
    CManualClock clock;
    CSysLogWriter writer;
    QStringList messages;
    int confirmations = 0;
    bool confirm = false;
};

// The pager's buttons walk the pages and "跳至" takes only a page that exists.
TEST_F(DlgSysLogTest, PagerButtonsWalkThePages)
{
    auto viewer = Open();
    EXPECT_EQ(Label(*viewer), "当前0/0 共0条记录");
    viewer->ClickNode(2);
    EXPECT_EQ(Label(*viewer), "当前1/3 共61条记录");
    Click(*viewer, CDlgSysLog::kLast);
    EXPECT_EQ(Label(*viewer), "当前3/3 共61条记录");
    EXPECT_EQ(DialogControls::Find<QTreeWidget>(viewer.get(), CDlgSysLog::kList)->topLevelItemCount(), 1);
    Click(*viewer, CDlgSysLog::kPrev);
    EXPECT_EQ(Label(*viewer), "当前2/3 共61条记录");
    auto* edit = DialogControls::Find<QLineEdit>(viewer.get(), CDlgSysLog::kPageEdit);
    // Page 4 is past the last page, 3, so the viewer stays on page 2.
    edit->setText("4");
    Click(*viewer, CDlgSysLog::kGo);
    EXPECT_EQ(Label(*viewer), "当前2/3 共61条记录");
    edit->setText("1");
    Click(*viewer, CDlgSysLog::kGo);
    EXPECT_EQ(Label(*viewer), "当前1/3 共61条记录");
    EXPECT_FALSE(DialogControls::Find<QPushButton>(viewer.get(), CDlgSysLog::kFirst)->isEnabled());
}

// Delete needs the administrator or right 13 and asks first.
TEST_F(DlgSysLogTest, DeleteIsGuardedAndAsksFirst)
{
    auto viewer = Open();
    viewer->ClickNode(1);
    viewer->OnCommand(CDlgSysLog::kDeleteCommand);
    EXPECT_EQ(messages, QStringList{"没有权限"});
    EXPECT_EQ(confirmations, 0);
    EXPECT_TRUE(LogExists());

    // The same command now gets past the rights check and reaches the question, which confirm
    // still answers with No.
    g_CurUser.rights[13] = 1;
    viewer->ClickNode(1);
    viewer->OnCommand(CDlgSysLog::kDeleteCommand);
    EXPECT_EQ(confirmations, 1);
    EXPECT_TRUE(LogExists()) << "No keeps the file";

    confirm = true;
    viewer->ClickNode(1);
    viewer->OnCommand(CDlgSysLog::kDeleteCommand);
    EXPECT_FALSE(LogExists());
    // The day's node leaves the tree along with its file.
    EXPECT_EQ(DialogControls::Find<QTreeWidget>(viewer.get(), CDlgSysLog::kTree)->topLevelItem(0)->childCount(), 0);
}

// A cancelled export writes nothing; one that cannot be written is reported.
TEST_F(DlgSysLogTest, ExportFailureIsReported)
{
    auto viewer = Open();
    viewer->ClickNode(2);
    QString offered;
    viewer->m_askExportPath = [&](const QString& name) {
        offered = name;
        return QString();
    };
    viewer->OnCommand(CDlgSysLog::kExportCommand);
    EXPECT_EQ(offered, "2020_03_25_报警日志");
    EXPECT_TRUE(messages.isEmpty());
    // A folder already holding this name makes opening the file for writing fail.
    QDir().mkpath(folder.File("taken.txt"));
    viewer->m_askExportPath = [&](const QString&) { return folder.File("taken.txt"); };
    viewer->OnCommand(CDlgSysLog::kExportCommand);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("taken.txt"));
}

} // namespace
