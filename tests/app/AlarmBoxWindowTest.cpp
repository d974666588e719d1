#include "WindowFixture.h"

#include "app/services/LocalSockets.h"
#include "app/startup/QuietExitListener.h"
#include "app/startup/SiteTreeSeeder.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "model/RecGroup.h"
#include "model/TermServer.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SiteFile.h"
#include "support/EventWait.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int kGiveUpMs = 60000;
constexpr int kTimedOut = 99;
const QByteArray kQuery("\xF6\x01\x4A\x10\x00\x00\x5B", 7);     // inputs of box 1
const QByteArray kOutputsOff("\xF6\x01\x44\x10\x00\x00\x55", 7); // sent on connecting

// The running main window on a site of one gate whose alarm box (address 1)
// is on in the stored device tree.
class AlarmBoxWindow : public WindowFixture {
protected:
    void SetUp() override {
        PrepareFolder("[Site]\r\nLinkTime=0\r\n"
                      "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nChannels=2\r\n"
                      "AlarmBox=1\r\nAlarmBoxAddress=1\r\n");
    }

    // Stores the device tree of the site with the gate's alarm box on.
    void StoreTree(int32_t pollSecs) {
        CRecGroup tree;
        ASSERT_TRUE(SiteTreeSeeder::Seed(tree, CSiteFile::Read(folder.File("site.ini"))));
        CTermServer* gate = tree.GetFirstServer();
        gate->m_bAlarmBox = 1;
        gate->m_nBoxAddress = 1;
        gate->m_nBoxPollSecs = pollSecs;
        ASSERT_TRUE(tree.Save());
    }

    int Run(const std::function<void()>& then) {
        CZandrelDlg dialog(nullptr);
        QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [then] {
            then();
            QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
        });
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.done(kTimedOut); });
        dialog.OnInitDialog();
        return dialog.exec();
    }

    static CSimServer& Gate() { return *CSimSite::Instance().Server(QStringLiteral("Gate")); }
};

// Rule: a stored poll interval of 0 is used as one second: the running
// program queries the box once a second, not in a flood.
TEST_F(AlarmBoxWindow, StoredPollIntervalZeroQueriesOnceASecond) {
    StoreTree(0);
    int queries = -1;
    EXPECT_NE(Run([&] {
                  if (!WaitFor([] { return Gate().SerialWritten().startsWith(kOutputsOff + kQuery); }))
                      return;
                  const qsizetype start = Gate().SerialWritten().size();
                  WaitFor([] { return false; }, 3500);
                  queries = int(Gate().SerialWritten().mid(start).count(kQuery));
              }),
              kTimedOut);
    EXPECT_GE(queries, 2);
    EXPECT_LE(queries, 4);
}

} // namespace
