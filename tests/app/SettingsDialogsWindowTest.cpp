/*
 * Drives the SMS and TV wall settings dialogs from the toolbar popup of a running main window and
 * checks what they save and what the program does next. Run() shows the window, executes the test
 * body once the start-up is done and then requests the quiet exit. Popup and dialogs block their
 * caller in event loops of their own, so the timers that operate them are set up before the call
 * that opens them. The bodies fill locals of the test, which are compared after the window has
 * closed.
 */
#include "TvWallSwitch.h"
#include "WindowFixture.h"

#include "alarms/SmspduUser.h"
#include "app/commands/ToolButtonIds.h"
#include "app/mainwindow/MainWindowCommands.h"
#include "app/startup/QuietExitListener.h"
#include "app/startup/ZandrelApp.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "app/services/LocalSockets.h"
#include "app/tree/LinkedChannel.h"
#include "common/Lang.h"
#include "controls/LangNumbers.h"
#include "config/DlgSmspdu.h"
#include "config/DlgSmspduA.h"
#include "config/DlgSmspduB.h"
#include "config/SmsSettingsForm.h"
#include "config/CameraSmsForm.h"
#include "controls/DialogControls.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "support/EventWait.h"
#include "support/ExpectedSmsPdu.h"
#include "support/GsmModemSim.h"
#include "support/PtyPair.h"
#include "support/DecoderSite.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/DlgTVwall.h"
#include "tvwall/TermDecVOut.h"
#include "tvwall/TermDecoder.h"
#include "tvwall/DecoderResearchForm.h"
#include "tvwall/DecoderSearchItem.h"
#include "tvwall/DlgDecordResearch.h"
#include "tvwall/DlgDecoredNameSet.h"
#include "tvwall/DlgDecoredSet.h"
#include "tvwall/DecoderNameSetForm.h"
#include "tvwall/TermDecVOut.h"
#include "tvwall/TermDecoder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

constexpr int kGiveUpMs = 90000;
constexpr int kTimedOut = 99;
constexpr int kFirstModemPort = 4;  // COM4 (the other devices' defaults are elsewhere)
constexpr int kSecondModemPort = 5; // COM5
constexpr int kModemStartCommands = 2; // what the sender says to a modem when it starts
constexpr int kSendCommands = 4;       // and for each text
const QByteArray kCentre = "8611122233300";

const QByteArray kSite = "[Site]\r\nLinkTime=0\r\n"
                         "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nChannels=1\r\n";

// Reports a missing control by its number and still returns the null pointer, because gtest's
// ASSERT macros need a function returning void. Click tests the result for that reason.
template <typename Widget = QWidget> Widget* Control(const QWidget* page, int control) {
    Widget* widget = DialogControls::Find<Widget>(page, control);
    EXPECT_TRUE(widget) << control;
    return widget;
}

void Click(const QWidget* page, int control) {
    if (auto* button = Control<QAbstractButton>(page, control))
        button->click();
}

// Keeps events running meanwhile, which a sleep would not. It suits a step where nothing is
// expected to happen, so that there is no condition to wait for.
void Pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QTreeWidgetItem* ItemNamed(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Once the toolbar's popup runs, chooses the item of that command.
void ChooseInPopup(int command, QList<int>* offered) {
    // The zero timer fires in the popup's own event loop, since showing the popup blocks the
    // caller. So this has to be called before ShowMenuPopup, and offered must live until the popup
    // has closed.
    QTimer::singleShot(0, [command, offered] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup);
        for (QAction* action : popup->actions()) {
            offered->append(LangNumbers::CommandNumber(action));
            if (LangNumbers::CommandNumber(action) == command)
                popup->setActiveAction(action);
        }
        // setActiveAction just highlights the item; Return then triggers it and closes the popup,
        // as it does for a user.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(popup, &enter);
    });
}

// Runs work on the dialog of that type once it is the modal window, then
// closes it with its close box unless the work did.
template <typename Dialog> void WhenModalRuns(const std::function<void(Dialog&)>& work) {
    // Polls because the dialog opens at some later moment, inside a call that blocks until it is
    // closed. The timer has no parent and frees itself once the dialog was found.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, work] {
        // A modal window of another type is passed over until the next tick, so the poll for a
        // nested dialog can start while the outer one is still the active one.
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // poll is still emitting timeout, so it is not deleted on the spot. It is stopped before
        // work starts because work runs event loops of its own (Pause, WaitFor, further dialogs),
        // in which the next tick would start the same work a second time.
        poll->deleteLater();
        poll->stop();
        work(*dialog);
        if (dialog->isVisible()) // not closed by the work
            dialog->reject();
    });
    poll->start(20);
}

