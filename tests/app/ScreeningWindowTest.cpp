#include "screening/ScreeningFixture.h"
#include "WindowFixture.h"
#include "WindowQueries.h"

#include "app/tree/DeviceTreeView.h"
#include "app/services/LocalSockets.h"
#include "app/mainwindow/MainWindowCommands.h"
#include "app/startup/QuietExitListener.h"
#include "screening/ScreeningHost.h"
#include "app/commands/ToolButtonIds.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "controls/LangNumbers.h"
#include "common/StaticInit.h"
#include "controls/ColorStatic.h"
#include "controls/MyFourButton.h"
#include "controls/MyTreeCtrl.h"
#include "controls/Skin.h"
#include "emap_ptz/EMapSerialClasses.h"
#include "model/ModelSerialClasses.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "tvwall/TvwallSerialClasses.h"
#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"
#include "support/EventWait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

constexpr int kGiveUpMs = 300000;
constexpr int kTimedOut = 99;
constexpr float kNobody = 25.0f; // below a body's 31 degrees: the square reads no person
constexpr int kPeopleAhead = 200;
const QByteArray kRelaysOff = "O(00,01,0)EO(00,01,0)EO(00,02,0)EO(00,02,0)E";

// Lets the GUI thread run while the bytes of a pty's master arrive.
QByteArray ReadBoard(const PtyPair& pty, int count) {
    QByteArray bytes;
    WaitFor([&] {
        bytes += pty.ReadMaster(count - int(bytes.size()), 10);
        return bytes.size() >= count;
    });
    return bytes;
}

// The running main window on a site of one gate whose thermal camera
// (channel 1, the last camera of the first server: the screening camera)
// sees a person every two seconds; the relay and LED board is on a pty.
// Everybody reads as nobody until the test gives a person a temperature
// when the head's centre has entered the measuring square.
class ScreeningWindow : public WindowFixture {
protected:
    void SetUp() override { PrepareFolder(ThermalSite(2000, 1800)); }

    // Runs the window with screening saved as on (the delayed start-up
    // switches it on again); then() runs once the window is up.
    int Run(const std::function<void(CZandrelDlg&)>& then) {
        CZandrelDlg dialog(nullptr);
        QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&dialog, this, then] {
            g_pSysParam->SCREENING = 1;
            board.MapAs(g_pSysParam->DOORCOMPORT);
            for (int person = 0; person < kPeopleAhead; ++person)
                Gate().SetPersonTemperature(1, person, kNobody);
            then(dialog);
            QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
        });
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.done(kTimedOut); });
        dialog.OnInitDialog();
        return dialog.exec();
    }

    static CSimServer& Gate() { return *CSimSite::Instance().Server(QStringLiteral("Gate")); }
    static CTermCamera* ScreeningCamera() { return g_pRecGroup->GetFirstServer()->GetLastCamera(); }
    static CVideoChannel& ScreeningChannel() {
        return static_cast<CVideoChannel&>(*ScreeningCamera()->m_pChannel);
    }
    // The square is on the screening camera's overlay once its stream linked.
    static bool Measuring() {
        const OverlayState overlay = ScreeningChannel().TemperatureLink().Overlay();
        return overlay.regionShown && overlay.regionLeft > 0 && overlay.videoWidth > 0;
    }

    // The next people whose head's centre enters the square read these
    // temperatures, one person each (never one who had a temperature).
    void LetPass(const std::vector<float>& temperatures) {
        const OverlayState square = ScreeningChannel().TemperatureLink().Overlay();
        const QRect region(QPoint(square.regionLeft, square.regionTop), QPoint(square.regionRight, square.regionBottom));
        size_t next = 0;
        WaitFor([&] {
            for (const SimPerson& person : Gate().VisiblePeople(1)) {
                if (person.index > m_lastPassed && next < temperatures.size() && region.contains(person.x, person.y)) {
                    Gate().SetPersonTemperature(1, person.index, temperatures[next++]);
                    m_lastPassed = person.index;
                }
            }
            return next == temperatures.size();
        });
    }

    static QString Label(CZandrelDlg& dialog, int id) {
        for (const CColorStatic* label : dialog.findChildren<CColorStatic*>())
            if (LangNumbers::ControlNumber(label) == id)
                return label->isVisible() ? label->text() : QStringLiteral("hidden");
        return {};
    }
    static QStringList Counters(CZandrelDlg& dialog) {
        return {Label(dialog, 1680), Label(dialog, 1681), Label(dialog, 1682)};
    }
    // The visible camera of the gate, once its channel found it measures no
    // temperature; selected in the tree.
    static CTermCamera* SelectVisibleCamera(CZandrelDlg& dialog) {
        CTermCamera* visible = g_pRecGroup->GetFirstServer()->FindCamera(0);
        const auto& channel = static_cast<const CVideoChannel&>(*visible->m_pChannel);
        if (!WaitFor([&] { return channel.TemperatureLink().Thermal() == 0; }))
            return nullptr;
        dialog.DeviceTree()->setCurrentItem(dialog.DeviceTreeView().FindCameraItem(visible));
        return visible;
    }
    static bool SquareOn(const CTermCamera* camera) {
        return static_cast<const CVideoChannel&>(*camera->m_pChannel).TemperatureLink().Overlay().regionShown;
    }
    static bool ButtonLatched(CZandrelDlg& dialog) { return dialog.ToolButton(ToolButton::kScreening)->IsChecked(); }
    static void PressScreening(CZandrelDlg& dialog, int arg = 0) {
        dialog.Commands()->OnToolButton(ToolButton::kScreening, ToolButton::kReleased, arg);
    }

    PtyPair board;
    int m_lastPassed = -1;
};

