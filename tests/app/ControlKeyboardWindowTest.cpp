#include "WindowFixture.h"
#include "WindowQueries.h"

#include "app/services/LocalSockets.h"
#include "app/startup/QuietExitListener.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "app/input/ControlKeyboards.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoPage.h"
#include "model/VexoPageGroup.h"
#include "platform/oskeltin/Oskeltin.h"
#include "platform/oskeltin/OskeltinSim.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "support/EventWait.h"
#include "support/MessageRecorder.h"
#include "support/PtyPair.h"
#include "video/BackVideo.h"
#include "video/VideoChannel.h"

#include <QMessageBox>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

constexpr int kGiveUpMs = 60000;
constexpr int kTimedOut = 99;
const QString kKeyboard = QStringLiteral("Keyboard1");

// The functions the test's keyboard carries on its 15 keys.
constexpr std::array<int, 15> kMap = {
    17, // button 1: 4 cells
    20, // button 2: 9 cells
    22, // button 3: the cell above
    11, // button 4: the next cell
    10, // button 5: the previous cell
    13, // button 6: back to live preview
    12, // button 7: the keyboard's settings panel
    0,  // button 8: iris open
    -1, // button 9: nothing
    99, // button 10: no function
    23, // stick up: the cell below
    -1, // stick down
    8,  // stick left: pan left
    21, // stick right: 16 cells
    6,  // OK: tilt up
};

QByteArray MapFile() {
    QByteArray bytes(160, '\0');
    for (size_t key = 0; key < kMap.size(); ++key)
        qToLittleEndian<int32_t>(kMap[key], bytes.data() + 4 + 4 * key);
    return bytes;
}

QByteArray PelcoD(int address, int command2, int data1) {
    QByteArray frame;
    for (int byte : {0xFF, address, 0, command2, data1, 0})
        frame.append(static_cast<char>(byte));
    frame.append(static_cast<char>((address + command2 + data1) & 0xFF));
    return frame;
}

// The PTZ codes the camera's server was sent since the log was cleared.
QList<int> PtzCodes(const CTermCamera& camera) {
    QList<int> codes;
    for (const SimCall& call : CSimSite::Instance().CallLog().Entries())
        if (call.function == QStringLiteral("RAVEL_ClientPTZControl") && call.server == camera.m_pServer->m_strName &&
            call.channel == camera.m_nChannel)
            codes << call.values.value(1);
    return codes;
}

bool HeadMoving(const CTermCamera& camera) {
    return CSimSite::Instance().Server(camera.m_pServer->m_strName)->PtzState(camera.m_nChannel).moving;
}

bool LinkedAndOpen(const CTermCamera* camera) {
    const auto* channel = camera ? static_cast<const CVideoChannel*>(camera->m_pChannel.get()) : nullptr;
    return channel && channel->LinkState() == 1 && channel->StreamHandle() != -1;
}

// A camera with a channel that no preview page shows.
CTermCamera* CameraOnNoPage(const CBackVideo& area) {
    std::function<CTermCamera*(const CTermData&)> search = [&](const CTermData& group) -> CTermCamera* {
        for (const auto& sub : group.m_listGroups)
            if (CTermCamera* found = search(*sub))
                return found;
        for (const auto& server : group.m_listServers)
            for (const auto& camera : server->m_listCameras)
                if (camera->m_pChannel && area.FindPageOfCamera(camera.get()) < 0)
                    return camera.get();
        return nullptr;
    };
    for (const auto& group : g_pRecGroup->m_listGroups)
        if (CTermCamera* found = search(*group))
            return found;
    return nullptr;
}

// The running main window on the demo site with one control keyboard,
// whose key map lies in the program folder, and the serial control
// keyboard on a pty.
class ControlKeyboardWindow : public WindowFixture {
protected:
    void SetUp() override {
        PrepareFolder(DemoSite() + "\r\n[InputDeviceTest]\r\nName=Keyboard1\r\n");
        folder.Write(kKeyboard + QStringLiteral("_KeyboardParam.dat"), MapFile());
        comKeyboard.MapAs(CSysParam().KEYBOARDCOMPORT + 1);
    }

    int Run(const std::function<void(CZandrelDlg&)>& then) {
        return RunMainWindow(then, kGiveUpMs, kTimedOut);
    }

    // A key of the control keyboard, and the window's events until done
    // holds (or, without done, for a while).
    static bool Key(int type, int value, const std::function<bool()>& done = {}) {
        if (!OskeltinSim::RaiseKey(kKeyboard, type, value))
            return false;
        if (done)
            return WaitFor(done, 5000);
        MessageRecorder::Pump(150);
        return true;
    }

