#include "config/DlgSmspduB.h"

#include "alarms/SmspduUser.h"
#include "common/Lang.h"
#include "common/StaticInit.h"
#include "config/CameraSmsForm.h"
#include "controls/DialogControls.h"
#include "model/ModelSerialClasses.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "support/TempProgramFolder.h"

#include <QAbstractButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

namespace Form = CameraSmsForm;

// The process tree "Site" > "Outer" > "Inner" > server "Gate" with cameras
// "Door" and "Yard", and a phone book of two.
class SmsAlarmPage : public ::testing::Test {
protected:
    SmsAlarmPage() {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        tree.m_strName = QStringLiteral("Site");
        CTermData* outer = tree.AddGroup(nullptr, QStringLiteral("Outer"));
        CTermData* inner = tree.AddGroup(outer, QStringLiteral("Inner"));
        auto server = std::make_unique<CTermServer>();
        server->m_nId = tree.m_nNextServerId++;
        server->m_strName = QStringLiteral("Gate");
        server->m_strAddress = QStringLiteral("10.2.0.1");
        server->m_wPort = 3000;
        server->m_nChannels = 2;
        for (const char* name : {"Door", "Yard"}) {
            server->m_listCameras.push_back(std::make_unique<CTermCamera>());
            server->m_listCameras.back()->m_strName = name;
            server->m_listCameras.back()->m_nChannel = int(server->m_listCameras.size()) - 1;
            server->m_listCameras.back()->m_pServer = server.get();
        }
        inner->m_listServers.push_back(std::move(server));
        CRecGroup::SetProcessTree(&tree);
        book.AddUser(1000, "Li", "110");
        book.AddUser(2000, "Wang", "120");
        g_pSmsUsers = &book;
        page = std::make_unique<CDlgSmspduB>();
        page->m_showMessage = [this](const QString& text) { told << text; };
    }
    ~SmsAlarmPage() override {
        page.reset();
        g_pSmsUsers = nullptr;
        CRecGroup::SetProcessTree(nullptr);
    }

    QTreeWidgetItem* Item(const char* text) const {
        return Devices()->findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    QTreeWidget* Devices() const { return DialogControls::Find<QTreeWidget>(page.get(), Form::kDeviceTree); }
    QStringList Ticked() const {
        QStringList ticked;
        for (QTreeWidgetItemIterator it(Devices(), QTreeWidgetItemIterator::Checked); *it; ++it)
            ticked << (*it)->text(0);
        return ticked;
    }
    CTermCamera* Camera(int i) const { return tree.GetFirstServer()->m_listCameras[size_t(i)].get(); }

    TempProgramFolder folder;
    CRecGroup tree;
    CSmspduUser book;
    std::unique_ptr<CDlgSmspduB> page; // after the tree it shows
    QStringList told;
};

} // namespace

// Rule: a tick reaches every descendant; an untick also unticks every
// ticked ancestor and leaves the siblings as they are.
TEST_F(SmsAlarmPage, TicksGoDownUnticksGoUp) {
    Item("Site")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Ticked(), QStringList({"Site", "Outer", "Inner", "Gate", "Door", "Yard"}));
    Item("Door")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Ticked(), QStringList({"Yard"}));
    Item("Gate")->setCheckState(0, Qt::Checked);
    Item("Gate")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Ticked(), QStringList());
}

// Rule: with no camera ticked and none selected both applies tell text 853;
// with a camera ticked the apply reaches only it, also while another is
// the current camera, and the tree is saved.
TEST_F(SmsAlarmPage, AppliesReachTheTickedCamera) {
    page->OnApply();
    page->OnApplyTemplate();
    EXPECT_EQ(told, QStringList(2, GetLangString(Form::kNoCameraText)));

    Devices()->setCurrentItem(Item("Door"));
    ASSERT_EQ(page->CurrentCamera(), Camera(0));
    Item("Yard")->setCheckState(0, Qt::Checked);
    DialogControls::Find<QAbstractButton>(page.get(), Form::kEnableCheck)->setChecked(true);
    told.clear();
    page->OnApply();
    EXPECT_EQ(told, QStringList{GetLangString(Form::kAppliedText)});
    EXPECT_EQ(Camera(1)->m_bSms, 1);
    EXPECT_EQ(Camera(0)->m_bSms, 0);
    CRecGroup saved;
    saved.LoadTree(folder.File(QStringLiteral("servertree282.cfg")));
    ASSERT_TRUE(saved.GetFirstServer());
    EXPECT_EQ(saved.GetFirstServer()->m_listCameras[1]->m_bSms, 1);
}