// Rule: the saved switch comes back at start-up; a normal person and then
// one with a fever drive the pass and the alarm relay with their first
// readings, the relays go off 3 s after the last of them, and the counter
// labels show both once they have left. Only the linked thermal channel
// counts as a thermal camera.
TEST_F(ScreeningWindow, FeverDrivesTheRelaysAndTheCounterLabels) {
    QByteArray bytes;
    QStringList counters;
    bool latched = false, thermal = false, plainThermal = true;
    Run([&](CZandrelDlg& dialog) {
        if (!WaitFor(Measuring))
            return;
        latched = ButtonLatched(dialog);
        // the channel worker opens the temperature link after the link
        thermal = WaitFor([&] { return dialog.Commands()->IsThermal(*ScreeningCamera()); });
        plainThermal = dialog.Commands()->IsThermal(*g_pRecGroup->GetFirstServer()->FindCamera(0));
        LetPass({36.5f, 38.6f});
        bytes = ReadBoard(board, 42 + kRelaysOff.size());
        WaitFor([&] { return Counters(dialog) == QStringList({"2", "1", "1"}); });
        counters = Counters(dialog);
    });
    EXPECT_TRUE(latched);
    EXPECT_TRUE(thermal);
    EXPECT_FALSE(plainThermal);
    EXPECT_EQ(bytes, "O(00,02,3)E$001,36.5#O(00,01,3)E$001,38.6#" + kRelaysOff);
    EXPECT_EQ(counters, QStringList({"2", "1", "1"}));
    EXPECT_EQ(folder.Read(CScreeningStatistics::kCurrentFile), QByteArray::fromHex("020000000100000001000000"));
}

// Rule: a write error reported by the board's port closes it, and the next
// person opens it again (here on the line the port is mapped to by then).
TEST_F(ScreeningWindow, PortWriteErrorClosesThePortUntilTheNextPerson) {
    PtyPair replugged;
    QByteArray before, after;
    Run([&](CZandrelDlg& dialog) {
        if (!WaitFor(Measuring))
            return;
        LetPass({36.6f});
        before = ReadBoard(board, 21);
        replugged.MapAs(g_pSysParam->DOORCOMPORT);
        PostMessage(dialog.Screening()->SerialOwner(), WM_SERIAL_WRITE_ERROR, EIO, 0);
        LetPass({36.7f});
        after = ReadBoard(replugged, 21);
    });
    EXPECT_EQ(before, "O(00,02,3)E$001,36.6#");
    EXPECT_EQ(after, "O(00,02,3)E$001,36.7#");
}

// Rule: the operator's switch-off asks text 973 first; No keeps screening
// on; Yes switches it off, hides the counters, releases the button, takes
// the square off the picture and closes the statistics period.
TEST_F(ScreeningWindow, StopAsksAndNoKeepsScreeningOn) {
    std::vector<bool> answers;
    bool onAfterNo = false, latchedAfterNo = false, squareAfterNo = false;
    bool onAfterYes = true, latchedAfterYes = true, squareAfterYes = true;
    QStringList countersAfterYes;
    Run([&](CZandrelDlg& dialog) {
        if (!WaitFor(Measuring))
            return;
        bool answer = false;
        dialog.Screening()->SetStopQuestion([&] {
            answers.push_back(answer);
            return answer;
        });
        PressScreening(dialog);
        onAfterNo = g_pSysParam->SCREENING;
        latchedAfterNo = ButtonLatched(dialog);
        squareAfterNo = Measuring();
        answer = true;
        PressScreening(dialog);
        onAfterYes = g_pSysParam->SCREENING;
        latchedAfterYes = ButtonLatched(dialog);
        squareAfterYes = ScreeningChannel().TemperatureLink().Overlay().regionShown;
        countersAfterYes = Counters(dialog);
    });
    EXPECT_EQ(answers, std::vector<bool>({false, true}));
    EXPECT_TRUE(onAfterNo);
    EXPECT_TRUE(latchedAfterNo);
    EXPECT_TRUE(squareAfterNo);
    EXPECT_FALSE(onAfterYes);
    EXPECT_FALSE(latchedAfterYes);
    EXPECT_FALSE(squareAfterYes);
    EXPECT_EQ(countersAfterYes, QStringList({"hidden", "hidden", "hidden"}));
    EXPECT_TRUE(folder.Read(CScreeningStatistics::kDailyFile).contains(" Total: 0 "));
}