    PtyPair comKeyboard;
};

} // namespace

// The keys of the control keyboard select cells, set layouts, steer the
// selected camera (read back from its simulated head) and leave patrol, as
// their map file says; keys without a function change nothing.
TEST_F(ControlKeyboardWindow, MappedKeysDriveTheMainWindow) {
    const int result = Run([&](CZandrelDlg& dialog) {
        [&] {
        const std::vector<CInputDevices::DEVICE> devices = dialog.ControlKeyboards()->InputDevices().Devices();
        ASSERT_EQ(devices.size(), 2u); // the demo's and the test's
        EXPECT_EQ(devices[1].name, kKeyboard);
        CBackVideo& area = *dialog.VideoArea();
        const struct {
            const char* name;
            int type;
            int value;
            int layout;
            int cell; // -1: not checked
        } steps[] = {
            {"button 1: 4 cells", OSKELTIN_BUTTON_DOWN, 0, 4, -1},
            {"button 2: 9 cells", OSKELTIN_BUTTON_DOWN, 1, 9, -1},
            {"button 4: next cell", OSKELTIN_BUTTON_DOWN, 3, 9, 2},
            {"button 3: cell above", OSKELTIN_BUTTON_DOWN, 2, 9, 8},
            {"button 4: next wraps", OSKELTIN_BUTTON_DOWN, 3, 9, 0},
            {"button 5: previous wraps", OSKELTIN_BUTTON_DOWN, 4, 9, 8},
            {"stick up: cell below", OSKELTIN_STICK_Y, 10, 9, 2},
            {"release of button 1: nothing", OSKELTIN_BUTTON_UP, 0, 9, 2},
            {"button 9: no function", OSKELTIN_BUTTON_DOWN, 8, 9, 2},
            {"button 10: out of range", OSKELTIN_BUTTON_DOWN, 9, 9, 2},
            {"stick down: no function", OSKELTIN_STICK_Y, 9, 9, 2},
            {"unknown event", 4, 10, 9, 2},
            {"stick right: 16 cells", OSKELTIN_STICK_X, 9, 16, -1},
        };
        area.SetActiveCell(1);
        for (const auto& step : steps) {
            const bool changes = step.layout != area.GetPageLayout() ||
                                 (step.cell >= 0 && step.cell != area.GetActiveCellIndex());
            ASSERT_TRUE(Key(step.type, step.value, changes ? std::function<bool()>([&] {
                return area.GetPageLayout() == step.layout &&
                       (step.cell < 0 || area.GetActiveCellIndex() == step.cell);
            }) : std::function<bool()>()))
                << step.name;
            EXPECT_EQ(area.GetPageLayout(), step.layout) << step.name;
            if (step.cell >= 0) {
                EXPECT_EQ(area.GetActiveCellIndex(), step.cell) << step.name;
            }
        }

        area.SetActiveCell(1);
        const CTermCamera* camera = area.CellCamera(1);
        ASSERT_NE(camera, nullptr);
        ASSERT_TRUE(WaitFor([&] { return LinkedAndOpen(camera); }));
        const struct {
            const char* name;
            int type;
            int value;
            QList<int> codes;
            bool moving;
        } ptz[] = {
            {"OK pressed: tilt up", OSKELTIN_BUTTON_DOWN, 10, {16, 2}, true},
            {"OK released: stop", OSKELTIN_BUTTON_UP, 10, {16}, false},
            {"stick left: pan left", OSKELTIN_STICK_X, 10, {14, 0}, true},
            {"stick let go of", OSKELTIN_LEFT_UP, 0, {14}, false},
            {"button 8 pressed: iris open", OSKELTIN_BUTTON_DOWN, 7, {4}, false},
            {"button 8 released", OSKELTIN_BUTTON_UP, 7, {18}, false},
        };
        for (const auto& step : ptz) {
            CSimSite::Instance().CallLog().Clear();
            ASSERT_TRUE(Key(step.type, step.value, [&] { return PtzCodes(*camera).size() >= step.codes.size(); }))
                << step.name;
            EXPECT_EQ(PtzCodes(*camera), step.codes) << step.name;
            EXPECT_EQ(HeadMoving(*camera), step.moving) << step.name;
        }

        // Patrol on the main screen ends with the live-preview key.
        ASSERT_NE(g_pLoopGroup, nullptr);
        for (int page = 0; page < 2; ++page) {
            CVexoLoopPage* loopPage = g_pLoopGroup->AddPage(4, 10);
            ASSERT_TRUE(g_pLoopGroup->AddCamera(*loopPage, area.CellCamera(page)));
        }
        ASSERT_TRUE(area.EnableLoopView(true));
        ASSERT_TRUE(Key(OSKELTIN_BUTTON_DOWN, 5, [&] { return !area.IsLoopView(); }));

        // The settings panel of the keyboard does not exist here: a message says so.
        ASSERT_TRUE(Key(OSKELTIN_BUTTON_DOWN, 6, [&] { return dialog.findChild<QMessageBox*>() != nullptr; }));
        auto* box = dialog.findChild<QMessageBox*>();
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(box->text().isEmpty());
        box->close();
        }();
    });
    EXPECT_NE(result, kTimedOut);
}

