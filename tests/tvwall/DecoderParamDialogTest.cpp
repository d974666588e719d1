/*
 * Runs the parameter, loop and loop-file dialogs against simulated decoders. A parameter dialog
 * reads the decoder after Start(), the test changes widgets or calls page methods, and Save()
 * writes the changes back. Results are checked on the status line, in the simulator's stored
 * records and in the system log. The fixture collects notices, texts and questions, so the tests
 * can count them. Connecting and reading go on while events are pumped, so a test must wait for
 * the expected status before it touches the pages.
 */
#include "DecoderSimFixture.h"
#include "SysLogCapture.h"

#include "common/Lang.h"
#include "controls/LangNumbers.h"
#include "common/TextCodec.h"
#include "controls/MyListCtrl.h"
#include "tvwall/DlgDecLoopSet.h"
#include "tvwall/DlgDecoderAlarmSet.h"
#include "tvwall/DlgDecoderUpdateLoop.h"
#include "tvwall/DlgDecordChennelSet.h"
#include "tvwall/DlgDecordSetParam.h"
#include "tvwall/DlgDecorderSeniorParam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Finds a child widget by its control number, searching the whole widget tree below window. T must
// fit the widget's class, since a number on another class is not found. The result is nullptr if
// nothing matches, and the tests use it without a check, so renumbering a control means changing
// the tests too.
template <typename T> T* Control(QWidget& window, int number)
{
    for (T* child : window.findChildren<T*>())
        if (LangNumbers::ControlNumber(child) == number)
            return child;
    return nullptr;
}

// The dialogs run against the simulated decoders; the system log is the
// test's.
class DecoderParamDialogTest : public DecoderSimTest {
protected:
    // The model gets only its address, login and name; everything else the dialogs show has to
    // come from the read.
    DecoderParamDialogTest() : m_log(m_folder.File(QStringLiteral("logs"))) {
        Address(m_decoder, "10.1.0.50");
        m_decoder.m_strName = QStringLiteral("WallA");
    }

    // Pumps events in slices of 10 ms until done() holds, at most 300 times for the default 3000.
    // The time counted is the slices asked for, not the clock. done() is called once more for the
    // result, so it must be repeatable and free of side effects.
    static bool WaitUntil(const std::function<bool()>& done, int ms = 3000) {
        for (int waited = 0; waited < ms && !done(); waited += 10)
            MessageRecorder::Pump(10);
        return done();
    }
    // Status line texts are text 654 followed by the message itself. Building them from the
    // language table keeps the tests independent of the wording.
    static QString Note(unsigned text) { return GetLangString(654) + GetLangString(text); }
    QByteArray LogBytes() const { return m_log.Bytes(); }
    // Status 656 marks the end of the read; before that the pages do not yet hold the decoder's
    // values. ASSERT_TRUE returns from the function it stands in, so a failed wait ends this
    // helper and not the calling test.
    void Open(CDlgDecordSetParam& dialog) {
        dialog.Start();
        ASSERT_TRUE(WaitUntil([&] { return dialog.Status() == Note(656); })) << dialog.Status().toStdString();
    }

    SysLogCapture m_log;
    CTermDecoder m_decoder;
};

