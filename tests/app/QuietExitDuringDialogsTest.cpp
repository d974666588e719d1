#include "WindowFixture.h"
#include "WindowQueries.h"
#include "app/startup/DlgIniLogIn.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "common/IniFile.h"
#include "controls/LangMessageBox.h"
#include "controls/Skin.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// A quiet-exit request that arrives while one of the program's dialogs runs
// its own loop: the dialog ends as if cancelled, the code that waited on it
// goes on, and only then does the program end in order.

namespace {

constexpr int kGiveUpMs = 60000;
constexpr int kTimedOut = 99;

class QuietExitDuringDialogs : public WindowFixture {
protected:
    void SetUp() override { PrepareDemoFolder(); }

    QString ExitCode() const {
        return CIniFile(folder.File("exit.ini")).GetString(QStringLiteral("EXIT"), QStringLiteral("EXITCODE"));
    }
};

TEST_F(QuietExitDuringDialogs, TheDialogIsCancelledAndTheProgramEndsInOrder) {
    struct Case {
        const char* dialog;
        std::function<int(CZandrelDlg&)> run; // runs the dialog to its end; its result
        int cancelled;                        // the result a cancel gives
    };
    const Case cases[] = {
        {"a question box", [](CZandrelDlg&) { return LangMessageBox(319, MB_YESNO | MB_ICONQUESTION); }, IDCANCEL},
        {"the exit confirmation",
         [](CZandrelDlg& window) { return CDlgIniLogIn(CDlgIniLogIn::kModeConfirm, &window).exec(); },
         QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        int result = -1;
        bool windowAliveAfterDialog = false;
        const int ended = RunMainWindow(
            [&](CZandrelDlg& window) {
                QTimer::singleShot(300, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
                result = c.run(window);
                windowAliveAfterDialog = g_pRecGroup != nullptr;
            },
            kGiveUpMs, kTimedOut);
        EXPECT_EQ(ended, QDialog::Rejected);
        EXPECT_EQ(result, c.cancelled);
        EXPECT_TRUE(windowAliveAfterDialog) << "the model is released only after the dialog's caller went on";
        EXPECT_EQ(ExitCode(), "1");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
