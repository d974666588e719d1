#include "WindowFixture.h"
#include "WindowQueries.h"

#include "app/mainwindow/ZandrelDlg.h"
#include "common/CurrentUser.h"
#include "config/DlgCamSetup.h"
#include "controls/DialogControls.h"
#include "model/RecGroup.h"
#include "platform/sim/SimSite.h"
#include "support/EventWait.h"
#include "video/BackVideo.h"
#include "video/CellMenu.h"
#include "video/VideoChannel.h"
#include "video/VideoWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

// The camera settings sheet in the running program: opened by a cell's
// camera command, its OK reaches the saved tree and the live channel.

namespace {

constexpr int kGiveUpMs = 30000;
constexpr int kTimedOut = 99;
constexpr int kCameraSetupRight = 11;

// With QV_SHOT_DIR set, every page of the sheet is kept there as a picture.
void KeepShots(CDlgCamSetup& sheet) {
    const QString folder = qEnvironmentVariable("QV_SHOT_DIR");
    if (folder.isEmpty())
        return;
    for (int tab = 0; tab < sheet.Tabs()->count(); ++tab) {
        sheet.Tabs()->setCurrentIndex(tab);
        sheet.grab().save(QStringLiteral("%1/camera-sheet-%2.png").arg(folder).arg(tab, 2, 10, QLatin1Char('0')));
    }
    sheet.Tabs()->setCurrentIndex(0);
}

CVideoWnd* LinkedCell(CZandrelDlg& dialog) {
    for (int i = 0; i < CBackVideo::kMaxCells; ++i) {
        CVideoWnd* cell = dialog.VideoArea()->Cell(i);
        if (cell && cell->Channel() && cell->Channel()->LinkState() == 1)
            return cell;
    }
    return nullptr;
}

class CameraSetupWindow : public WindowFixture {
protected:
    void SetUp() override { PrepareDemoFolder(); }

    // Runs the main window, gives the camera-settings right and runs the
    // camera command of a linked channel's cell, handing the sheet to
    // handle (which closes it); then the camera's server id and channel.
    void RunSheet(const std::function<void(CDlgCamSetup&)>& handle, const std::function<void(CVideoWnd&)>& after = {}) {
        const int result = RunMainWindow(
            [&](CZandrelDlg& dialog) {
                CVideoWnd* cell = nullptr;
                ASSERT_TRUE(WaitFor([&] { return (cell = LinkedCell(dialog)) != nullptr; }));
                g_CurUser.rights[kCameraSetupRight] = 1;
                CSimSite::Instance().CallLog().Clear();
                QTimer::singleShot(0, [&] {
                    auto* sheet = qobject_cast<CDlgCamSetup*>(QApplication::activeModalWidget());
                    ASSERT_NE(sheet, nullptr);
                    handle(*sheet);
                });
                cell->OnCommand(CCellMenu::kCameraSetup);
                const CVideoChannel* live = cell->Channel();
                const CTermCamera* edited = g_pRecGroup->WalkCameras(
                    CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) { return camera.m_pChannel.get() == live; });
                ASSERT_NE(edited, nullptr);
                serverId = edited->m_pServer->m_nId;
                channel = edited->m_nChannel;
                if (after)
                    after(*cell);
            },
            kGiveUpMs, kTimedOut);
        ASSERT_NE(result, kTimedOut);
    }

    // The edited camera as servertree282.cfg holds it now.
    std::unique_ptr<CRecGroup> SavedTree() const {
        auto saved = std::make_unique<CRecGroup>();
        saved->LoadTree(folder.File(QStringLiteral("servertree282.cfg")));
        return saved;
    }

    int serverId = -1;
    int channel = -1;
};