// Read, change on every page, save: the decoder stores the new values, a
// second dialog reads them back, and the split change asked once for a
// restart.
TEST_F(DecoderParamDialogTest, ReadChangeSaveReadBack)
{
    // Held for the whole test, because the stored records are checked after the first dialog is
    // gone.
    std::shared_ptr<CSimDecoder> sim = Sim("WallA");
    {
        CDlgDecordSetParam dialog(m_decoder);
        Open(dialog);
        EXPECT_EQ(dialog.ConnectionPhase(), CDlgDecordSetParam::kConnected);
        EXPECT_EQ(dialog.ChannelPage()->Form().nChannelCount, 4);
        EXPECT_EQ(Control<QLineEdit>(*dialog.SeniorPage(), 1057)->text(), QStringLiteral("10.1.0.1"));

        // The argument is a list index, not the split itself: entry 0 is read back below as
        // Split() 1. This change is what makes the save ask for a restart.
        dialog.ChannelPage()->ChooseSplit(0);
        Control<QLineEdit>(*dialog.SeniorPage(), 1057)->setText(QStringLiteral("10.1.0.9"));
        Control<QCheckBox>(*dialog.SeniorPage(), 1042)->setChecked(true);
        Control<QLineEdit>(*dialog.SeniorPage(), 1348)->setText(QStringLiteral("36"));
        dialog.Save();
        EXPECT_EQ(dialog.Status(), Note(726));
        // m_answer is false here, so the restart is declined and the dialog stays connected for
        // the second save.
        EXPECT_EQ(m_questions.size(), 1u);
        dialog.Save(); // nothing new to restart for
        EXPECT_EQ(m_questions.size(), 1u);

        // The alarm page has its own Apply, answered with notice 676. It does not add to the save
        // count, which stays at 2 for the two Save() calls.
        dialog.AlarmPage()->SetOsd(0, QStringLiteral("前门"), QStringLiteral("20"), QStringLiteral("530"));
        dialog.AlarmPage()->SetLinked(4, 1, true);
        dialog.AlarmPage()->Apply();
        EXPECT_EQ(m_notices, std::vector<unsigned>{676});
    }
    EXPECT_EQ(sim->SaveCount(), 2);
    EXPECT_EQ(QByteArray(sim->NetParam().szGateway), "10.1.0.9");
    EXPECT_EQ(int(sim->RestartPlan().bTimedRestart), 1);
    EXPECT_EQ(int(sim->RestartPlan().nIntervalHours), 36);
    EXPECT_TRUE(LogBytes().contains(TextCodec::Encode(GetLangString(726))));

    // A new model knows only address and login, so whatever the second dialog shows was stored by
    // the decoder and not left over in m_decoder.
    CTermDecoder fresh;
    Address(fresh, "10.1.0.50");
    CDlgDecordSetParam again(fresh);
    Open(again);
    EXPECT_EQ(again.ChannelPage()->Form().Split(), 1);
    EXPECT_EQ(Control<QLineEdit>(*again.SeniorPage(), 1348)->text(), QStringLiteral("36"));
    EXPECT_EQ(Control<QLineEdit>(*again.AlarmPage(), 1087)->text(), QStringLiteral("前门"));
    EXPECT_TRUE(Control<QCheckBox>(*again.AlarmPage(), 1068)->isChecked());
}

// "应用" writes the output's display record at once; a refusal shows on
// the status line and leaves the model.
TEST_F(DecoderParamDialogTest, DisplayApplyWritesAtOnce)
{
    CDlgDecordSetParam dialog(m_decoder);
    Open(dialog);
    CDlgDecordChennelSet& page = *dialog.ChannelPage();
    // The entries carry the resolution code as item data. The choice below therefore goes through
    // findData(12) and does not depend on the order of the list.
    QComboBox* resolutions = Control<QComboBox>(page, 1409);
    ASSERT_EQ(resolutions->count(), 2);
    EXPECT_EQ(resolutions->currentText(), QStringLiteral("1024*768"));
    resolutions->setCurrentIndex(resolutions->findData(12));

    Sim("WallA")->FailWrites({QStringLiteral("MarrowelSetDisplayParam")});
    page.ApplyDisplay();
    EXPECT_EQ(dialog.Status(), Note(635));
    // The model keeps the old code 8 although the list already shows the new choice. That choice
    // survives the refusal, so the second ApplyDisplay() sends 12 without choosing again.
    EXPECT_EQ(m_decoder.m_display[0].interfaces[0].byResolution, 8);
    Sim("WallA")->FailWrites({});
    page.ApplyDisplay();
    EXPECT_EQ(dialog.Status(), Note(634));
    EXPECT_EQ(m_decoder.m_display[0].interfaces[0].byResolution, 12);
    DECODER_DISPLAY_PARAM stored{};
    ASSERT_TRUE(Sim("WallA")->DisplayParam(0, stored));
    EXPECT_EQ(stored.interfaces[0].byResolution, 12);
    // The display record reaches the decoder without the store step that Save() runs.
    EXPECT_EQ(Sim("WallA")->SaveCount(), 0);
}