// The running main window; then() runs once the start-up is done.
class RunningWindow : public WindowFixture {
protected:
    // Returns what ended the dialog: Rejected after the quiet exit, kTimedOut if the test got
    // stuck. A failed ASSERT within then leaves just that function, so the exit is requested all
    // the same.
    int Run(const std::function<void(CZandrelDlg&)>& then) {
        CZandrelDlg dialog(nullptr);
        QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&dialog, then] {
            then(dialog);
            QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
        });
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.done(kTimedOut); });
        dialog.OnInitDialog();
        return dialog.exec();
    }
};

// The running main window on the gate with phone alarms on; the phone
// book's modem answers on COM4 and a second modem waits on COM5.
class SmsSettingsWindow : public RunningWindow {
protected:
    void SetUp() override {
        // The flag is global and would carry over to later tests, so TearDown puts this value
        // back.
        m_previousPhoneAlarm = g_bPhoneAlarm;
        g_bPhoneAlarm = true;
        PrepareFolder(kSite);
        firstLine.MapAs(kFirstModemPort);
        secondLine.MapAs(kSecondModemPort);
        // Saved before Run() builds the window, so that the program starts with Li and COM4 in its
        // phone book. Li's id 0 is the recipient TextMotionToLi enters.
        CSmspduUser phoneBook;
        phoneBook.m_nComPort = kFirstModemPort;
        phoneBook.AddUser(0, "Li", "11122233344");
        ASSERT_TRUE(phoneBook.Save());
    }
    void TearDown() override {
        g_bPhoneAlarm = m_previousPhoneAlarm;
        WindowFixture::TearDown();
    }

    static CTermCamera* Camera() { return g_pRecGroup->GetFirstServer()->FindCamera(0); }
    static bool Linked() {
        CTermCamera* camera = Camera();
        auto* channel = camera ? dynamic_cast<CLinkedChannel*>(camera->m_pChannel.get()) : nullptr;
        return channel && channel->LinkState() == 1;
    }
    // Motion alarms of the camera at any time of day, texting Li.
    static void TextMotionToLi() {
        // Changes the camera of the running program in memory, so the tree must be loaded; the
        // test waits for Linked() first. The alarm page then has Li as a recipient to remove.
        CTermCamera* camera = Camera();
        const SCHEDULE_ENTRY allDay = {0, 0, 24, 0, SCHEDULE_ENTRY::kEveryDay, {}};
        std::fill(std::begin(camera->m_alarmSched[CTermCamera::kMotionKind]),
                  std::end(camera->m_alarmSched[CTermCamera::kMotionKind]), allDay);
        camera->m_bSms = 1;
        camera->m_bMotionSms = 1;
        camera->m_vecSmsUsers = {0};
        camera->m_strMotionSms = QStringLiteral("#1:#2");
    }

    // The modems are built from these lines, so the lines are declared first: they exist before
    // the modems and are destroyed after them.
    PtyPair firstLine;
    PtyPair secondLine;
    GsmModemSim firstModem{firstLine};
    GsmModemSim secondModem{secondLine};
    bool m_previousPhoneAlarm = false;
};

} // namespace

