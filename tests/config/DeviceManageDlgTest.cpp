#include "ConfigSite.h"
#include "config/DeviceManageDlg.h"
#include "config/DlgServerDesc.h"
#include "controls/DialogControls.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "support/EventWait.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

// The device management and add-server windows over their forms: what the
// list shows, what the buttons change, and what is on disk when they end.

namespace {

using DialogControls::Find;

class DeviceManageDlgTest : public ConfigSite {
protected:
    void SetUp() override
    {
        ConfigSite::SetUp();
        CRecGroup tree;
        tree.m_strName = QStringLiteral("P");
        CTermData* group = tree.AddGroup(nullptr, QStringLiteral("G"));
        for (const char* name : {"S1", "S2", "S3", "S4", "S5"}) {
            auto server = std::make_unique<CTermServer>();
            server->m_nId = tree.m_nNextServerId++;
            server->m_strName = QString::fromLatin1(name);
            server->m_strAddress = QStringLiteral("10.3.0.1");
            server->m_wPort = 3000;
            group->m_listServers.push_back(std::move(server));
        }
        ASSERT_TRUE(tree.Save());
        before = folder.Read(QStringLiteral("servertree282.cfg"));
    }

    static QStringList Column(const QTableWidget& list, int column)
    {
        QStringList texts;
        for (int row = 0; row < list.rowCount(); ++row)
            texts << list.item(row, column)->text();
        return texts;
    }

    QByteArray before;
};

// Rows 1 and 3 checked and deleted: three rows numbered 1-3 remain, and
// only the end of the dialog writes the file, however it is closed (the
// deletes were made); a dialog without changes writes nothing.
TEST_F(DeviceManageDlgTest, CheckedRowsAreDeletedAndSavedAtTheEnd)
{
    const struct {
        const char* label;
        bool deleteRows;
        int result;
        bool changed;
    } cases[] = {
        {"delete then OK", true, QDialog::Accepted, true},
        {"delete then Cancel", true, QDialog::Rejected, true},
        {"nothing then OK", false, QDialog::Accepted, false},
        {"nothing then Cancel", false, QDialog::Rejected, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        folder.Write(QStringLiteral("servertree282.cfg"), before);
        CDeviceManageDlg dialog({}, nullptr);
        auto* list = Find<QTableWidget>(&dialog, CDeviceManageDlg::kList);
        ASSERT_EQ(list->rowCount(), 5);
        if (c.deleteRows) {
            list->item(0, CDeviceManageDlg::kNumber)->setCheckState(Qt::Checked);
            list->item(2, CDeviceManageDlg::kNumber)->setCheckState(Qt::Checked);
            Find<QPushButton>(&dialog, CDeviceManageDlg::kDelete)->click();
            EXPECT_EQ(Column(*list, CDeviceManageDlg::kName), QStringList({"S2", "S4", "S5"}));
            EXPECT_EQ(Column(*list, CDeviceManageDlg::kNumber), QStringList({"1", "2", "3"}));
            EXPECT_EQ(folder.Read(QStringLiteral("servertree282.cfg")), before);
        }
        dialog.done(c.result);
        EXPECT_EQ(dialog.Changed(), c.changed);
        EXPECT_EQ(folder.Read(QStringLiteral("servertree282.cfg")) != before, c.changed);
    }
}

// An add or edit whose dialog is cancelled changes nothing: the dialog
// ends without writing the file.
TEST_F(DeviceManageDlgTest, CancelledServerDialogLeavesTheFile)
{
    CDeviceManageDlg dialog({}, nullptr);
    int runs = 0;
    dialog.m_runServerDesc = [&](ServerDescForm& desc) {
        ++runs;
        desc.strName = QStringLiteral("typed but cancelled");
        return false;
    };
    dialog.OnManualAdd();
    dialog.OnRowEdit(2);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Column(*Find<QTableWidget>(&dialog, CDeviceManageDlg::kList), CDeviceManageDlg::kName),
              QStringList({"S1", "S2", "S3", "S4", "S5"}));
    dialog.done(QDialog::Accepted);
    EXPECT_FALSE(dialog.Changed());
    EXPECT_EQ(folder.Read(QStringLiteral("servertree282.cfg")), before);
}

// A row's own delete button removes that row; its set-up button hands the
// row's server to the remote settings.
TEST_F(DeviceManageDlgTest, RowButtonsActOnTheirRow)
{
    CDeviceManageDlg dialog({}, nullptr);
    QStringList setUp;
    dialog.m_remoteSetup = [&](CTermServer& server) { setUp << server.m_strName; };
    auto* list = Find<QTableWidget>(&dialog, CDeviceManageDlg::kList);
    const auto rowButton = [&](int row, int control) {
        for (QPushButton* button : list->cellWidget(row, CDeviceManageDlg::kActions)->findChildren<QPushButton*>())
            if (LangNumbers::ControlNumber(button) == control)
                return button;
        return static_cast<QPushButton*>(nullptr);
    };
    rowButton(1, CDeviceManageDlg::kRowDelete)->click();
    rowButton(3, CDeviceManageDlg::kRowSetup)->click();
    EXPECT_EQ(Column(*list, CDeviceManageDlg::kName), QStringList({"S1", "S3", "S4", "S5"}));
    EXPECT_EQ(setUp, QStringList({"S5"}));
}

// A save that fails is reported and the opener is told nothing changed, so
// the live model is not reloaded from the old file.
TEST_F(DeviceManageDlgTest, FailedSaveIsReportedAndNotAChange)
{
    QStringList messages;
    CDeviceManageDlg dialog({}, nullptr);
    dialog.m_showMessage = [&](const QString& text) { messages << text; };
    dialog.OnRowDelete(0);
    QFile::remove(folder.File(QStringLiteral("servertree282.cfg")));
    folder.Write(QStringLiteral("servertree282.cfg/keep"), "x");
    dialog.done(QDialog::Accepted);
    EXPECT_FALSE(dialog.Changed());
    EXPECT_EQ(messages.size(), 1);
}

// A damaged file is named in a message when the window comes up.
TEST_F(DeviceManageDlgTest, DamagedFileIsReported)
{
    folder.Write(QStringLiteral("servertree282.cfg"), before.left(before.size() - 2));
    QStringList messages;
    CDeviceManageDlg dialog({}, nullptr);
    dialog.m_showMessage = [&](const QString& text) { messages << text; };
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return !messages.isEmpty(); }, 2000));
    EXPECT_TRUE(messages.front().contains(folder.File(QStringLiteral("servertree282.cfg.bad"))));
    EXPECT_EQ(Find<QTableWidget>(&dialog, CDeviceManageDlg::kList)->rowCount(), 0);
}

// The add-server window masks the password and keeps the dialog open on a
// failed check, with the field's text selected.
TEST_F(DeviceManageDlgTest, ServerDescWindowMasksAndRefuses)
{
    CRecGroup tree;
    CDlgServerDesc dialog(ServerDescForm::ForAdd(tree));
    QStringList messages;
    dialog.m_showMessage = [&](const QString& text) { messages << text; };
    auto* password = Find<QLineEdit>(&dialog, ServerDescForm::kPasswordEdit);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    Find<QLineEdit>(&dialog, ServerDescForm::kNameEdit)->setText(QStringLiteral("a*b"));
    dialog.show();
    Find<QPushButton>(&dialog, CDlgServerDesc::kOk)->click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Find<QLineEdit>(&dialog, ServerDescForm::kNameEdit)->selectedText(), "a*b");
}

} // namespace
