#include "WallFixture.h"

#include "common/Lang.h"
#include "controls/LangMessageBox.h"
#include "common/SysLogWriter.h"
#include "controls/DialogControls.h"
#include "platform/prowdle/Prowdle.h"
#include "platform/sim/SimDecoder.h"
#include "platform/sim/SimSite.h"
#include "tvwall/DecoderAlarmLink.h"
#include "tvwall/DecoderNameSetForm.h"
#include "tvwall/DecoderResearchForm.h"
#include "tvwall/DecoderSearchItem.h"
#include "tvwall/DlgDecordResearch.h"
#include "tvwall/DlgDecoredNameSet.h"
#include "tvwall/DlgDecoredSet.h"

#include "common/SysLogTestSupport.h"
#include "support/DecoderSite.h"
#include "support/EventWait.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

using Research = DecoderResearchForm;
using NameSet = DecoderNameSetForm;

void Type(const QWidget* dialog, int control, const QString& text) {
    auto* edit = DialogControls::Find<QLineEdit>(dialog, control);
    ASSERT_TRUE(edit) << control;
    edit->setText(text);
}

int RowOf(const CDlgDecordResearch& dialog, const char* name) {
    for (int row = 0; row < dialog.RowCount(); ++row) {
        if (QByteArray(dialog.RowItem(row)->szName) == name)
            return row;
    }
    return -1;
}

// The decoder site answering LAN searches; the group and the system log
// are the program's.
class DecoderDialogs : public WallTest {
protected:
    DecoderDialogs() : m_log(m_context) {
        QDir().mkpath(m_folder.File(QStringLiteral("logs")));
        m_log.SetLogFolder(m_folder.File(QStringLiteral("logs")));
        g_pSysLog = &m_log;
        m_folder.Write(QStringLiteral("site.ini"), QByteArray(kDecoderSite));
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        ProwdleInit();
        g_pDecoderGroup = &m_group;
    }
    ~DecoderDialogs() override {
        g_pSysLog = nullptr;
        g_pDecoderGroup = nullptr;
        ProwdleExit();
        CSimSite::Instance().Unload();
    }

    // Opens the result list and waits for both decoders of the site.
    void Search(CDlgDecordResearch& dialog, bool first) {
        first ? dialog.OnSearch() : dialog.OnResearch();
        EXPECT_TRUE(WaitFor([&] { return RowOf(dialog, "WallA") >= 0 && RowOf(dialog, "WallB") >= 0; }, 10000));
    }
    static int Connects() { return int(CSimSite::Instance().CallLog().Calls(QStringLiteral("MarrowelConnect")).size()); }

    QByteArray LogBytes() const {
        QByteArray bytes;
        for (QDirIterator files(m_log.LocalFolder(), {QStringLiteral("*.log")}, QDir::Files); files.hasNext();) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        return bytes;
    }

    TestSysLogContext m_context;
    CSysLogWriter m_log;
    CDeCoderGroup m_group;
    QStringList m_told;
};

} // namespace