// Rule: the toolbar popup offers "手机短信设置" while phone alarms are on.
// Its dialog's Apply without a change keeps the running modem; a new port
// saves PhoneUser.dat and restarts the modem on it. The alarm page moves
// the new receiver in and Li out and gives motion a new text; after both
// applies, saved in servertree282.cfg, a motion texts the new receiver the
// new text through the new modem.
TEST_F(SmsSettingsWindow, NewReceiverAndPortReachTheNextAlarm) {
    QList<int> offered;
    QStringList told;
    int firstModemCommands = -1;
    bool restartedOnNewPort = false;
    int32_t newId = -1;
    QList<QByteArray> sent;
    CSmspduUser saved;
    std::vector<int32_t> savedRecipients;
    QString savedText;
    const int result = Run([&](CZandrelDlg& window) {
        ASSERT_TRUE(WaitFor([] { return Linked(); }));
        TextMotionToLi();
        // The start commands have to be in before the first Apply; a late one would look like a
        // restart when the commands are counted.
        ASSERT_TRUE(firstModem.WaitReceived(kModemStartCommands, 20000));
        WhenModalRuns<CDlgSmspdu>([&](CDlgSmspdu& dialog) {
            // The dialog's messages are collected here, one for each of the four applies: two on
            // the basic page, one for the recipients and one for the text.
            dialog.SetShowMessage([&told](const QString& text) { told << text; });
            CDlgSmspduA& basic = dialog.PageA();
            Click(&basic, SmsSettingsForm::kApplyButton);
            // Time for a restart to show: a modem started again would have received more than its
            // two start commands.
            Pause(500);
            firstModemCommands = int(firstModem.Received().size());

            Control<QLineEdit>(&basic, SmsSettingsForm::kNameEdit)->setText(QStringLiteral("王五"));
            Control<QLineEdit>(&basic, SmsSettingsForm::kPhoneEdit)->setText(QStringLiteral("+8613900139000"));
            Click(&basic, SmsSettingsForm::kAddButton);
            newId = basic.Form().Rows().back().id;
            // The combo's entries begin with COM1, so the index is the port minus one: COM5 is
            // index 4.
            Control<QComboBox>(&basic, SmsSettingsForm::kPortCombo)->setCurrentIndex(kSecondModemPort - 1);
            Click(&basic, SmsSettingsForm::kApplyButton);
            restartedOnNewPort = secondModem.WaitReceived(kModemStartCommands, 20000);

            dialog.SelectPage(1);
            CDlgSmspduB& alarms = dialog.PageB();
            auto* devices = Control<QTreeWidget>(&alarms, CameraSmsForm::kDeviceTree);
            devices->setCurrentItem(ItemNamed(devices, Camera()->m_strName));
            auto* names = Control<QTreeWidget>(&alarms, CameraSmsForm::kNameList);
            auto* recipients = Control<QTreeWidget>(&alarms, CameraSmsForm::kRecipientList);
            ItemNamed(names, QStringLiteral("王五"))->setCheckState(0, Qt::Checked);
            Click(&alarms, CameraSmsForm::kAddButton);
            // Remove takes the ticked recipients, so a tick left here would take the new receiver
            // out together with Li.
            ItemNamed(recipients, QStringLiteral("王五"))->setCheckState(0, Qt::Unchecked); // arrived ticked
            ItemNamed(recipients, "Li")->setCheckState(0, Qt::Checked);
            Click(&alarms, CameraSmsForm::kRemoveButton);
            Click(&alarms, CameraSmsForm::kApplyButton);
            Control<QAbstractButton>(&alarms, CameraSmsForm::kMotionType)->click();
            Control<QLineEdit>(&alarms, CameraSmsForm::kTextEdit)->setText(QStringLiteral("#2!#1"));
            Click(&alarms, CameraSmsForm::kApplyTextButton);
        });
        // Both timers are waiting now: one picks the popup's item, the other works on the dialog
        // it opens. The files are read after that dialog has closed.
        ChooseInPopup(MenuCommand::kSmsSettings, &offered);
        window.Commands()->ShowMenuPopup();

        saved.Load();
        CRecGroup tree;
        tree.LoadTree(folder.File(QStringLiteral("servertree282.cfg")));
        if (CTermServer* server = tree.GetFirstServer()) {
            savedRecipients = server->FindCamera(0)->m_vecSmsUsers;
            savedText = server->FindCamera(0)->m_strMotionSms;
        }
        // The start commands are already in the list; counting from here leaves just the commands
        // of the alarm's text in sent.
        const qsizetype before = secondModem.Received().size();
        CSimSite::Instance().Server(QStringLiteral("Gate"))->InjectEvent(RAVEL_EVENT_MOTION, 1 << 0);
        secondModem.WaitReceived(int(before) + kSendCommands, 20000);
        sent = secondModem.Received().mid(before);
    });
    ASSERT_EQ(result, QDialog::Rejected) << "the window ends by the quiet exit, not by timing out";
    EXPECT_TRUE(offered.contains(MenuCommand::kSmsSettings));
    EXPECT_EQ(firstModemCommands, kModemStartCommands) << "an unchanged apply does not restart the modem";
    EXPECT_TRUE(restartedOnNewPort);
    const QString applied = GetLangString(SmsSettingsForm::kAppliedText);
    EXPECT_EQ(told, QStringList({applied, applied, applied, applied}));

    EXPECT_EQ(saved.m_nComPort, kSecondModemPort);
    SMS_PHONE_USER wang{};
    ASSERT_TRUE(saved.GetUserById(newId, &wang));
    EXPECT_GE(newId, 1000);
    EXPECT_EQ(SmsPhoneUser::Name(wang), QStringLiteral("王五"));
    EXPECT_EQ(savedRecipients, std::vector<int32_t>{newId});
    EXPECT_EQ(savedText, QStringLiteral("#2!#1"));

    // The new text "#2!#1" filled in: Gate for #2 and the receiver's name for #1.
    const QString text = QStringLiteral("Gate!王五");
    const QByteArray pdu = ExpectedPdu(kCentre, "8613900139000", text);
    ASSERT_EQ(sent.size(), kSendCommands);
    // The length in AT+CMGS counts the bytes after the service centre part, while the PDU is hex
    // text with two characters a byte. The centre part takes 9 bytes: one for its length, one for
    // the number's type and 7 for the 13 digits, packed in pairs with a filler.
    EXPECT_EQ(sent[2], "AT+CMGS=" + QByteArray::number(pdu.size() / 2 - 9));
    EXPECT_EQ(sent[3], pdu);
}

