/*
 * Runs the real main window and drives its modal decoder parameter dialog from a timer. Once the
 * window reports that it is in front, a queued call adds a decoder to the shared group and opens
 * the dialog for it, while the poll waits for the connected phase, edits one field, saves, closes
 * and asks the program to quit. The values collected on the way are checked after the main event
 * loop has ended, together with what the simulated decoder then holds.
 */
#include "WindowFixture.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "app/services/LocalSockets.h"
#include "app/startup/QuietExitListener.h"
#include "common/Lang.h"
#include "controls/LangNumbers.h"
#include "platform/sim/SimDecoder.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/DecoderNotice.h"
#include "tvwall/DlgDecordSetParam.h"
#include "tvwall/DlgDecorderSeniorParam.h"
#include "tvwall/TermDecoder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

// The decoder parameter dialog in the running program, for a decoder of
// the program's decoder model on the demo site.

namespace {

constexpr int kGiveUpMs = 30000;
constexpr int kTimedOut = 99;

class DecoderParamWindow : public WindowFixture {
protected:
    void SetUp() override {
        PrepareDemoFolder();
        // Both handlers are installed globally and the first captures the fixture, so TearDown has
        // to replace them before the fixture goes away.
        DecoderNotice::SetHandler([this](unsigned id) { notices.push_back(id); });
        DecoderNotice::SetAskHandler([](const QString&) { return false; });
    }
    void TearDown() override {
        DecoderNotice::SetHandler({});
        DecoderNotice::SetAskHandler({});
        WindowFixture::TearDown();
    }
    std::vector<unsigned> notices;
};

// The dialog reads the decoder, a changed gateway is saved into the box,
// and the dialog stays open until it is cancelled.
TEST_F(DecoderParamWindow, SavesIntoTheDecoder) {
    CZandrelDlg main(nullptr);
    QString gatewayShown;
    QString status;
    bool stillOpenAfterSave = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &main, [&] {
        auto* dialog = dynamic_cast<CDlgDecordSetParam*>(QApplication::activeModalWidget());
        if (!dialog || dialog->ConnectionPhase() != CDlgDecordSetParam::kConnected)
            return;
        // Stopped first, so that no further timeout repeats these steps should the save process
        // events.
        poll.stop();
        QLineEdit* gateway = nullptr;
        for (QLineEdit* edit : dialog->SeniorPage()->findChildren<QLineEdit*>())
            if (LangNumbers::ControlNumber(edit) == 1057)
                gateway = edit;
        gatewayShown = gateway->text();
        gateway->setText(QStringLiteral("192.168.10.254"));
        dialog->Save();
        status = dialog->Status();
        stillOpenAfterSave = dialog->isVisible();
        dialog->reject();
        // Queued, so that this slot returns before the exit request goes out.
        QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
    });
    QObject::connect(&main, &CZandrelDlg::broughtToFront, &main, [&] {
        poll.start(20);
        // Leaves the signal's emission before the dialog opens; the poll is already running by
        // then, because it must tick while the dialog is up.
        QTimer::singleShot(0, &main, [&] {
            auto decoder = std::make_unique<CTermDecoder>();
            decoder->m_strName = QStringLiteral("HD-DEC8");
            decoder->m_strAddress = QStringLiteral("192.168.10.60");
            decoder->m_strUser = QStringLiteral("admin");
            decoder->m_strPassword = QStringLiteral("admin");
            CTermDecoder* added = g_pDecoderGroup->AddDecoder(std::move(decoder));
            CDlgDecordSetParam::OpenFor(*added, &main);
        });
    });
    QTimer::singleShot(kGiveUpMs, &main, [&main] { main.done(kTimedOut); });
    main.OnInitDialog();
    EXPECT_NE(main.exec(), kTimedOut);

    // Read before the edit. The test sets no gateway on the decoder object.
    EXPECT_EQ(gatewayShown, QStringLiteral("192.168.10.1"));
    EXPECT_EQ(status, GetLangString(654) + GetLangString(726));
    EXPECT_TRUE(stillOpenAfterSave);
    EXPECT_TRUE(notices.empty());
    std::shared_ptr<CSimDecoder> sim = CSimSite::Instance().FindDecoder(QStringLiteral("192.168.10.60"), 3000);
    ASSERT_TRUE(sim);
    EXPECT_EQ(QByteArray(sim->NetParam().szGateway), "192.168.10.254");
    EXPECT_EQ(sim->SaveCount(), 1);
}

} // namespace
