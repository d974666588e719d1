#include "ConfigSite.h"
#include "config/DlgCamRecorder.h"
#include "config/DlgCamSelSer.h"
#include "config/DlgCamSetup.h"
#include "config/Soundset.h"
#include "controls/DialogControls.h"
#include "model/TermData.h"
#include "model/TermServer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The camera settings sheet over a saved tree of three servers with one
// camera each: what OK, Cancel and the apply-to-all buttons leave in the
// camera, the other cameras and servertree282.cfg.

namespace {

using DialogControls::Find;

enum Tab { kTimer = 0, kAlarmRec = 1, kDesc = 4, kLocalLink = 5, kSound = 6, kRecorder = 7, kTalk = 8, kMatrix = 9 };

class CameraSheetTest : public ConfigSite {
protected:
    void SetUp() override
    {
        ConfigSite::SetUp();
        OpenSheet();
    }

    // The saved tree, loaded anew, with the sheet on its first camera.
    void OpenSheet()
    {
        sheet.reset();
        cameras.clear();
        messages.clear();
        WriteTree(QStringLiteral("P"), {QStringLiteral("G=S1,S2"), QStringLiteral("H=S3")});
        before = folder.Read(QStringLiteral("servertree282.cfg"));
        tree = std::make_unique<CRecGroup>();
        ASSERT_TRUE(tree->LoadTree());
        tree->WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [this](CTermCamera& camera) {
            cameras.push_back(&camera);
            return false;
        });
        ASSERT_EQ(cameras.size(), 3u);
        sheet = std::make_unique<CDlgCamSetup>(*cameras[0], *tree);
        sheet->m_showMessage = [this](const QString& text) { messages << text; };
    }

    template <typename Widget> Widget* Control(int tab, int control) const
    {
        auto* widget = Find<Widget>(sheet->Page(tab), control);
        EXPECT_NE(widget, nullptr) << tab << "/" << control;
        return widget;
    }
    void Type(int tab, int control, const QString& text) const { Control<QLineEdit>(tab, control)->setText(text); }
    QString Shown(int tab, int control) const { return Control<QLineEdit>(tab, control)->text(); }
    void Click(int tab, int control) const { Control<QAbstractButton>(tab, control)->click(); }
    QByteArray Saved() const { return folder.Read(QStringLiteral("servertree282.cfg")); }

    std::unique_ptr<CRecGroup> tree;
    std::vector<CTermCamera*> cameras;
    std::unique_ptr<CDlgCamSetup> sheet;
    QStringList messages;
    QByteArray before;
};

// The sheet opens on "定时录像" with all twelve pages; OK without a change
// writes the tree back byte for byte.
TEST_F(CameraSheetTest, OkWithoutChangesKeepsTheFileByteExact)
{
    ASSERT_EQ(sheet->Tabs()->count(), CDlgCamSetup::kPages);
    EXPECT_EQ(sheet->Tabs()->currentIndex(), kTimer);
    EXPECT_EQ(sheet->Tabs()->tabText(kSound), QStringLiteral("报警声音"));
    EXPECT_EQ(Shown(kTimer, 4019), QStringLiteral("00"));
    EXPECT_EQ(Control<QComboBox>(kTimer, 4012)->currentText(), QStringLiteral("关闭"));
    QFile::remove(folder.File(QStringLiteral("servertree282.cfg")));
    sheet->accept();
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(Saved(), before);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// Values of several pages reach the camera and the file together on OK.
TEST_F(CameraSheetTest, OkWritesEveryPageIntoTheCameraAndTheFile)
{
    Type(kTimer, 4019, QStringLiteral("8"));
    Type(kTimer, 4033, QStringLiteral("24"));
    Control<QComboBox>(kTimer, 4012)->setCurrentIndex(9);
    Type(kAlarmRec, 1213, QStringLiteral("45"));
    Control<QCheckBox>(kAlarmRec, 1231)->setChecked(true);
    Control<QPlainTextEdit>(kDesc, 1087)->setPlainText(QStringLiteral("北门"));
    Type(kTalk, 1225, QStringLiteral("15"));
    Control<QAbstractButton>(kTalk, 1131)->setChecked(true);
    Type(kMatrix, 1087, QStringLiteral("255"));
    Type(kSound, 1204, QStringLiteral("30"));
    QString description;
    sheet->m_descriptionChanged = [&](const QString& text) { description = text; };
    sheet->accept();
    ASSERT_EQ(sheet->result(), QDialog::Accepted) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(description, QStringLiteral("北门"));

    const std::unique_ptr<CRecGroup> saved = SavedTree();
    const CTermCamera* camera = saved->WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [](CTermCamera&) { return true; });
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->m_timerRec[0].nDayCode, 9);
    EXPECT_EQ(camera->m_timerRec[0].nStartHour, 8);
    EXPECT_EQ(camera->m_timerRec[0].nEndHour, 24);
    EXPECT_EQ(camera->m_nAlarmRecordSecs, 45);
    EXPECT_EQ(camera->m_bInputRecord[0], 1);
    EXPECT_EQ(camera->m_strDescription, QStringLiteral("北门"));
    EXPECT_EQ(camera->m_nTalkOutput, 2);
    EXPECT_EQ(camera->m_nTalkOutputReset, 15);
    EXPECT_EQ(camera->m_nMatrixMonitor, 255);
    EXPECT_EQ(camera->m_soundSched[0][0].byEndMinute, 30);
    EXPECT_EQ(cameras[1]->m_nAlarmRecordSecs, 30);
}