// Rule: the camera command of a channel's cell opens the sheet on its
// camera; a delay and sharpening set on OK are in servertree282.cfg and
// the open stream is sharpened at once.
TEST_F(CameraSetupWindow, CellCommandOpensTheSheetAndOkSavesAndApplies) {
    int shownTab = -1;
    QList<QList<int>> sharpen;
    int streamHandle = -2;
    RunSheet(
        [&](CDlgCamSetup& sheet) {
            shownTab = sheet.Tabs()->currentIndex();
            KeepShots(sheet);
            DialogControls::Find<QLineEdit>(sheet.Page(1), 1213)->setText(QStringLiteral("45"));
            DialogControls::Find<QCheckBox>(sheet.Page(3), 1326)->setChecked(true);
            DialogControls::Find<QLineEdit>(sheet.Page(3), 1327)->setText(QStringLiteral("5"));
            sheet.accept();
        },
        [&](CVideoWnd& cell) {
            streamHandle = cell.Channel()->StreamHandle();
            for (const SimCall& call : CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientSetSharpen")))
                if (call.values.value(0) == streamHandle)
                    sharpen << call.values;
        });
    EXPECT_EQ(shownTab, 0);
    EXPECT_EQ(sharpen, (QList<QList<int>>{{streamHandle, 5}}));
    const std::unique_ptr<CRecGroup> saved = SavedTree();
    const CTermCamera* stored = saved->FindCamera(serverId, channel);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_nAlarmRecordSecs, 45);
    EXPECT_EQ(stored->IMAGESHARP, 1);
    EXPECT_EQ(stored->STREN, 5);
}

// Rule: "升级" on the matrix page loads the control file into the live
// channel, shows its name and saves the tree at once, so that Cancel of
// the sheet keeps it; nothing else of the sheet is saved.
TEST_F(CameraSetupWindow, MatrixUpgradeLoadsTheFileAndSavesAtOnce) {
    folder.Write(QStringLiteral("gate.ptz"), "[PROTOCOL]\r\nName=GateMatrix\r\ndelay=0\r\n[COMMANDS]\r\n37=B0 {A}\r\n");
    const QString path = folder.File(QStringLiteral("gate.ptz"));
    QStringList messages;
    QString shownName;
    RunSheet([&](CDlgCamSetup& sheet) {
        sheet.m_showMessage = [&](const QString& text) { messages << text; };
        DialogControls::Find<QLineEdit>(sheet.Page(1), 1213)->setText(QStringLiteral("45"));
        DialogControls::Find<QLineEdit>(sheet.Page(9), 1018)->setText(path);
        DialogControls::Find<QAbstractButton>(sheet.Page(9), 1174)->click();
        shownName = DialogControls::Find<QLineEdit>(sheet.Page(9), 1089)->text();
        sheet.reject();
    });
    EXPECT_EQ(messages, QStringList{QStringLiteral("升级矩阵控制文件成功")});
    EXPECT_EQ(shownName, QStringLiteral("GateMatrix"));
    const std::unique_ptr<CRecGroup> saved = SavedTree();
    const CTermCamera* stored = saved->FindCamera(serverId, channel);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_strProtocolFile, path);
    EXPECT_EQ(stored->m_nAlarmRecordSecs, 30);
}

// Rule: a timed recording row set on OK is followed by the running channel
// at its next schedule check (every ten seconds): it starts recording
// without a restart.
TEST_F(CameraSetupWindow, ScheduleRowStartsRecordingWithoutRestart) {
    constexpr int kLocalRecordRight = 9;
    int before = -1, after = -1;
    RunSheet(
        [&](CDlgCamSetup& sheet) {
            g_CurUser.rights[kLocalRecordRight] = 1;
            DialogControls::Find<QComboBox>(sheet.Page(0), 4012)->setCurrentIndex(9);
            DialogControls::Find<QLineEdit>(sheet.Page(0), 4033)->setText(QStringLiteral("24"));
            sheet.accept();
        },
        [&](CVideoWnd& cell) {
            before = cell.Channel()->RecordReasons();
            WaitFor([&] { return cell.Channel()->RecordReasons() != 0; }, 15000);
            after = cell.Channel()->RecordReasons();
        });
    EXPECT_EQ(before, 0);
    EXPECT_NE(after, 0);
}

} // namespace
