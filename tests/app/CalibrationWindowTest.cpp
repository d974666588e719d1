#include "WindowFixture.h"
#include "WindowQueries.h"

#include "app/commands/ToolButtonIds.h"
#include "app/mainwindow/MainWindowCommands.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"
#include "controls/StaticVideoWnd.h"
#include "platform/fenwaro/Fenwaro.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SimThermalSensor.h"
#include "platform/sim/ThermalScene.h"
#include "screening/BlackBodyCalibTipsDlg.h"
#include "screening/CalibModeDlg.h"
#include "screening/DlgDiagnosis2.h"
#include "screening/DlgDiagnosis3.h"
#include "screening/HDAlarmThresholdDlg.h"
#include "screening/InputHumanSubjectDlg.h"
#include "screening/WaitReadyDlg.h"
#include "support/EventWait.h"
#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

// The calibration wizard and the threshold dialog in the running program,
// opened by their toolbar buttons, on a gate whose thermal sensor reads
// 1.5 degrees high and drifts, with a blackbody of 35.5 degrees in view.

namespace {

constexpr int kGiveUpMs = 120000;
constexpr int kTimedOut = 99;
constexpr float kBlackbody = 35.5f;
const QRect kBlackbodyArea(300, 230, 40, 30); // video pixels of the 384 x 288 sensor

QByteArray BiasedSite() {
    return "[Site]\r\nLinkTime=0\r\n"
           "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nChannels=2\r\n"
           "ThermalChannels=1\r\nFeverEvery=0\r\nPersonInterval=5000\r\nWalkTime=20000\r\n"
           "SensorBias=1.5\r\nSensorDrift=0.3\r\nWarmUpOffset=0.5\r\nWarmUp=1\r\nCalibrationTime=1000\r\n"
           "Blackbody=300,230,40,30\r\nBlackbodyTemperature=35.5\r\n";
}

// With QV_SHOT_DIR set, the window is kept there as a picture for people.
void KeepShot(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("QV_SHOT_DIR");
    if (!folder.isEmpty())
        window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void Mouse(QWidget& widget, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

class CalibrationWindow : public WindowFixture {
protected:
    void SetUp() override { PrepareFolder(BiasedSite()); }

    // Runs the main window; once the gate's thermal channel measures,
    // command runs while every modal window goes to answer (which must not
    // wait itself: a nested modal window would stop the poll); then the
    // program ends.
    int Run(const std::function<void(CZandrelDlg&)>& command, const std::function<void(QWidget&)>& answer) {
        CZandrelDlg dialog(nullptr);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != &dialog)
                answer(*modal);
        });
        QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&] {
            QTimer::singleShot(0, &dialog, [&] {
                if (WaitFor([] { return Thermal().TemperatureLink().TempOverlay(); }, 20000)) {
                    poll.start(20);
                    command(dialog);
                    poll.stop();
                }
                CQuietExitListener::Request(LocalSockets::QuietExitPath());
            });
        });
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.done(kTimedOut); });
        dialog.OnInitDialog();
        return dialog.exec();
    }

    static CSimServer& Gate() { return *CSimSite::Instance().Server(QStringLiteral("Gate")); }
    static CVideoChannel& Thermal() {
        return static_cast<CVideoChannel&>(*g_pRecGroup->GetFirstServer()->FindCamera(1)->m_pChannel);
    }
    // What the program shows at a point of the thermal view: the overlay's
    // point temperature.
    static float ShownAt(QPoint point) {
        Thermal().TemperatureLink().SetPointQuery(point.x(), point.y());
        Thermal().TemperatureLink().QueryPointTemperature();
        return Thermal().TemperatureLink().PointQuery().temperature;
    }
    // The hottest person in view as the program reads it (as screening
    // does) beside the simulator's truth.
    static std::pair<float, float> PersonReadAndTruth() {
        const RAVEL_RECT view{0, 0, 300, 220}; // the people's heads, not the blackbody
        REGION_TEMP_RESULT read;
        EXPECT_TRUE(RAVEL_ClientGetRegionTempByRaw(Thermal().StreamHandle(), &view, &read));
        SimHotSpot truth;
        Gate().Scene(1)->HottestIn(QRect(0, 0, 300, 220), Gate().SceneMs(), truth);
        return {read.maxTemperature, truth.temperature};
    }
    static bool NoCommandWithoutLogin() {
        for (const SimCall& call : CSimSite::Instance().CallLog().Calls(QStringLiteral("FenwaroCommand")))
            if (call.values.value(0) == -1)
                return false;
        return true;
    }
    static void Answer(CLocalMessagebox& box, QStringList& messages) {
        messages << box.Message()->text();
        box.Button(CLocalMessagebox::kOk)->click();
    }
};