// Rule: the search lists only the site's decoders (never its camera
// server), sorted by address; a batch add connects each ticked decoder and
// adds the one that answered with its row's MAC; adding it again is
// refused with text 651.
TEST_F(DecoderDialogs, SearchFindsDecodersAndBatchAddsTheTickedOne) {
    CDlgDecordResearch dialog(m_group);
    dialog.m_showMessage = [this](const QString& text) { m_told << text; };
    dialog.show();
    Search(dialog, true);
    for (int row = 0; row < dialog.RowCount(); ++row)
        EXPECT_NE(QByteArray(dialog.RowItem(row)->szName), "Gate");
    EXPECT_EQ(QByteArray(dialog.RowItem(0)->szAddress), "10.1.0.50");

    auto* list = DialogControls::Find<QTreeWidget>(&dialog, Research::kResultList);
    ASSERT_TRUE(list);
    dialog.OnBatchAdd();
    EXPECT_EQ(m_told, QStringList{GetLangString(Research::kNoSelectionText)});
    list->topLevelItem(RowOf(dialog, "WallA"))->setCheckState(0, Qt::Checked);
    Type(&dialog, Research::kUserEdit, QStringLiteral("admin"));
    Type(&dialog, Research::kPasswordEdit, QStringLiteral("dec"));
    dialog.OnBatchAdd();
    ASSERT_EQ(m_group.m_listDecoders.size(), 1u);
    const CTermDecoder& added = *m_group.m_listDecoders[0];
    EXPECT_EQ(added.m_strName, "WallA");
    EXPECT_EQ(added.m_strMac, "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(added.m_nChannelCount, 4);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    dialog.AddDecoder(dialog.RowItem(RowOf(dialog, "WallA")));
    EXPECT_EQ(m_group.m_listDecoders.size(), 1u);
    EXPECT_EQ(m_told.last(), GetLangString(Research::kNameExistsText));
}

// Rule: answers of a search still running when its dialog closes are
// dropped; a dialog opened afterwards lists only its own search's answers.
TEST_F(DecoderDialogs, AnswersAfterTheDialogClosedAreDropped) {
    {
        CDlgDecordResearch closing(m_group);
        closing.OnSearch();
    }
    CDlgDecordResearch next(m_group);
    WaitFor([] { return false; }, 1500); // the first search's window passes
    EXPECT_EQ(next.RowCount(), 0);
    Search(next, true);
    EXPECT_EQ(next.RowCount(), 2);
}

// Rule: a decoder that does not answer is not added and text 653 is told.
TEST_F(DecoderDialogs, ManualAddOfASilentAddressAddsNothing) {
    CDlgDecordResearch dialog(m_group);
    dialog.m_showMessage = [this](const QString& text) { m_told << text; };
    Type(&dialog, Research::kNameEdit, QStringLiteral("Ghost"));
    Type(&dialog, Research::kAddressEdit, QStringLiteral("10.1.0.99"));
    Type(&dialog, Research::kUserEdit, QStringLiteral("admin"));
    Type(&dialog, Research::kPasswordEdit, QStringLiteral("dec"));
    dialog.accept();
    EXPECT_TRUE(m_group.m_listDecoders.empty());
    EXPECT_EQ(m_told, QStringList{GetLangString(Research::kConnectFailedText)});
}

// Rule: changing a found device's network asks first, is sent by its MAC,
// reported with text 720 and written to the system log; a second search
// shows the device at its new address. A refused question changes nothing.
TEST_F(DecoderDialogs, NetworkByMacAskedLoggedAndSeenByTheNextSearch) {
    CDlgDecordResearch research(m_group);
    research.show();
    Search(research, true);
    DECODER_SEARCH_ITEM* wallB = research.RowItem(RowOf(research, "WallB"));
    QStringList asked;
    for (const bool confirmed : {false, true}) {
        CDlgDecoredNameSet dialog;
        dialog.SetSearchItem(wallB);
        dialog.m_confirm = [&asked, confirmed](const QString& question) {
            asked << question;
            return confirmed;
        };
        QTimer::singleShot(0, &dialog, [&dialog] {
            Type(&dialog, NameSet::kAddressEdit, QStringLiteral("010.001.000.061"));
            Type(&dialog, NameSet::kGatewayEdit, QStringLiteral("10.1.0.1")); // the site gives WallB none
            dialog.accept();
            dialog.reject();
        });
        dialog.DoModal();
        const QList<SimCall> calls = CSimSite::Instance().CallLog().Calls(QStringLiteral("ProwdleSetNetwork"));
        EXPECT_EQ(calls.size(), confirmed ? 1 : 0);
        if (confirmed) {
            EXPECT_EQ(dialog.StatusText(), GetLangString(NameSet::kChangedText));
            EXPECT_EQ(QByteArray(wallB->szAddress), "10.1.0.61");
            EXPECT_EQ(calls[0].data, "10.1.0.61");
            EXPECT_EQ(DialogControls::Find<QLineEdit>(&dialog, NameSet::kAddressEdit)->text(), "10.1.0.61");
            dialog.OnReboot();
            EXPECT_EQ(dialog.StatusText(), GetLangString(NameSet::kRebootedText));
        }
    }
    ASSERT_EQ(asked.size(), 3);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("00-1A-2B-3C-4D-5F")));
    EXPECT_TRUE(asked[2].startsWith(GetLangString(NameSet::kRebootQuestionText)));
    EXPECT_EQ(CSimSite::Instance().CallLog().Calls(QStringLiteral("ProwdleReboot")).size(), 1);
    const QByteArray log = LogBytes();
    EXPECT_EQ(log.count("00-1A-2B-3C-4D-5F 10.1.0.61"), 1);
    EXPECT_EQ(log.count("00-1A-2B-3C-4D-5F"), 2);

    Search(research, false);
    EXPECT_EQ(QByteArray(research.RowItem(RowOf(research, "WallB"))->szAddress), "10.1.0.61");
}

