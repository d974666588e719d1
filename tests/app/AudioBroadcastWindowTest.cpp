/*
 * Drives the real main window through one callback and checks both ends of the audio path: blocks
 * pushed into a fake microphone must be counted by the simulated servers. The callback walks the
 * device tree for two servers, feeds them to the dialog through its two hooks and clicks its
 * buttons in the order group, servers, microphone. The final reload must end the links yet leave
 * the group in the global model.
 */
#include "WindowFixture.h"
#include "WindowQueries.h"

#include "app/services/LocalSockets.h"
#include "app/startup/QuietExitListener.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "common/Lang.h"
#include "model/RecGroup.h"
#include "model/TermServer.h"
#include "model/VexoAudioBroadcast.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "support/EventWait.h"
#include "support/FakeAudioDevice.h"
#include "video/AudioBroadcastForm.h"
#include "video/DlgAudioBroadcast.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The audio-broadcast dialog of the running main window on the demo site,
// on a fake microphone: a group of two servers is made, started, spoken to
// and closed again by a reload of the device tree.

namespace {

constexpr int kGiveUpMs = 40000;
// Exit code of a run cut off by the time limit; the test's last check compares against it.
constexpr int kTimedOut = 99;

class AudioBroadcastWindow : public WindowFixture {
protected:
    void SetUp() override {
        PrepareDemoFolder();
    }

    int Run(const std::function<void(CZandrelDlg&)>& then) {
        return RunMainWindow(then, kGiveUpMs, kTimedOut);
    }
};

TEST_F(AudioBroadcastWindow, TheMicrophoneReachesTheGroupStartedInTheMainWindow) {
    // The test keeps a share of this state because the device object itself is moved into the
    // dialog; blocks are pushed through it later.
    auto mic = std::make_shared<FakeAudioDevice::State>();
    const int result = Run([&](CZandrelDlg& main) {
        CDlgAudioBroadcast* broadcast = main.AudioBroadcast();
        ASSERT_NE(broadcast, nullptr);
        ASSERT_FALSE(broadcast->isVisible()); // created hidden
        ASSERT_TRUE(broadcast->SetAudioDevice(std::make_unique<FakeAudioDevice>(mic)));
        broadcast->ShowBroadcast();
        ASSERT_TRUE(broadcast->isVisible());

        std::vector<CTermServer*> servers;
        // The callback returns true at the second server, and the assertion below accepts exactly
        // two.
        g_pRecGroup->WalkServers(CTermData::WalkOrder::ServersFirst, [&](CTermServer& server) {
            servers.push_back(&server);
            return servers.size() == 2;
        });
        ASSERT_EQ(servers.size(), 2u);
        // Both hooks must be set before the clicks, as they supply the group name and the servers
        // without anyone answering a prompt.
        broadcast->m_askGroupName = [] { return std::optional<QString>(QStringLiteral("大厅")); };
        broadcast->m_pickServers = [&] { return servers; };
        broadcast->Button(AudioBroadcastForm::kAddGroup)->click();
        broadcast->Button(AudioBroadcastForm::kAddServer)->click();
        broadcast->Button(AudioBroadcastForm::kStartMic)->click();
        ASSERT_EQ(broadcast->ServerList()->topLevelItemCount(), 2);
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(broadcast->ServerList()->topLevelItem(row)->text(3), GetLangString(369));

        // The blocks start at 0, 1600, 3200 and 4800, so each server should count 4 blocks and
        // 6400 bytes.
        for (int block = 0; block < 4; ++block)
            ASSERT_TRUE(mic->Push(CountingPcm(block * 1600, 1600)));
        for (CTermServer* server : servers) {
            CSimServer& sim = *CSimSite::Instance().Server(server->m_strName);
            EXPECT_EQ(sim.BroadcastBlocks(), 4) << server->m_strName.toStdString();
            EXPECT_EQ(sim.BroadcastBytes(), 4 * 1600);
        }
        const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            broadcast->grab().save(shots + QStringLiteral("/audio-broadcast.png"));

        // the reload of the device tree closes the visible dialog first
        main.ReloadDeviceModel();
        EXPECT_FALSE(broadcast->isVisible());
        EXPECT_EQ(broadcast->Broadcaster().LinkCount(), 0);
        // An ASSERT, since the next line indexes the first group.
        ASSERT_EQ(g_pAudioBroadcast->m_arrGroups.size(), 1u);
        EXPECT_EQ(g_pAudioBroadcast->m_arrGroups[0]->m_arrIds.size(), 2u);
    });
    EXPECT_NE(result, kTimedOut);
}

} // namespace
