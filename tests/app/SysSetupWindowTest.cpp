#include "WindowFixture.h"
#include "app/services/LocalSockets.h"
#include "app/mainwindow/MainWindowCommands.h"
#include "app/startup/QuietExitListener.h"
#include "app/commands/ToolButtonIds.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "common/CurrentUser.h"
#include "common/SysLogWriter.h"
#include "config/DlgSysLog.h"
#include "config/DlgSysSetup.h"
#include "config/DlgSysSoftParam.h"
#include "controls/DialogControls.h"
#include "model/SysParam.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>

// The system setup and the system log in the running program, opened by
// their menu command and toolbar button.

namespace {

constexpr int kGiveUpMs = 30000;
constexpr int kTimedOut = 99;

// With QV_SHOT_DIR set, the window is kept there as a picture for people.
void KeepShot(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("QV_SHOT_DIR");
    if (!folder.isEmpty())
        window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class SysSetupWindow : public WindowFixture {
protected:
    void SetUp() override {
        PrepareDemoFolder();
    }

    // Runs the main window; once it is up, runs command, then answers every
    // modal window with answer until it returns true, then ends the program.
    int Run(const std::function<void(CZandrelDlg&)>& command, const std::function<bool(QWidget*)>& answer) {
        CZandrelDlg dialog(nullptr);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != &dialog && answer(modal)) {
                poll.stop();
                QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
            }
        });
        QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&] {
            poll.start(20);
            QTimer::singleShot(0, &dialog, [&] { command(dialog); });
        });
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.done(kTimedOut); });
        dialog.OnInitDialog();
        return dialog.exec();
    }
};

// Menu 32779 opens the sheet with all nine pages; OK writes the changed
// option to sysparam.dat at once and the running program keeps it.
TEST_F(SysSetupWindow, MenuOpensTheSheetAndOkStoresItsValues) {
    int storedMode = -1;
    int liveMode = -1;
    int pages = 0;
    qsizetype diskRecords = 0;
    const int result = Run([](CZandrelDlg& dialog) { dialog.Commands()->OnCommand(32779); },
                           [&](QWidget* modal) {
                               auto* sheet = qobject_cast<CDlgSysSetup*>(modal);
                               if (!sheet)
                                   return false;
                               pages = sheet->Tabs()->count();
                               for (int i = 0; i < pages; ++i) {
                                   sheet->Tabs()->setCurrentIndex(i);
                                   KeepShot(*sheet, QStringLiteral("setup-%1").arg(i));
                               }
                               DialogControls::Find<QComboBox>(sheet, CDlgSysSoftParam::kDisplayMode)->setCurrentIndex(1);
                               sheet->accept();
                               CSysParam stored;
                               stored.Load(folder.File("sysparam.dat"));
                               storedMode = stored.DISPLAYMODE;
                               diskRecords = folder.Read("sysrecord.dat").size() / 276;
                               liveMode = g_pSysParam->DISPLAYMODE;
                               return true;
                           });
    EXPECT_NE(result, kTimedOut);
    EXPECT_EQ(pages, 9);
    EXPECT_GE(diskRecords, 1) << "the ticked drive is written to sysrecord.dat";
    EXPECT_EQ(storedMode, 1);
    EXPECT_EQ(liveMode, 1);
}

// Without right 13 the command only says "没有权限".
TEST_F(SysSetupWindow, SheetNeedsTheSystemParameterRight) {
    bool sheetShown = false;
    QStringList messages;
    const int result = Run(
        [&](CZandrelDlg& dialog) {
            g_CurUser.rights[13] = 0;
            dialog.Commands()->OnCommand(32779);
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                sheetShown = sheetShown || qobject_cast<CDlgSysSetup*>(widget);
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                    messages << box->text();
            }
            QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
        },
        [](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->close();
            return false;
        });
    EXPECT_NE(result, kTimedOut);
    EXPECT_FALSE(sheetShown);
    EXPECT_TRUE(messages.contains("没有权限")) << messages.join('|').toStdString();
}

// Toolbar button 400 opens the log viewer on the program's own log: the
// start-up has written today's file, whose operation records have no node
// but whose date is in the tree.
TEST_F(SysSetupWindow, ButtonOpensTheLogViewerOnTheProgramsLog) {
    QStringList dates;
    const int result = Run(
        [](CZandrelDlg& dialog) {
            g_pSysLog->WriteLog(SYSLOG_ALARM, QStringLiteral("门口"), 0, QStringLiteral("报警"));
            dialog.Commands()->OnToolButton(ToolButton::kSysLog, ToolButton::kReleased, 0);
        },
        [&](QWidget* modal) {
            auto* viewer = qobject_cast<CDlgSysLog*>(modal);
            if (!viewer)
                return false;
            for (const SYSLOG_NODE& node : viewer->View().Nodes())
                if (node.kind == SYSLOG_NODE::Kind::Date)
                    dates << node.text;
            viewer->ClickNode(2);
            KeepShot(*viewer, QStringLiteral("syslog"));
            viewer->reject();
            return true;
        });
    EXPECT_NE(result, kTimedOut);
    EXPECT_EQ(dates, QStringList{QDate::currentDate().toString("yyyy_MM_dd")});
}

} // namespace
