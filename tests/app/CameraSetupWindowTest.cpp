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

#include <QApplication>
#include <QCheckBox>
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
};

// Rule: the camera command of a channel's cell opens the sheet on its
// camera; a delay and sharpening set on OK are in servertree282.cfg and
// the open stream is sharpened at once.
TEST_F(CameraSetupWindow, CellCommandOpensTheSheetAndOkSavesAndApplies) {
    const CTermCamera* edited = nullptr;
    int serverId = -1, channel = -1, shownTab = -1;
    QList<QList<int>> sharpen;
    int streamHandle = -2;
    const int result = RunMainWindow(
        [&](CZandrelDlg& dialog) {
            CVideoWnd* cell = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (cell = LinkedCell(dialog)) != nullptr; }));
            g_CurUser.rights[kCameraSetupRight] = 1;
            CSimSite::Instance().CallLog().Clear();
            QTimer::singleShot(0, [&] {
                auto* sheet = qobject_cast<CDlgCamSetup*>(QApplication::activeModalWidget());
                ASSERT_NE(sheet, nullptr);
                shownTab = sheet->Tabs()->currentIndex();
                KeepShots(*sheet);
                DialogControls::Find<QLineEdit>(sheet->Page(1), 1213)->setText(QStringLiteral("45"));
                DialogControls::Find<QCheckBox>(sheet->Page(3), 1326)->setChecked(true);
                DialogControls::Find<QLineEdit>(sheet->Page(3), 1327)->setText(QStringLiteral("5"));
                sheet->accept();
            });
            cell->OnCommand(CCellMenu::kCameraSetup);
            const CVideoChannel* live = cell->Channel();
            edited = g_pRecGroup->WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
                return camera.m_pChannel.get() == live;
            });
            if (edited) {
                serverId = edited->m_pServer->m_nId;
                channel = edited->m_nChannel;
            }
            streamHandle = live->StreamHandle();
            for (const SimCall& call : CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientSetSharpen")))
                if (call.values.value(0) == streamHandle)
                    sharpen << call.values;
        },
        kGiveUpMs, kTimedOut);
    ASSERT_NE(result, kTimedOut);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(shownTab, 0);
    EXPECT_EQ(sharpen, (QList<QList<int>>{{streamHandle, 5}}));

    CRecGroup saved;
    ASSERT_TRUE(saved.LoadTree(folder.File(QStringLiteral("servertree282.cfg"))));
    const CTermCamera* stored = saved.FindCamera(serverId, channel);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_nAlarmRecordSecs, 45);
    EXPECT_EQ(stored->IMAGESHARP, 1);
    EXPECT_EQ(stored->STREN, 5);
}

} // namespace