// The serial control keyboard steers the camera of its address code, shows
// that camera's page and selects its cell; a number no camera has is
// ignored. While patrol runs the camera still turns but the screen stays.
TEST_F(ControlKeyboardWindow, SerialKeyboardSteersTheCameraOfItsNumber) {
    const int result = Run([&](CZandrelDlg& dialog) {
        [&] {
        CBackVideo& area = *dialog.VideoArea();
        CTermCamera* camera = area.CellCamera(5);
        ASSERT_NE(camera, nullptr);
        ASSERT_TRUE(WaitFor([&] { return LinkedAndOpen(camera); }));
        camera->m_nAddressCode = 42;
        area.SetActiveCell(0);
        CSimSite::Instance().CallLog().Clear();

        ASSERT_TRUE(comKeyboard.WriteMaster(PelcoD(77, 0x04, 0x3F) + PelcoD(42, 0x04, 0x3F)));
        ASSERT_TRUE(WaitFor([&] { return !PtzCodes(*camera).isEmpty(); }));
        EXPECT_EQ(PtzCodes(*camera), QList<int>({0}));
        EXPECT_TRUE(HeadMoving(*camera));
        EXPECT_EQ(area.GetActiveCellIndex(), 5);
        ASSERT_TRUE(comKeyboard.WriteMaster(PelcoD(42, 0, 0)));
        ASSERT_TRUE(WaitFor([&] { return PtzCodes(*camera).size() == 2; }));
        EXPECT_EQ(PtzCodes(*camera), QList<int>({0, 14}));
        EXPECT_FALSE(HeadMoving(*camera));

        // A camera on another page only: that page is shown and its cell selected.
        CTermCamera* other = CameraOnNoPage(area);
        ASSERT_NE(other, nullptr);
        other->m_nAddressCode = 43;
        other->m_pChannel->OpenChannel(true, false);
        ASSERT_TRUE(WaitFor([&] { return LinkedAndOpen(other); }));
        g_pPageGroup->AddPage(4)->SetCamera(2, other);
        area.SyncScreenPages(false);
        const int otherPage = area.FindPageOfCamera(other);
        ASSERT_GT(otherPage, area.CurrentPage());
        ASSERT_TRUE(comKeyboard.WriteMaster(PelcoD(43, 0x08, 0x20)));
        ASSERT_TRUE(WaitFor([&] { return !PtzCodes(*other).isEmpty(); }));
        EXPECT_EQ(PtzCodes(*other), QList<int>({2}));
        EXPECT_TRUE(WaitFor([&] { return area.CurrentPage() == otherPage; }));
        EXPECT_EQ(area.GetActiveCellIndex(), 2);
        comKeyboard.WriteMaster(PelcoD(43, 0, 0));
        ASSERT_TRUE(WaitFor([&] { return PtzCodes(*other).size() == 2; }));

        // Patrol holds the screen: the camera turns, the page stays.
        for (int page = 0; page < 2; ++page) {
            CVexoLoopPage* loopPage = g_pLoopGroup->AddPage(4, 10);
            ASSERT_TRUE(g_pLoopGroup->AddCamera(*loopPage, other));
        }
        ASSERT_TRUE(area.EnableLoopView(true));
        const int loopPage = area.LoopPage();
        CSimSite::Instance().CallLog().Clear();
        ASSERT_TRUE(comKeyboard.WriteMaster(PelcoD(42, 0x02, 0x3F)));
        ASSERT_TRUE(WaitFor([&] { return !PtzCodes(*camera).isEmpty(); }));
        EXPECT_EQ(PtzCodes(*camera), QList<int>({1}));
        EXPECT_TRUE(area.IsLoopView());
        EXPECT_EQ(area.LoopPage(), loopPage);
        comKeyboard.WriteMaster(PelcoD(42, 0, 0));
        ASSERT_TRUE(WaitFor([&] { return PtzCodes(*camera).size() == 2; }));
        area.EnableLoopView(false);
        }();
    });
    EXPECT_NE(result, kTimedOut);
}
