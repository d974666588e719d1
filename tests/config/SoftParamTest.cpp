#include "StoredParams.h"
#include "common/IniFile.h"
#include "common/ProgramFolder.h"
#include "config/DlgSysSetup.h"
#include "config/DlgSysSoftParam.h"
#include "config/ISysSetupHost.h"
#include "config/SoftParamForm.h"
#include "config/StartIniFile.h"
#include "controls/DialogControls.h"
#include "model/SysParam.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimeEdit>
#include <gtest/gtest.h>


// The software page and the sheet around it: options into the system
// parameters, schedules into start.ini, refusals and failed saves keep the
// sheet open.

namespace {

CSysParam BuiltInParams()
{
    CSysParam params;
    params.ACTUALNUM = 20;
    params.AUTOCLEANALARMTIME = 0;
    return params;
}

// A missing start.ini reads as both schedules off with every entry 12:00
// unused; hours and minutes that are no time of day are brought into one.
TEST(StartIni, MissingFileAndOddValuesReadAsTimesOfDay)
{
    TempProgramFolder folder;
    const START_INI missing = START_INI::Load(folder.File("start.ini"));
    EXPECT_EQ(missing.start.enable, 0);
    EXPECT_EQ(missing.autorun, 0);
    for (const START_SCHEDULE::ENTRY& entry : missing.stop.entries) {
        EXPECT_EQ(entry.hour, 12);
        EXPECT_EQ(entry.minute, 0);
        EXPECT_FALSE(entry.use);
    }
    folder.Write("start.ini", "[STARATUPTIME]\r\nENABLE=1x\r\nHOUR3=25\r\nMINUTE3=-4\r\nUSE3=7\r\n"
                              "[PROGRAMNAME]\r\nAUTORUN=1\r\n");
    const START_INI odd = START_INI::Load(folder.File("start.ini"));
    EXPECT_EQ(odd.start.enable, 1);
    EXPECT_EQ(odd.start.entries[3].hour, 23);
    EXPECT_EQ(odd.start.entries[3].minute, 0);
    EXPECT_TRUE(odd.start.entries[3].use);
    EXPECT_EQ(odd.autorun, 1);
}

// Saving writes all 25 keys of each schedule and the program keys, keeps
// the keys the main window writes, and reads back as it was written.
TEST(StartIni, SaveWritesEverySchedulesKeysAndKeepsOthers)
{
    TempProgramFolder folder;
    folder.Write("start.ini", "[PROGRAMNAME]\r\nWINDOWNAME=Zandrel\r\n");
    START_INI ini;
    ini.start.enable = 1;
    ini.start.entries[0] = {7, 5, true};
    ini.stop.entries[7] = {23, 59, true};
    ini.autorun = 1;
    ASSERT_TRUE(ini.Save(folder.File("start.ini"), "/opt/q/zandrel", "/opt/q"));

    const CIniFile file(folder.File("start.ini"));
    EXPECT_EQ(file.Keys("STARATUPTIME").size(), 25);
    EXPECT_EQ(file.Keys("STOPTIME").size(), 25);
    EXPECT_EQ(file.GetString("PROGRAMNAME", "WINDOWNAME"), "Zandrel");
    EXPECT_EQ(file.GetString("PROGRAMNAME", "NAME"), "/opt/q/zandrel");
    EXPECT_EQ(file.GetString("PROGRAMNAME", "CURDIRECTORY"), "/opt/q");
    EXPECT_TRUE(folder.Read("start.ini").contains("[STARATUPTIME]\r\nHOUR0=7\r\nMINUTE0=5\r\nUSE0=1\r\nHOUR1=12\r\n"));
    EXPECT_TRUE(folder.Read("start.ini").contains("USE7=0\r\nENABLE=1\r\n[STOPTIME]\r\n"));

    const START_INI back = START_INI::Load(folder.File("start.ini"));
    EXPECT_EQ(back.start.entries[0].hour, 7);
    EXPECT_EQ(back.start.entries[0].minute, 5);
    EXPECT_TRUE(back.stop.entries[7].use);
    EXPECT_EQ(back.stop.entries[7].hour, 23);
    EXPECT_EQ(back.autorun, 1);
}

// Counts must be numbers and not negative; auto-clear needs a positive time.
TEST(SoftParamForm, CheckRefusesBadCountsAndClearTimes)
{
    const struct {
        const char* count;
        bool autoClear;
        const char* clearTime;
        int errorControl; // 0: accepted
        const char* message;
    } cases[] = {
        {"20", false, "0", 0, ""},
        {"0", true, "5", 0, ""},
        {"-1", false, "0", SoftParamForm::kAlarmCountEdit, "报警信息条数有误"},
        {"abc", false, "0", SoftParamForm::kAlarmCountEdit, nullptr},
        {"20", true, "0", SoftParamForm::kAutoClearEdit, "报警清除时间输入错误"},
        {"20", true, "-3", SoftParamForm::kAutoClearEdit, "报警清除时间输入错误"},
        {"20", false, "x", SoftParamForm::kAutoClearEdit, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count) + "/" + c.clearTime);
        CSysParam params = BuiltInParams();
        SoftParamForm form = SoftParamForm::Load(params, START_INI());
        form.strAlarmCount = c.count;
        form.autoClear = c.autoClear;
        form.strAutoClearTime = c.clearTime;
        const std::optional<FIELD_ERROR> error = form.ApplyTo(params);
        if (c.errorControl == 0) {
            EXPECT_FALSE(error);
            EXPECT_EQ(params.AUTOCLEANALARMTIME, QString(c.clearTime).toInt());
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->nControl, c.errorControl);
        if (c.message) {
            EXPECT_EQ(error->strMessage, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(params.ACTUALNUM, 20) << "params unchanged on a refusal";
        EXPECT_EQ(params.AUTOCLEANALARM, 0);
    }
}

// The options read back from sysparam.dat as they were stored.
TEST(SoftParamForm, StoredOptionsReadBackFromTheFile)
{
    TempProgramFolder folder;
    CSysParam params = BuiltInParams();
    SoftParamForm form = SoftParamForm::Load(params, START_INI());
    form.displayMode = 1;
    form.assistScreens = 3;
    form.alarmAction = 2;
    form.exitWay = 1;
    form.zoomSwap = true;
    form.openAlarmWnd = true;
    form.strAlarmCount = "40";
    ASSERT_FALSE(form.ApplyTo(params));
    const std::unique_ptr<CSysParam> stored = ReadBack(params);
    const CSysParam& back = *stored;
    EXPECT_EQ(back.DISPLAYMODE, 1);
    EXPECT_EQ(back.ASSISTSCREENS, 3);
    EXPECT_EQ(back.ALARMTRIGGERACTION, 2);
    EXPECT_EQ(back.SOFTEXITWAY, 1);
    EXPECT_EQ(back.PTZZOOMSWAP, 1);
    EXPECT_EQ(back.OPENALARMWND, 1);
    EXPECT_EQ(back.ACTUALNUM, 40);
}

class RecordingHost : public ISysSetupHost {
public:
    void ApplySettings(const SETUP_CHANGES& changes) override { applied.push_back(changes); }
    std::vector<SETUP_CHANGES> applied;
};

template <typename Widget> Widget* Control(const QWidget* page, int control)
{
    Widget* widget = DialogControls::Find<Widget>(page, control);
    EXPECT_NE(widget, nullptr) << control;
    return widget;
}

class SysSetupSheet : public ::testing::Test {
protected:
    QString ParamsPath() const { return folder.File("sysparam.dat"); }
    CSysParam params = BuiltInParams();
    TempProgramFolder folder;
    RecordingHost host;
    QStringList messages;

    std::unique_ptr<CDlgSysSetup> Open()
    {
        auto sheet = std::make_unique<CDlgSysSetup>(params, &host, nullptr, ParamsPath());
        sheet->m_showMessage = [this](const QString& text) { messages << text; };
        return sheet;
    }
};

// The sheet shows every page; the software page is the first. Enter on a
// page's edit neither closes the sheet nor takes the page away.
TEST_F(SysSetupSheet, EveryPageIsShownAndEnterKeepsThem)
{
    auto sheet = Open();
    QStringList titles;
    for (int i = 0; i < sheet->Tabs()->count(); ++i)
        titles << sheet->Tabs()->tabText(i);
    EXPECT_EQ(titles, QStringList({"软件设置", "常规参数", "录像磁盘", "转发服务", "文件服务", "邮件设置", "本地联动",
                                   "其它设置"}))
        << "the users page needs the process's user list";
    sheet->show();
    QLineEdit* edit = DialogControls::Find<QLineEdit>(sheet->Tabs()->widget(0), SoftParamForm::kAlarmCountEdit);
    edit->setEnabled(true);
    edit->setFocus();
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
    }
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->Tabs()->count(), titles.size());
    EXPECT_TRUE(host.applied.empty());
}