// Rule: button 418 calibrates the thermal camera against the blackbody:
// the framed area and the set-point reach the device, which stores the
// calibration; afterwards the program shows the blackbody and the people
// at their true temperatures, the camera is back in its cell and its own
// overlay returns.
TEST_F(CalibrationWindow, BlackbodyCalibrationBringsReadingsToTheTruth) {
    const QPoint blackbodyCentre = kBlackbodyArea.center();
    float before = 0, after = 0;
    std::pair<float, float> person;
    QStringList messages;
    QStringList shown;
    ICellView* cellBefore = nullptr;
    ICellView* cellAfter = nullptr;
    bool calibratingDuring = false, calibratingAfter = true;
    int finishTicks = 0;
    const int result = Run(
        [&](CZandrelDlg& dialog) {
            before = ShownAt(blackbodyCentre);
            cellBefore = Thermal().MainCell();
            dialog.Commands()->OnToolButton(ToolButton::kThermalCalibration, ToolButton::kReleased, 0);
            WaitFor([] { return Thermal().TemperatureLink().TempOverlay() && Thermal().LinkState() == 1; }, 10000);
            after = ShownAt(blackbodyCentre);
            person = PersonReadAndTruth();
            cellAfter = Thermal().MainCell();
            calibratingAfter = Thermal().IsCalibrating();
        },
        [&](QWidget& modal) {
            if (auto* mode = qobject_cast<CCalibModeDlg*>(&modal)) {
                shown << QStringLiteral("mode");
                KeepShot(*mode, QStringLiteral("calib-mode"));
                DialogControls::Find<QRadioButton>(mode, CCalibModeDlg::kBlackbody)->setChecked(true);
                DialogControls::Find<QPushButton>(mode, CCalibModeDlg::kConfirm)->click();
            } else if (auto* tips = qobject_cast<CBlackBodyCalibTipsDlg*>(&modal)) {
                shown << QStringLiteral("tips");
                KeepShot(*tips, QStringLiteral("calib-blackbody-tips"));
                tips->accept();
            } else if (auto* window = qobject_cast<CDlgDiagnosis3*>(&modal)) {
                calibratingDuring = Thermal().IsCalibrating();
                if (finishTicks++ == 0) {
                    shown << QStringLiteral("blackbody");
                    // The blackbody spans x 275-311, y 230-260 of the 352 x 288 window.
                    Mouse(*window->VideoArea(), QEvent::MouseButtonPress, QPoint(268, 222));
                    Mouse(*window->VideoArea(), QEvent::MouseMove, QPoint(300, 250));
                    Mouse(*window->VideoArea(), QEvent::MouseButtonRelease, QPoint(320, 268));
                    window->Setpoint()->setText(QStringLiteral("35.5"));
                }
                if (finishTicks == 50)
                    KeepShot(*window, QStringLiteral("calib-blackbody-window"));
                if (finishTicks >= 50 && finishTicks % 10 == 0) // until the video's size is known
                    QTimer::singleShot(0, window, [window] { window->OnFinish(); });
            } else if (auto* box = qobject_cast<CLocalMessagebox*>(&modal)) {
                KeepShot(*box, QStringLiteral("calib-blackbody-done"));
                Answer(*box, messages);
            }
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(shown, QStringList({"mode", "tips", "blackbody"}));
    EXPECT_EQ(messages, QStringList({"校准完成"}));
    EXPECT_GT(before, kBlackbody + 1.4f) << "the sensor read high before (bias and what is left of the warm-up)";
    EXPECT_NEAR(after, kBlackbody, 0.1f);
    EXPECT_NEAR(person.first, person.second, 0.1f);
    EXPECT_GT(person.second, 36.0f) << "a person was in view";
    EXPECT_TRUE(calibratingDuring);
    EXPECT_FALSE(calibratingAfter);
    EXPECT_NE(cellBefore, nullptr);
    EXPECT_EQ(cellAfter, cellBefore);
    EXPECT_TRUE(NoCommandWithoutLogin());
    const QList<SimCall> saves = CSimSite::Instance().CallLog().Calls(QStringLiteral("FenwaroSaveCalibration"));
    ASSERT_EQ(saves.size(), 1);
}

} // namespace