// Rule: in decoder mode a new name alone is taken without a connection; a
// new login is proven by connecting, and the decoder then keeps it with the
// network record the device reports; an address that does not answer tells
// text 653 and changes nothing.
TEST_F(DecoderDialogs, DecoderModeRenamesOrProvesTheNewLogin) {
    auto decoder = std::make_unique<CTermDecoder>();
    decoder->m_strName = QStringLiteral("WallA");
    decoder->m_strAddress = QStringLiteral("10.1.0.50");
    decoder->m_strSubnetMask = QStringLiteral("255.255.255.0");
    decoder->m_strGateway = QStringLiteral("10.1.0.1");
    decoder->m_strUser = QStringLiteral("admin");
    decoder->m_strPassword = QStringLiteral("old");
    decoder->m_nPort = 3000;
    CTermDecoder* wall = m_group.AddDecoder(std::move(decoder));
    struct CASE {
        const char* name;
        const char* address;
        const char* password;
        int result;
        int connects;
    } cases[] = {
        {"Lobby", "10.1.0.50", "old", IDOK, 0},
        {"Lobby", "10.1.0.99", "dec", IDCANCEL, 1},
        {"Hall", "010.001.000.050", "dec", IDOK, 1},
    };
    for (const CASE& c : cases) {
        const int before = Connects();
        CDlgDecoredNameSet dialog;
        dialog.SetDecoder(wall);
        QString status;
        QTimer::singleShot(0, &dialog, [&dialog, &c, &status] {
            Type(&dialog, NameSet::kNameEdit, QString::fromLatin1(c.name));
            Type(&dialog, NameSet::kAddressEdit, QString::fromLatin1(c.address));
            Type(&dialog, NameSet::kPasswordEdit, QString::fromLatin1(c.password));
            dialog.accept();
            if (c.result == IDCANCEL) {
                WaitFor([&dialog] { return !dialog.StatusText().isEmpty() &&
                                           dialog.StatusText() != GetLangString(NameSet::kConnectingText); }, 10000);
                status = dialog.StatusText();
                dialog.reject();
            }
        });
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
        EXPECT_EQ(Connects() - before, c.connects) << c.name;
        if (c.result == IDCANCEL) {
            EXPECT_EQ(status, GetLangString(NameSet::kConnectFailedText));
        }
    }
    EXPECT_EQ(wall->m_strName, "Hall");
    EXPECT_EQ(wall->m_strPassword, "dec");
    EXPECT_EQ(wall->m_strAddress, "10.1.0.50");
    EXPECT_EQ(wall->m_strMac, "00-1A-2B-3C-4D-5E");
}

// Rule: the settings dialog lists each decoder with its outputs; deleting
// a decoder (confirmed) takes it and its alarm-link rules out of the group;
// closing without a save gives IDCANCEL, after a save IDOK with decoder.cfg
// written; Enter never closes it.
TEST_F(DecoderDialogs, SettingsDeletesDecodersAndSavesTheGroup) {
    for (const char* name : {"WallA", "WallB"}) {
        auto decoder = std::make_unique<CTermDecoder>();
        decoder->m_strName = name;
        decoder->m_strMac = QStringLiteral("MAC-") + name;
        decoder->RebuildOutputs(2);
        m_group.AddDecoder(std::move(decoder));
        auto rule = std::make_unique<DECODER_ALARM_LINK>();
        rule->strMac = QStringLiteral("MAC-") + name;
        m_group.m_vecAlarmLinks.push_back(std::move(rule));
    }
    for (const bool save : {false, true}) {
        CDlgDecoredSet dialog(m_group);
        dialog.m_confirm = [](unsigned text) { return text == CDlgDecoredSet::kDeleteDecoderText; };
        QTimer::singleShot(0, &dialog, [&dialog, save] {
            QTreeWidgetItem* root = dialog.Tree()->topLevelItem(0);
            dialog.accept();
            if (save) {
                ASSERT_EQ(root->childCount(), 2);
                EXPECT_EQ(root->child(1)->childCount(), 2);
                dialog.Tree()->setCurrentItem(root->child(0));
                dialog.OnDeleteItem();
                dialog.OnSaveSettings();
            }
            dialog.reject();
        });
        EXPECT_EQ(dialog.DoModal(), save ? IDOK : IDCANCEL);
    }
    ASSERT_EQ(m_group.m_listDecoders.size(), 1u);
    EXPECT_EQ(m_group.m_listDecoders[0]->m_strName, "WallB");
    ASSERT_EQ(m_group.m_vecAlarmLinks.size(), 1u);
    EXPECT_EQ(m_group.m_vecAlarmLinks[0]->strMac, "MAC-WallB");
    CDeCoderGroup saved;
    saved.Load();
    ASSERT_EQ(saved.m_listDecoders.size(), 1u);
    EXPECT_EQ(saved.m_listDecoders[0]->m_strName, "WallB");
}