// A time edited in the picker belongs to the day shown when it was edited;
// OK stores the options in sysparam.dat and the schedule in start.ini.
TEST_F(SysSetupSheet, OkStoresOptionsAndTheEditedDaysTimes)
{
    auto sheet = Open();
    QWidget* page = sheet->Tabs()->widget(0);
    Control<QCheckBox>(page, CDlgSysSoftParam::kStartEnable)->setChecked(true);
    Control<QComboBox>(page, CDlgSysSoftParam::kStartDay)->setCurrentIndex(2);
    Control<QCheckBox>(page, CDlgSysSoftParam::kStartUse)->setChecked(true);
    Control<QTimeEdit>(page, CDlgSysSoftParam::kStartTime)->setTime(QTime(6, 30));
    Control<QComboBox>(page, CDlgSysSoftParam::kStartDay)->setCurrentIndex(0);
    EXPECT_EQ(Control<QTimeEdit>(page, CDlgSysSoftParam::kStartTime)->time().hour(), 12);
    EXPECT_FALSE(Control<QTimeEdit>(page, CDlgSysSoftParam::kStartTime)->isEnabled());
    Control<QCheckBox>(page, SoftParamForm::kAutoClearCheck)->setChecked(true);
    Control<QLineEdit>(page, SoftParamForm::kAutoClearEdit)->setText("5");
    Control<QComboBox>(page, CDlgSysSoftParam::kDisplayMode)->setCurrentIndex(1);

    sheet->accept();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_TRUE(host.applied[0].diskTable);

    CSysParam stored;
    stored.Load(ParamsPath());
    EXPECT_EQ(stored.AUTOCLEANALARM, 1);
    EXPECT_EQ(stored.AUTOCLEANALARMTIME, 5);
    EXPECT_EQ(stored.DISPLAYMODE, 1);
    const START_INI start = START_INI::Load(CProgramFolder::File("start.ini"));
    EXPECT_EQ(start.start.enable, 1);
    EXPECT_EQ(start.start.entries[2].hour, 6);
    EXPECT_EQ(start.start.entries[2].minute, 30);
    EXPECT_TRUE(start.start.entries[2].use);
    EXPECT_FALSE(start.start.entries[0].use);
}

