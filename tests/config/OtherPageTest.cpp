#include "StoredParams.h"
#include "common/ManualClock.h"
#include "config/DlgSysOther.h"
#include "config/OtherForm.h"
#include "controls/DialogControls.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "support/TempProgramFolder.h"

#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QThread>
#include <gtest/gtest.h>

// The other settings page: whose clocks are set and to what, failures
// counted, invalid times refused, and a program run without a shell.

namespace {

void AddServer(CTermData& group, const char* name)
{
    auto server = std::make_unique<CTermServer>();
    server->m_strName = name;
    group.m_listServers.push_back(std::move(server));
}

// A: sub-group A1 (a1), then servers a, a-closed; B: b, b-refuses.
std::unique_ptr<CRecGroup> Tree()
{
    auto tree = std::make_unique<CRecGroup>();
    auto a = std::make_unique<CTermData>();
    auto a1 = std::make_unique<CTermData>();
    AddServer(*a1, "a1");
    a->m_listGroups.push_back(std::move(a1));
    AddServer(*a, "a");
    AddServer(*a, "a-closed");
    auto b = std::make_unique<CTermData>();
    AddServer(*b, "b");
    AddServer(*b, "b-refuses");
    tree->m_listGroups.push_back(std::move(a));
    tree->m_listGroups.push_back(std::move(b));
    return tree;
}

class OtherPage : public ::testing::Test {
protected:
    OtherPage() : clock(QDateTime(QDate(2021, 6, 6), QTime(8, 0, 0)))
    {
        page.m_showMessage = [this](const QString& text) { messages << text; };
        page.m_connected = [](const CTermServer& server) { return !server.m_strName.endsWith("closed"); };
        page.m_setClock = [this](const CTermServer& server, const QDateTime& time) {
            set << server.m_strName;
            times << time;
            return !server.m_strName.endsWith("refuses");
        };
    }

    CSysParam params;
    std::unique_ptr<CRecGroup> tree = Tree();
    CManualClock clock;
    CDlgSysOther page{params, tree.get(), clock};
    QStringList messages;
    QStringList set;
    QList<QDateTime> times;
};

// Connected servers only, sub-groups first, one message for the whole tree
// naming the servers that refused.
TEST_F(OtherPage, SyncSetsConnectedServersAndCountsFailures)
{
    DialogControls::Find<QDateEdit>(&page, OtherForm::kDatePicker)->setDate(QDate(2021, 3, 7));
    page.OnSyncPickedTime();
    EXPECT_EQ(set, QStringList({"a1", "a", "b", "b-refuses"}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("同步时间完成"));
    EXPECT_TRUE(messages[0].contains("1/4"));
    EXPECT_TRUE(messages[0].contains("b-refuses"));
    EXPECT_EQ(times.front(), QDateTime(QDate(2021, 3, 7), QTime(8, 0, 0)));
}

// "Sync to now" takes the clock at the click, not the time the label shows.
TEST_F(OtherPage, SyncToNowUsesTheClock)
{
    clock.Advance(90500);
    page.OnSyncCurrentTime();
    ASSERT_FALSE(times.isEmpty());
    EXPECT_EQ(times.front(), QDateTime(QDate(2021, 6, 6), QTime(8, 1, 30)));
}

// A date and time that do not exist are refused and nothing is sent.
TEST(OtherForm, InvalidPickedTimesAreRefused)
{
    const struct {
        QDate date;
        QTime time;
        bool valid;
    } cases[] = {
        {QDate(2021, 2, 28), QTime(23, 59, 59), true},
        {QDate(2024, 2, 29), QTime(0, 0, 0), true},
        {QDate(2021, 2, 30), QTime(12, 0, 0), false},
        {QDate(2021, 1, 1), QTime(24, 0, 0), false},
        {QDate(), QTime(12, 0, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OtherForm::PickedTime(c.date, c.time).has_value(), c.valid) << c.date.toString().toStdString();
}

// An empty program path is refused; a command line runs without a shell,
// so its ";" is part of an argument.
TEST_F(OtherPage, ProgramRunsOnlyOnClickWithoutAShell)
{
    QStringList run;
    page.m_run = [&run](const QString& line) {
        run << line;
        return true;
    };
    page.OnRunProgram();
    EXPECT_EQ(messages, QStringList{"请指定文件路径!"});
    EXPECT_TRUE(run.isEmpty());

    TempProgramFolder folder;
    const QString marker = folder.File("a;b");
    ASSERT_TRUE(OtherForm::RunProgram("/usr/bin/touch " + marker));
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(marker) && waited.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_FALSE(QFile::exists(folder.File("a")));
}

// The switches, interval and path read back from sysparam.dat.
TEST(OtherForm, StoredValuesReadBackFromTheFile)
{
    TempProgramFolder folder;
    CSysParam params;
    OtherForm form = OtherForm::Load(params);
    form.syncOnLink = false;
    form.periodic = true;
    form.strHours = "12";
    form.strProgram = "C:\\tools\\x.exe";
    ASSERT_FALSE(form.ApplyTo(params));
    const std::unique_ptr<CSysParam> stored = ReadBack(params);
    const CSysParam& back = *stored;
    EXPECT_EQ(back.TIMESYNCONLINK, 0);
    EXPECT_EQ(back.TIMESYNC, 1);
    EXPECT_EQ(back.TIMESYNCHOURS, 12);
    EXPECT_EQ(back.RUNPROGRAMPATH.Get(), "C:\\tools\\x.exe");
    form.strHours = "-1";
    EXPECT_TRUE(form.ApplyTo(params));
}

} // namespace
