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

#include <algorithm>
#include <cmath>
#include <string>

// The calibration wizard and the threshold dialog in the running program,
// opened by their toolbar buttons, on a gate whose thermal sensor reads
// 1.5 degrees high and drifts, with a blackbody of 35.5 degrees in view.

namespace {

constexpr int kGiveUpMs = 120000;
constexpr int kTimedOut = 99;
constexpr float kBlackbody = 35.5f;
const QRect kBlackbodyArea(320, 240, 40, 30); // video pixels of the 384 x 288 sensor

// From 4.8 s on a head is always inside the face box; the blackbody stands
// outside it, at the lower right.
QByteArray BiasedSite(int warmUpSeconds = 1) {
    return "[Site]\r\nLinkTime=0\r\n"
           "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nChannels=2\r\n"
           "ThermalChannels=1\r\nFeverEvery=0\r\nPersonInterval=5000\r\nWalkTime=20000\r\n"
           "SensorBias=1.5\r\nSensorDrift=0.3\r\nWarmUpOffset=0.5\r\nCalibrationTime=1000\r\n"
           "Blackbody=320,240,40,30\r\nBlackbodyTemperature=35.5\r\nWarmUp=" +
           QByteArray::number(warmUpSeconds) + "\r\n";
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
    void SetUp() override {
        if (!std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).starts_with("WarmingUp"))
            PrepareFolder(BiasedSite());
        else
            PrepareFolder(BiasedSite(3600));
    }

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
        const RAVEL_RECT view{0, 0, 320, 230}; // the people's heads, not the blackbody
        REGION_TEMP_RESULT read;
        EXPECT_TRUE(RAVEL_ClientGetRegionTempByRaw(Thermal().StreamHandle(), &view, &read));
        SimHotSpot truth;
        Gate().Scene(1)->HottestIn(QRect(0, 0, 320, 230), Gate().SceneMs(), truth);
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
                    // The blackbody spans x 293-330, y 240-270 of the 352 x 288 window.
                    Mouse(*window->VideoArea(), QEvent::MouseButtonPress, QPoint(286, 232));
                    Mouse(*window->VideoArea(), QEvent::MouseMove, QPoint(300, 250));
                    Mouse(*window->VideoArea(), QEvent::MouseButtonRelease, QPoint(340, 280));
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

// Rule: button 402 calibrates against a forehead thermometer: the live
// picture with its face box, the subject asked for once readings arrive and
// again after a value out of range, the reference sent over the shared
// login, the wait-ready prompt, the device's calibration while the close
// box is ignored, and the stored result.
TEST_F(CalibrationWindow, ForeheadCalibrationAsksThenCalibratesAndStores) {
    QStringList messages;
    QStringList shown;
    QStringList subjects = {"38.5", "36.8"};
    bool stayedWhileCalibrating = false, calibratingAfter = true;
    const int result = Run(
        [&](CZandrelDlg& dialog) {
            WaitFor([] { return Gate().SceneMs() > 4800; }, 10000); // warmed up, a head in the box
            dialog.Commands()->OnToolButton(ToolButton::kCalibration, ToolButton::kReleased, 0);
            calibratingAfter = Thermal().IsCalibrating();
        },
        [&](QWidget& modal) {
            if (auto* mode = qobject_cast<CCalibModeDlg*>(&modal)) {
                shown << QStringLiteral("mode");
                QTimer::singleShot(0, mode, [mode] { DialogControls::Find<QPushButton>(mode, CCalibModeDlg::kConfirm)->click(); });
            } else if (auto* window = qobject_cast<CDlgDiagnosis2*>(&modal)) {
                if (window->Calibrating() && !stayedWhileCalibrating) {
                    KeepShot(*window, QStringLiteral("calib-human-calibrating"));
                    window->reject();
                    stayedWhileCalibrating = window->isVisible();
                }
            } else if (auto* subject = qobject_cast<CInputHumanSubjectDlg*>(&modal)) {
                if (!shown.contains(QStringLiteral("subject")))
                    KeepShot(*subject->parentWidget(), QStringLiteral("calib-human-window"));
                shown << QStringLiteral("subject");
                KeepShot(*subject, QStringLiteral("calib-human-subject"));
                subject->Edit()->setText(subjects.isEmpty() ? QStringLiteral("36.8") : subjects.takeFirst());
                QTimer::singleShot(0, subject, [subject] { subject->accept(); });
            } else if (auto* ready = qobject_cast<CWaitReadyDlg*>(&modal)) {
                shown << QStringLiteral("ready");
                KeepShot(*ready, QStringLiteral("calib-human-ready"));
                QTimer::singleShot(0, ready, [ready] { ready->accept(); });
            } else if (auto* box = qobject_cast<CLocalMessagebox*>(&modal)) {
                Answer(*box, messages);
            }
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(shown, QStringList({"mode", "subject", "subject", "ready"}));
    EXPECT_EQ(messages, QStringList({"请重新输入,输入温度数据在\n（36.2 C ,38.0 C） 之间", "校准完成!"}));
    EXPECT_TRUE(stayedWhileCalibrating);
    // The stored correction: the sensor's 1.5 high and the subject's 36.1-36.8
    // read as 36.8.
    EXPECT_GT(Gate().Sensor(1)->Correction(), 0.7f);
    EXPECT_LT(Gate().Sensor(1)->Correction(), 1.6f);
    EXPECT_TRUE(NoCommandWithoutLogin());
    EXPECT_FALSE(calibratingAfter);
}

// Rule: a device short of thermal equilibrium is refused before the window
// shows (text 972 with caption 1018), and nothing is sent to it but the
// status read.
TEST_F(CalibrationWindow, WarmingUpDeviceIsRefused) {
    QStringList messages;
    const int result = Run(
        [&](CZandrelDlg& dialog) {
            CSimSite::Instance().CallLog().Clear();
            dialog.Commands()->OnToolButton(ToolButton::kCalibration, ToolButton::kReleased, 0);
        },
        [&](QWidget& modal) {
            if (auto* mode = qobject_cast<CCalibModeDlg*>(&modal)) {
                QTimer::singleShot(0, mode, [mode] { DialogControls::Find<QPushButton>(mode, CCalibModeDlg::kConfirm)->click(); });
            } else if (auto* box = qobject_cast<CLocalMessagebox*>(&modal)) {
                messages << box->windowTitle();
                Answer(*box, messages);
            } else if (qobject_cast<CDlgDiagnosis2*>(&modal)) {
                messages << QStringLiteral("window shown");
            }
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(messages, QStringList({"Warning", "设备尚未达到热平衡,请稍后再试\r\n\r\n注:预计设备在上电30分钟左右稳定,不同设备时间略有不同。"}));
    const QList<SimCall> commands = CSimSite::Instance().CallLog().Calls(QStringLiteral("FenwaroCommand"));
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands.front().values.value(1), CALIB_CMD_STATUS);
}

// Rule: button 519 shows the active cell's camera threshold in its unit,
// converts it when the unit changes, refuses what is not a number, and
// writes the Celsius value and the new unit to the camera.
TEST_F(CalibrationWindow, ThresholdDialogWritesCelsiusAndTheNewUnit) {
    QStringList texts;
    bool refusedStayed = false;
    const int result = Run(
        [&](CZandrelDlg& dialog) {
            const std::vector<const CTermCamera*> cameras = ShownCameras(*dialog.VideoArea());
            const auto cell = std::find(cameras.begin(), cameras.end(), Thermal().Camera());
            ASSERT_NE(cell, cameras.end());
            dialog.Commands()->SetActiveCell(int(cell - cameras.begin()));
            dialog.Commands()->OnToolButton(ToolButton::kThreshold, ToolButton::kReleased, 0);
        },
        [&](QWidget& modal) {
            auto* threshold = qobject_cast<CHDAlarmThresholdDlg*>(&modal);
            if (!threshold || !texts.isEmpty())
                return;
            KeepShot(*threshold, QStringLiteral("threshold"));
            texts << threshold->Edit()->text();
            threshold->Radio(1)->click();
            texts << threshold->Edit()->text();
            KeepShot(*threshold, QStringLiteral("threshold-fahrenheit"));
            threshold->Edit()->setText(QStringLiteral("99.5x"));
            threshold->accept();
            refusedStayed = threshold->isVisible();
            threshold->Edit()->setText(QStringLiteral("99.5"));
            threshold->accept();
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(texts, QStringList({"37.3", "99.1"}));
    EXPECT_TRUE(refusedStayed);
    EXPECT_NEAR(Gate().Threshold(1), 37.5f, 0.01f);
    EXPECT_EQ(Gate().TemperatureUnit(), 1);
}

// Rule: a threshold the camera did not take is reported (text 1020) and
// the camera's unit stays as it was.
TEST_F(CalibrationWindow, FailedThresholdWriteIsReportedAndKeepsTheUnit) {
    QStringList messages;
    bool answered = false;
    const int result = Run(
        [&](CZandrelDlg& dialog) {
            const std::vector<const CTermCamera*> cameras = ShownCameras(*dialog.VideoArea());
            const auto cell = std::find(cameras.begin(), cameras.end(), Thermal().Camera());
            ASSERT_NE(cell, cameras.end());
            dialog.Commands()->SetActiveCell(int(cell - cameras.begin()));
            dialog.Commands()->OnToolButton(ToolButton::kThreshold, ToolButton::kReleased, 0);
        },
        [&](QWidget& modal) {
            if (auto* box = qobject_cast<CLocalMessagebox*>(&modal)) {
                Answer(*box, messages);
                return;
            }
            auto* threshold = qobject_cast<CHDAlarmThresholdDlg*>(&modal);
            if (!threshold || answered)
                return;
            answered = true;
            threshold->Radio(1)->click();
            threshold->Edit()->setText(QStringLiteral("99.5"));
            Gate().DropLink();
            WaitFor([] { return Thermal().LinkState() != 1; }, 10000);
            threshold->accept();
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(messages, QStringList({"操作失败,请重新进入!"}));
    EXPECT_NEAR(Gate().Threshold(1), 37.3f, 0.01f);
    EXPECT_EQ(Gate().TemperatureUnit(), 0);
}

} // namespace