// A refusal on one page shows that page and its message and keeps the
// sheet open; nothing of any page is written until every page passes.
TEST_F(CameraSheetTest, ARefusedPageKeepsTheSheetOpenAndWritesNothing)
{
    const struct {
        const char* name;
        int tab, control;
        const char* text;
        const char* message;
    } cases[] = {
        {"delay 3", kAlarmRec, 1213, "3", "请输入一个介于 5 和 120 之间的整数。"},
        {"address 256", kLocalLink, 1177, "256", "请输入一个介于 0 和 255 之间的整数。"},
        {"sound hour 24", kSound, 1197, "24", "时间格式不符 请重新设置!"},
        {"timer hour 25", kTimer, 4019, "25", "时间格式不符 请重新设置!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSheet();
        Type(kTalk, 1225, QStringLiteral("99"));
        Type(c.tab, c.control, QString::fromUtf8(c.text));
        sheet->accept();
        EXPECT_NE(sheet->result(), QDialog::Accepted);
        EXPECT_EQ(sheet->Tabs()->currentIndex(), c.tab);
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(cameras[0]->m_nTalkOutputReset, 0);
        EXPECT_EQ(Saved(), before);
    }
}

// A corrected schedule is shown corrected; the second OK stores it as
// shown, never inverted.
TEST_F(CameraSheetTest, CorrectedRowsAreStoredOnTheNextOk)
{
    Type(kSound, 1087, QStringLiteral("10"));
    Type(kSound, 1189, QStringLiteral("30"));
    Type(kSound, 1197, QStringLiteral("08"));
    Type(kSound, 1204, QStringLiteral("15"));
    sheet->accept();
    EXPECT_NE(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(Shown(kSound, 1087) + Shown(kSound, 1189), QStringLiteral("0815"));
    sheet->accept();
    ASSERT_EQ(sheet->result(), QDialog::Accepted);
    const SCHEDULE_ENTRY& row = cameras[0]->m_soundSched[0][0];
    EXPECT_EQ(QStringLiteral("%1:%2-%3:%4").arg(row.byStartHour).arg(row.byStartMinute).arg(row.byEndHour).arg(row.byEndMinute),
              QStringLiteral("8:15-8:15"));
}

// Cancel leaves the camera as it was, the lists and outputs edited on the
// linked recording and local linkage pages included.
TEST_F(CameraSheetTest, CancelLeavesTheCameraAsItWas)
{
    auto* recorder = static_cast<CDlgCamRecorder*>(sheet->Page(kRecorder));
    recorder->m_pickCameras = [this](const auto&) { return std::vector<CTermCamera*>{cameras[1], cameras[2]}; };
    recorder->OnAdd();
    EXPECT_EQ(recorder->List()->topLevelItemCount(), 2);
    Control<QCheckBox>(kLocalLink, 1297 + 3)->setChecked(true);
    Control<QComboBox>(kLocalLink, 1296)->setCurrentIndex(2);
    Control<QPlainTextEdit>(kDesc, 1087)->setPlainText(QStringLiteral("x"));
    sheet->reject();
    EXPECT_TRUE(cameras[0]->m_linkRecord[0].empty());
    EXPECT_EQ(cameras[0]->m_outputs[0][3], 0);
    EXPECT_TRUE(cameras[0]->m_strDescription.isEmpty());
    EXPECT_EQ(Saved(), before);
}

// "应用到所有摄像机" copies the page into every camera and saves at once;
// the local linkage copy leaves each camera's address code alone.
TEST_F(CameraSheetTest, ApplyToAllCamerasCopiesAndSavesAtOnce)
{
    cameras[1]->m_nAddressCode = 5;
    Type(kAlarmRec, 1213, QStringLiteral("60"));
    Click(kAlarmRec, 1155);
    Type(kLocalLink, 1177, QStringLiteral("9"));
    Control<QCheckBox>(kLocalLink, 1074)->setChecked(true);
    Click(kLocalLink, 1155);
    EXPECT_EQ(messages.size(), 2);
    const std::unique_ptr<CRecGroup> saved = SavedTree();
    std::vector<int> delays, addresses, motionOutputs;
    saved->WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
        delays.push_back(camera.m_nAlarmRecordSecs);
        addresses.push_back(camera.m_nAddressCode);
        motionOutputs.push_back(camera.m_outputs[CTermCamera::kMotionKind][0]);
        return false;
    });
    EXPECT_EQ(delays, (std::vector<int>{60, 60, 60}));
    EXPECT_EQ(motionOutputs, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(addresses, (std::vector<int>{0, 5, 0}));
}

// A timed recording row past 23 hours is corrected and copied nowhere.
TEST_F(CameraSheetTest, TimerApplyToAllRefusesHour24)
{
    Type(kTimer, 4033, QStringLiteral("24"));
    Click(kTimer, 1155);
    EXPECT_EQ(messages, QStringList{QStringLiteral("时间格式不符 请重新设置!")});
    EXPECT_EQ(Shown(kTimer, 4033), QStringLiteral("00"));
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(cameras[2]->m_timerRec[0].nEndHour, 0);
}

// The sound page's copy to all cameras waits for OK; Cancel drops it.
TEST_F(CameraSheetTest, SoundScheduleForAllCamerasTakesEffectOnOk)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        OpenSheet();
        Control<QComboBox>(kSound, 1182)->setCurrentIndex(3);
        Type(kSound, 1197, QStringLiteral("06"));
        Click(kSound, 1155);
        EXPECT_EQ(cameras[2]->m_soundSched[0][0].byEndHour, 23);
        EXPECT_EQ(Saved(), before);
        if (ok)
            sheet->accept();
        else
            sheet->reject();
        for (const CTermCamera* camera : cameras) {
            EXPECT_EQ(camera->m_soundSched[0][0].byEndHour, ok ? 6 : 23);
            EXPECT_EQ(camera->m_soundSched[0][0].byDayCode, ok ? 3 : SCHEDULE_ENTRY::kEveryDay);
        }
    }
}