// A refused write shows the first failure and is logged as one; the
// dialog stays open and asks no restart.
TEST_F(DecoderParamDialogTest, FailedWriteShowsItsFailure)
{
    CDlgDecordSetParam dialog(m_decoder);
    Open(dialog);
    dialog.ChannelPage()->ChooseSplit(0);
    Sim("WallA")->FailWrites({QStringLiteral("MarrowelSetRestartPlan")});
    dialog.Save();
    // The number in brackets tells which write was refused; 34 belongs to the restart plan.
    const QString failure = Note(635) + QStringLiteral(" (34)");
    EXPECT_EQ(dialog.Status(), failure);
    // The split was changed, which would normally raise the restart question, but a failed save
    // must not ask it.
    EXPECT_TRUE(m_questions.empty());
    EXPECT_FALSE(LogBytes().contains(TextCodec::Encode(GetLangString(726))));
    EXPECT_TRUE(LogBytes().contains(TextCodec::Encode(GetLangString(635))));

    // A refused field stops the save before anything is written.
    Control<QLineEdit>(*dialog.SeniorPage(), 1055)->setText(QStringLiteral("255.0.255.0"));
    // The count is taken anew because the failed save above may already have stored: a refused
    // write does not keep the others from being tried.
    const int saves = Sim("WallA")->SaveCount();
    dialog.Save();
    EXPECT_EQ(Sim("WallA")->SaveCount(), saves);
    EXPECT_EQ(m_texts, std::vector<QString>{GetLangString(659)});
    // The refused mask goes back to the value read from the decoder.
    EXPECT_EQ(Control<QLineEdit>(*dialog.SeniorPage(), 1055)->text(), QStringLiteral("255.255.255.0"));
}

// A lost connection is tried again and re-read; a failed one is reported
// once and not retried; a reboot disables the pages until the re-read.
TEST_F(DecoderParamDialogTest, ConnectionStates)
{
    CDlgDecordSetParam dialog(m_decoder);
    Open(dialog);
    // The reboot has to be confirmed, so the question is answered with yes from here on.
    m_answer = true;
    dialog.Reboot();
    EXPECT_EQ(dialog.Status(), Note(697));
    EXPECT_FALSE(Control<QLineEdit>(*dialog.SeniorPage(), 1057)->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return dialog.Status() == Note(657); }));
    EXPECT_EQ(dialog.ConnectionPhase(), CDlgDecordSetParam::kWaiting);
    const int saves = Sim("WallA")->SaveCount();
    dialog.Save(); // not connected: nothing
    EXPECT_EQ(Sim("WallA")->SaveCount(), saves);

    // The same decoder with a wrong password, to tell a refused login from a lost connection: this
    // one ends in kFailed, not in kWaiting.
    CTermDecoder wrong;
    Address(wrong, "10.1.0.50");
    wrong.m_strPassword = QStringLiteral("bad");
    CDlgDecordSetParam refused(wrong);
    refused.Start();
    ASSERT_TRUE(WaitUntil([&] { return refused.ConnectionPhase() == CDlgDecordSetParam::kFailed; }));
    // The vector must hold exactly one entry, so a repeated notice would fail here.
    EXPECT_EQ(m_notices, std::vector<unsigned>{653});
    EXPECT_EQ(refused.Status(), Note(653));
    EXPECT_EQ(refused.Handle(), -1);
}

// A firmware upload locks save, page change and close until it ends, times
// out or is given up; its button gives it up.
TEST_F(DecoderParamDialogTest, FirmwareUploadLocksTheDialog)
{
    m_folder.Write(QStringLiteral("new.itm"), QByteArray("firmware"));
    // With -1 the simulated upload never answers, so only the time-out or the operator can end it.
    Sim("WallA")->SetUploadTime(-1);
    CDlgDecordSetParam dialog(m_decoder);
    Open(dialog);
    dialog.show();
    CDlgDecorderSeniorParam& page = *dialog.SeniorPage();
    page.SetFirmwarePath(m_folder.File(QStringLiteral("new.itm")));
    page.Upload().SetTimeoutPolls(3);
    page.UploadFirmware();
    EXPECT_TRUE(dialog.UploadRunning());
    EXPECT_EQ(dialog.Status(), Note(667));
    // While the upload runs, closing is ignored and the dialog stays visible.
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.Tabs()->tabBar()->isEnabled());
    // The polls are made by hand and no events are pumped in between, so exactly three count
    // against the limit of 3. The job then ends as timed out, with result -1.
    for (int i = 0; i < 3; ++i)
        page.PollUpload();
    EXPECT_FALSE(dialog.UploadRunning());
    EXPECT_EQ(dialog.Status(), GetLangString(654) + FormatLangString(671, -1));
    EXPECT_TRUE(Control<QLineEdit>(page, 1057)->isEnabled());

    page.UploadFirmware();
    // The upload button changes its text while a job runs, and the same button then gives the job
    // up.
    EXPECT_EQ(Control<QPushButton>(page, 7)->text(), GetLangString(484));
    Control<QPushButton>(page, 7)->click(); // gives it up
    EXPECT_FALSE(dialog.UploadRunning());
    EXPECT_TRUE(dialog.Tabs()->tabBar()->isEnabled());

    Sim("WallA")->SetUploadTime(20);
    page.UploadFirmware();
    // Nothing polls by hand here; pumping events lets the dialog follow the upload by itself until
    // it ends.
    ASSERT_TRUE(WaitUntil([&] { return !dialog.UploadRunning(); }, 4000));
    EXPECT_EQ(dialog.Status(), Note(670));
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