// Cancel stores nothing anywhere.
TEST_F(SysSetupSheet, CancelStoresNothing)
{
    auto sheet = Open();
    QWidget* page = sheet->Tabs()->widget(0);
    Control<QCheckBox>(page, CDlgSysSoftParam::kStartEnable)->setChecked(true);
    Control<QComboBox>(page, CDlgSysSoftParam::kDisplayMode)->setCurrentIndex(1);
    sheet->reject();
    EXPECT_EQ(params.DISPLAYMODE, 0);
    EXPECT_FALSE(QFile::exists(ParamsPath()));
    EXPECT_FALSE(folder.Exists("start.ini"));
    EXPECT_TRUE(host.applied.empty());
}

// A refused value keeps the sheet open and writes nothing.
TEST_F(SysSetupSheet, RefusalKeepsTheSheetOpenAndWritesNothing)
{
    auto sheet = Open();
    QWidget* page = sheet->Tabs()->widget(0);
    Control<QCheckBox>(page, SoftParamForm::kAutoClearCheck)->setChecked(true);
    Control<QLineEdit>(page, SoftParamForm::kAutoClearEdit)->setText("0");
    sheet->accept();
    EXPECT_EQ(messages, QStringList{"报警清除时间输入错误"});
    EXPECT_NE(sheet->result(), QDialog::Accepted);
    EXPECT_TRUE(host.applied.empty());
    EXPECT_FALSE(QFile::exists(ParamsPath()));
    EXPECT_EQ(params.AUTOCLEANALARM, 0);
}

// A file that cannot be replaced (a folder stands in its place, which even
// root cannot write over) is reported and never taken for success.
TEST_F(SysSetupSheet, FailedSaveIsReportedAndTheSheetStaysOpen)
{
    ASSERT_TRUE(QDir().mkpath(ParamsPath()));
    auto sheet = Open();
    sheet->accept();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("sysparam.dat"));
    EXPECT_FALSE(messages[0].contains("start.ini"));
    EXPECT_NE(sheet->result(), QDialog::Accepted);
}

} // namespace