// The description takes 500 bytes: 260 Chinese characters are cut to 250.
TEST_F(CameraSheetTest, DescriptionIsCutAt500Bytes)
{
    auto* text = Control<QPlainTextEdit>(kDesc, 1087);
    text->setPlainText(QString(260, QChar(0x6444)));
    EXPECT_EQ(text->toPlainText().size(), 250);
    sheet->accept();
    EXPECT_EQ(cameras[0]->m_strDescription.size(), 250);
}

// "删除" removes the selected row's camera from the kind shown and does
// nothing without a selection; OK stores the lists and the enable flag.
TEST_F(CameraSheetTest, LinkedRecordingListsAreStoredOnOk)
{
    auto* recorder = static_cast<CDlgCamRecorder*>(sheet->Page(kRecorder));
    recorder->m_pickCameras = [this](const auto& held) {
        EXPECT_FALSE(held(*cameras[1]));
        return std::vector<CTermCamera*>{cameras[1], cameras[2]};
    };
    Control<QComboBox>(kRecorder, CDlgCamRecorder::kKindCombo)->setCurrentIndex(CTermCamera::kLossKind);
    recorder->OnAdd();
    recorder->OnRemove();
    EXPECT_EQ(recorder->List()->topLevelItemCount(), 2);
    recorder->List()->setCurrentItem(recorder->List()->topLevelItem(0));
    recorder->OnRemove();
    ASSERT_EQ(recorder->List()->topLevelItemCount(), 1);
    EXPECT_EQ(recorder->List()->topLevelItem(0)->text(2), QStringLiteral("S3"));
    Control<QCheckBox>(kRecorder, CDlgCamRecorder::kEnableCheck)->setChecked(true);
    sheet->accept();
    const std::unique_ptr<CRecGroup> saved = SavedTree();
    const CTermCamera* camera = saved->WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [](CTermCamera&) { return true; });
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->m_bLinkRecord, 1);
    ASSERT_EQ(camera->m_linkRecord[CTermCamera::kLossKind].size(), 1u);
    EXPECT_EQ(camera->m_linkRecord[CTermCamera::kLossKind][0].nServerId, cameras[2]->m_pServer->m_nId);
    EXPECT_TRUE(camera->m_linkRecord[0].empty());
}

// The picker offers the cameras the kind does not hold; ticking a server
// ticks its cameras; an unnamed project gives an empty tree.
TEST_F(CameraSheetTest, PickerOffersCamerasNotYetHeld)
{
    const auto held = [this](const CTermCamera& camera) { return &camera == cameras[1]; };
    CDlgCamSelSer picker(tree.get(), held);
    QTreeWidget* list = picker.Tree();
    QStringList names;
    for (QTreeWidgetItemIterator it(list); *it; ++it)
        names << (*it)->text(0);
    EXPECT_EQ(names, (QStringList{"P", "G", "S1", "", "S2", "H", "S3", ""}));
    QTreeWidgetItem* s3 = list->findItems(QStringLiteral("S3"), Qt::MatchRecursive).value(0);
    ASSERT_NE(s3, nullptr);
    s3->setCheckState(0, Qt::Checked);
    EXPECT_EQ(picker.TickedCameras(), std::vector<CTermCamera*>{cameras[2]});
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(picker.TickedCameras(), (std::vector<CTermCamera*>{cameras[0], cameras[2]}));

    tree->m_strName.clear();
    CDlgCamSelSer empty(tree.get(), held);
    EXPECT_EQ(empty.Tree()->topLevelItemCount(), 0);
}

} // namespace
