#include "app/commands/PtzPanelHost.h"
#include "emap_ptz/DlgPTZCtrl.h"
#include "controls/MyTwoButton.h"
#include "emap_ptz/PtzPanelRules.h"
#include "platform/tindrel/Tindrel.h"
#include "support/PtyPair.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

// The PTZ panel's local relay keys switch the alarm-output board through
// the PTZ protocol library: exact frames on the board's serial line.

namespace {

TEST(PtzLocalRelays, KeysSwitchTheBoardThroughTheProtocolLibrary)
{
    TempProgramFolder folder;
    PtyPair board;
    const int port = TINDREL_OpenAlarmPort(board.SlavePath().toLocal8Bit().constData(), 9600);
    ASSERT_NE(port, 0);
    CPtzPanelHost host([port] { return port; });
    CDlgPTZCtrl panel(host, 0);
    const unsigned key = PtzPanelRules::kLocalRelay1 + 2;
    panel.OnKeyEvent(key, PtzPanelRules::kRelease);
    EXPECT_EQ(board.ReadMaster(4, 2000), QByteArray::fromHex("a00201a3"));
    EXPECT_EQ(panel.LocalRelayKey(2)->IsOn(), 1);
    panel.OnKeyEvent(key, PtzPanelRules::kRelease);
    EXPECT_EQ(board.ReadMaster(4, 2000), QByteArray::fromHex("a00200a2"));
    EXPECT_EQ(panel.LocalRelayKey(2)->IsOn(), 0);
    TINDREL_CloseAlarmPort(port);
}

} // namespace