// The loop dialog replaces the channel's loop with its rows; a refused
// write keeps it open with them; the loop-file dialog reports a bad line.
TEST_F(DecoderParamDialogTest, LoopDialogs)
{
    WallTree tree;
    tree.Tree().m_strName = QStringLiteral("Site"); // a tree without a name is not shown
    MessageRecorder wall;
    auto decoder = std::make_unique<CTermDecoder>();
    Address(*decoder, "10.1.0.50");
    // No parameter read runs in this test, so the channel count is set by hand and the lists are
    // built before Channel(1) is used.
    decoder->m_nChannelCount = 4;
    decoder->RebuildLists();
    decoder->Connect(true, &wall);
    ASSERT_TRUE(wall.WaitFor(1, 2000));
    // The state message goes to the recorder and not to a wall window, so the test passes it on to
    // the model itself.
    decoder->OnConnectState(CTermDecoder::StateFromMessage(wall.Messages().back().wParam));
    CTermDecChan& channel = *decoder->Channel(1);

    CDlgDecLoopSet dialog(channel, &tree.Tree());
    ASSERT_TRUE(dialog.Start());
    // The one row present after Start() is the loop entry the decoder already holds, with a dwell
    // of 10 seconds.
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = dialog.Tree()->topLevelItem(0);
    ASSERT_TRUE(root);
    root->setCheckState(0, Qt::Checked); // ticks everything below
    dialog.AddTicked();
    // The two cameras below the root join the decoder's own row: 1 + 2 = 3.
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 3);
    dialog.SetEditingRow(2);
    dialog.TypeDwell(QStringLiteral("2000"));
    // The dwell is limited while it is typed: 2000 becomes 1800.
    EXPECT_EQ(dialog.InplaceEdit()->text(), QStringLiteral("1800"));
    dialog.FinishDwellEdit();
    EXPECT_EQ(dialog.List()->topLevelItem(2)->text(1), QStringLiteral("1800"));
    // The spin id is kFirstSpinId plus the row, so this is row 1. Its 5 is the lowest dwell, and a
    // step down has no effect.
    dialog.List()->StepRow(CMyListCtrl::kFirstSpinId + 1, -1); // the new row's 5 stays 5
    dialog.List()->StepRow(CMyListCtrl::kFirstSpinId, +1);     // the decoder's 10 becomes 11

    Sim("WallA")->FailWrites({QStringLiteral("MarrowelSetLoopEntry")});
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_notices, std::vector<unsigned>{731});
    // The edited rows must survive the refused write, because the second accept() sends them
    // without any new input.
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 3);
    Sim("WallA")->FailWrites({});
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    DECODER_LOOP_ENTRY entry{};
    // The arguments are channel and row, and the result 3 equals the number of entries in the
    // loop. The rows end as 11, 5 and 1800 seconds.
    EXPECT_EQ(Sim("WallA")->GetLoopEntry(1, 2, entry), 3);
    EXPECT_EQ(int(entry.nDwellSeconds), 1800);
    EXPECT_EQ(Sim("WallA")->GetLoopEntry(1, 0, entry), 3);
    EXPECT_EQ(int(entry.nDwellSeconds), 11);
    EXPECT_EQ(Sim("WallA")->GetLoopEntry(1, 1, entry), 3);
    EXPECT_EQ(int(entry.nDwellSeconds), 5);

    m_folder.Write(QStringLiteral("loop.ini"), "1,a,10.1.0.5,5050,admin,secret,0,10\r\nbad\r\n");
    CDlgDecoderUpdateLoop upload(channel);
    upload.SetPath(m_folder.File(QStringLiteral("loop.ini")));
    upload.StartUpload();
    // The title shows the running upload and returns to the dialog's own once the verdict is in.
    EXPECT_EQ(upload.windowTitle(), GetLangString(678));
    ASSERT_TRUE(WaitUntil([&] { return !m_texts.empty(); }));
    EXPECT_TRUE(m_texts[0].contains(QStringLiteral("出错行号:2"))) << m_texts[0].toStdString();
    EXPECT_EQ(upload.windowTitle(), QStringLiteral("轮巡升级"));
}

} // namespace