// Rule: a relayout after a display change unlatches button 403 and then
// applies the saved switch again: screening stays on and measuring, the
// button latched and the counters shown.
TEST_F(ScreeningWindow, DisplayChangeKeepsScreeningOn) {
    bool on = false, latched = false, measuring = false;
    QStringList counters;
    Run([&](CZandrelDlg& dialog) {
        if (!WaitFor(Measuring))
            return;
        dialog.OnDisplayChange();
        on = g_pSysParam->SCREENING;
        latched = ButtonLatched(dialog);
        measuring = WaitFor(Measuring);
        counters = Counters(dialog);
    });
    EXPECT_TRUE(on);
    EXPECT_TRUE(latched);
    EXPECT_TRUE(measuring);
    EXPECT_EQ(counters, QStringList({"0", "0", "0"}));
}

// Rule: a reload of the device model stops the loop before the channels
// go; the switch applied again by the program binds the new tree's camera,
// which measures; the exit ends the running loop. (Use-after-free shows
// under the address sanitizer.)
TEST_F(ScreeningWindow, ReloadAndExitWhileMeasuring) {
    bool measuredAfterReload = false;
    QByteArray bytes;
    const int result = Run([&](CZandrelDlg& dialog) {
        if (!WaitFor(Measuring))
            return;
        dialog.ReloadDeviceModel();
        dialog.Commands()->InvertScreeningSwitch();
        PressScreening(dialog, ToolButton::kNoQuestion);
        measuredAfterReload = WaitFor(Measuring);
        LetPass({37.0f});
        bytes = ReadBoard(board, 21);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(measuredAfterReload);
    EXPECT_EQ(bytes, "O(00,02,3)E$001,37.0#");
}

// Rule: the operator's switch-on with a camera that measures no temperature
// selected tells him so and leaves screening off, without a square.
TEST_F(ScreeningWindow, SwitchOnRefusesACameraThatMeasuresNoTemperature) {
    QString message;
    bool on = true, latched = true, square = true;
    Run([&](CZandrelDlg& dialog) {
        if (!WaitFor(Measuring))
            return;
        dialog.Screening()->SetStopQuestion([] { return true; });
        PressScreening(dialog);
        const CTermCamera* visible = SelectVisibleCamera(dialog);
        ASSERT_NE(visible, nullptr);
        WithDialogOf(dialog, [&] { PressScreening(dialog); }, [&](QDialog& shown) {
            if (auto* box = qobject_cast<QMessageBox*>(&shown))
                message = box->text();
        });
        on = g_pSysParam->SCREENING;
        latched = ButtonLatched(dialog);
        square = SquareOn(visible);
    });
    EXPECT_EQ(message, CScreeningHost::kNotThermalText);
    EXPECT_FALSE(on);
    EXPECT_FALSE(latched);
    EXPECT_FALSE(square);
}

// Rule: screening stays on the camera it measures whatever the tree selects:
// a display change measures on with it, and the switch-off takes the square
// off its picture.
TEST_F(ScreeningWindow, SelectionElsewhereKeepsTheMeasuredCamera) {
    bool squareAfterDisplayChange = false, visibleSquare = true, squareAfterOff = true;
    Run([&](CZandrelDlg& dialog) {
        if (!WaitFor(Measuring))
            return;
        const CTermCamera* visible = SelectVisibleCamera(dialog);
        ASSERT_NE(visible, nullptr);
        dialog.OnDisplayChange();
        squareAfterDisplayChange = WaitFor(Measuring);
        visibleSquare = SquareOn(visible);
        dialog.Screening()->SetStopQuestion([] { return true; });
        PressScreening(dialog);
        squareAfterOff = SquareOn(ScreeningCamera());
    });
    EXPECT_TRUE(squareAfterDisplayChange);
    EXPECT_FALSE(visibleSquare);
    EXPECT_FALSE(squareAfterOff);
}

} // namespace