namespace {

// The running main window with the TV wall on, on the decoder site.
class TvWallSettingsWindow : public RunningWindow {
protected:
    void SetUp() override {
        PrepareFolder(kDecoderSite);
    }

    TvWallSwitchOn m_tvWall;
};

} // namespace

// Rule: the toolbar popup offers "电视墙设置" while the TV wall is on; its
// add command searches the LAN, and the decoder ticked there is connected
// and added to the program's group; renamed by a double click it shows in
// the tree under its new name; an output dropped on the wall is placed;
// after Save both are stored in decoder.cfg.
TEST_F(TvWallSettingsWindow, AddsAFoundDecoderAndSavesIt) {
    QList<int> offered;
    QStringList tree;
    int placedWindows = 0;
    CDeCoderGroup saved;
    const int result = Run([&](CZandrelDlg& window) {
        // The work on the settings dialog starts further polls, for the search and for the rename
        // dialog, each before the call that opens that dialog and blocks until it is closed.
        WhenModalRuns<CDlgDecoredSet>([&](CDlgDecoredSet& settings) {
            WhenModalRuns<CDlgDecordResearch>([](CDlgDecordResearch& research) {
                research.OnSearch();
                ASSERT_TRUE(WaitFor([&research] { return research.RowCount() >= 2; }, 10000));
                auto* list = DialogControls::Find<QTreeWidget>(&research, DecoderResearchForm::kResultList);
                for (int row = 0; row < research.RowCount(); ++row) {
                    if (QByteArray(research.RowItem(row)->szName) == "WallB")
                        list->topLevelItem(row)->setCheckState(0, Qt::Checked);
                }
                DialogControls::Find<QLineEdit>(&research, DecoderResearchForm::kUserEdit)->setText("admin");
                DialogControls::Find<QLineEdit>(&research, DecoderResearchForm::kPasswordEdit)->setText("dec");
                research.OnBatchAdd();
            });
            settings.OnAddDecoder();
            WhenModalRuns<CDlgDecoredNameSet>([](CDlgDecoredNameSet& rename) {
                DialogControls::Find<QLineEdit>(&rename, DecoderNameSetForm::kNameEdit)->setText("Lobby");
                rename.accept();
            });
            // The double click works on the current item, here the first child of the root: the
            // decoder just added.
            settings.Tree()->setCurrentItem(settings.Tree()->topLevelItem(0)->child(0));
            settings.OnDblClkTree();
            for (QTreeWidgetItemIterator it(settings.Tree()); *it; ++it)
                tree << (*it)->text(0);
            auto* canvas = dynamic_cast<CDlgTVwall*>(settings.Canvas());
            ASSERT_NE(canvas, nullptr) << "the settings dialog shows the wall";
            CTermDecVOut* output = g_pDecoderGroup->m_listDecoders.back()->m_listOutputs.front().get();
            canvas->DropOutput(canvas->mapToGlobal(QPoint(10, 10)), output);
            placedWindows = static_cast<int>(canvas->Windows().size());
            settings.OnSaveSettings();
        });
        ChooseInPopup(MenuCommand::kTvWallSettings, &offered);
        window.Commands()->ShowMenuPopup();
        saved.Load();
    });
    ASSERT_EQ(result, QDialog::Rejected) << "the window ends by the quiet exit, not by timing out";
    EXPECT_TRUE(offered.contains(MenuCommand::kTvWallSettings));
    ASSERT_EQ(saved.m_listDecoders.size(), 1u);
    const CTermDecoder& wallB = *saved.m_listDecoders[0];
    EXPECT_EQ(wallB.m_strName, "Lobby");
    // The name was changed, so the MAC address is what shows that the ticked decoder is the one
    // saved.
    EXPECT_EQ(wallB.m_strMac, "00-1A-2B-3C-4D-5F");
    ASSERT_EQ(wallB.m_listOutputs.size(), 2u);
    EXPECT_EQ(tree, QStringList({GetLangString(CDlgDecoredSet::kRootText), "Lobby", wallB.m_listOutputs[0]->m_strName,
                                 wallB.m_listOutputs[1]->m_strName}));
    EXPECT_EQ(placedWindows, 1);
    EXPECT_EQ(wallB.m_listOutputs[0]->m_bPlaced, 1) << "the output dropped on the wall is placed";
}
