/*
 * Plays an operator at the calibration windows and checks what they refuse, what they hand back
 * and which texts they show. A test either drives a window directly, through its edit, mouse
 * events and finish or accept method, or runs a blocking call under a polling timer that answers
 * the modal windows it opens. The process-wide call log of the simulated site then tells whether a
 * device function was reached, so the cases that count calls clear it first.
 */
#include "screening/BlackBodyCalibTipsDlg.h"
#include "screening/CalibModeDlg.h"
#include "screening/DlgDiagnosis2.h"
#include "screening/DlgDiagnosis3.h"
#include "screening/DlgDiagnosisJZ.h"
#include "screening/InputHumanSubjectDlg.h"

#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"
#include "controls/StaticVideoWnd.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/sim/SimSite.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers the modal windows that open while action runs: each goes to
// answer, a message box is noted and closed.
QStringList WithModals(const std::function<void()>& action, const std::function<void(QWidget&)>& answer = {}) {
    QStringList messages;
    QTimer poll;
    // A modal window blocks action in an event loop of its own, and that loop delivers these
    // timeouts. The connection ends with the local timer, so the captured references do not
    // outlive the call.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<CLocalMessagebox*>(modal)) {
            messages << box->Message()->text();
            box->Button(CLocalMessagebox::kOk)->click();
        } else if (modal && answer) {
            // The answer may close this window and let the next one open, so it runs from a queued
            // call and not inside the poll's own timeout. With the window as context, the call is
            // dropped if the window is destroyed first.
            QTimer::singleShot(0, modal, [&answer, modal] { answer(*modal); });
        }
    });
    // Started before action, because action does not return while a modal window is open.
    poll.start(10);
    action();
    return messages;
}

int FenwaroCalls() {
    int calls = 0;
    for (const SimCall& call : CSimSite::Instance().CallLog().Entries())
        calls += call.function.startsWith(QLatin1String("Fenwaro")) ? 1 : 0;
    return calls;
}

// Rule: finishing the blackbody window checks the set-point, then the
// rectangle, then waits for the video's size; each refusal keeps it open.
TEST(CalibrationDialogs, BlackbodyFinishRefusals) {
    struct Case {
        const char* what;
        bool drag;
        const char* text;
        // A set-point out of range is wiped, while a valid one survives the later refusals: 35.5
        // is still there after the missing rectangle.
        const char* editAfter;
        QStringList messages;
    } const cases[] = {
        {"nothing entered", true, "", "", {}},
        {"below the range", true, "34.9", "", {}},
        {"above the range", true, "36.1", "", {}},
        {"no rectangle", false, "35.5", "35.5", {QStringLiteral("请框出黑体位置!")}},
        {"no video yet", true, "35.5", "35.5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSimSite::Instance().CallLog().Clear();
        // A new window for each case, so no rectangle is left over from the one before.
        CDlgDiagnosis3 window(nullptr, 0, nullptr, nullptr);
        window.show();
        if (c.drag) {
            QWidget& video = *window.VideoArea();
            for (auto [type, at] : {std::pair{QEvent::MouseButtonPress, QPoint(10, 20)},
                                    std::pair{QEvent::MouseButtonRelease, QPoint(110, 120)}}) {
                // Qt reports the buttons held after the event: the left one for the press, none
                // for the release.
                QMouseEvent event(type, QPointF(at), video.mapToGlobal(QPointF(at)), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                // sendEvent delivers at once, so the rectangle from (10, 20) to (110, 120) is
                // complete before OnFinish runs.
                QApplication::sendEvent(&video, &event);
            }
        }
        window.Setpoint()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(WithModals([&] { window.OnFinish(); }), c.messages);
        EXPECT_EQ(window.Setpoint()->text(), QString::fromLatin1(c.editAfter));
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(FenwaroCalls(), 0);
    }
}

// Rule: the subject dialog clears a refused entry and stays; Escape does
// not end it; an accepted entry comes back in Celsius.
TEST(CalibrationDialogs, SubjectDialogRefusesAndConverts) {
    CInputHumanSubjectDlg celsius(0, 36.5f);
    EXPECT_EQ(celsius.Edit()->text(), QStringLiteral("36.5"));
    celsius.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // A QDialog rejects on Escape by default, which would hide it; the visibility check below
    // covers this key as well as the refused "36.".
    QApplication::sendEvent(&celsius, &escape);
    celsius.Edit()->setText(QStringLiteral("36."));
    celsius.accept();
    EXPECT_TRUE(celsius.isVisible());
    EXPECT_EQ(celsius.Edit()->text(), QString());
    celsius.Edit()->setText(QStringLiteral("37.1"));
    celsius.accept();
    EXPECT_EQ(celsius.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(celsius.Value(), 37.1f);

    CInputHumanSubjectDlg fahrenheit(1, 37.0f);
    EXPECT_EQ(fahrenheit.Edit()->text(), QStringLiteral("98.6"));
    // The edit holds Fahrenheit but Value() is Celsius: (97.2 - 32) / 1.8 = 36.22.
    fahrenheit.Edit()->setText(QStringLiteral("97.2"));
    fahrenheit.accept();
    EXPECT_NEAR(fahrenheit.Value(), 36.22f, 0.01f);
}

// Rule: leaving the wizard at the mode choice or at the blackbody
// instructions reaches no device.
TEST(CalibrationDialogs, CancelledWizardReachesNoDevice) {
    CTermServer server;
    server.m_strAddress = QStringLiteral("10.0.0.1");
    CTermCamera camera;
    camera.m_pServer = &server;
    struct Case {
        const char* what;
        std::function<void(QWidget&)> answer;
    } const cases[] = {
        {"mode dialog closed", [](QWidget& modal) { static_cast<QDialog&>(modal).reject(); }},
        {"instructions cancelled",
         [](QWidget& modal) {
             // One answer serves both windows the wizard opens, so it tells them apart by type:
             // accepting the mode dialog with blackbody chosen leads to the instructions, and
             // those are cancelled.
             if (auto* mode = qobject_cast<CCalibModeDlg*>(&modal)) {
                 DialogControls::Find<QRadioButton>(mode, CCalibModeDlg::kBlackbody)->setChecked(true);
                 mode->accept();
             } else if (auto* tips = qobject_cast<CBlackBodyCalibTipsDlg*>(&modal)) {
                 DialogControls::Find<QPushButton>(tips, CBlackBodyCalibTipsDlg::kCancel)->click();
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSimSite::Instance().CallLog().Clear();
        CALIB_WIZARD wizard;
        wizard.camera = &camera;
        // Neither Rejected (0) nor Accepted (1), so the check below cannot pass on the initial
        // value.
        int result = -1;
        WithModals([&] { result = CDlgDiagnosis2(wizard).Run(); }, c.answer);
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(FenwaroCalls(), 0);
    }
    // Unlinked before the destructors run, so the camera's destructor meets no server pointer.
    camera.m_pServer = nullptr;
}

// Rule: the texts name the set-point range in the channel's unit, and the
// wait box counts its dots from none to three in the interface language.
TEST(CalibrationDialogs, TextsFollowUnitAndLanguage) {
    // The dialogs passed in are temporaries that live until the end of the full expression; the
    // text is returned by value and outlives them.
    const auto label = [](const QWidget& dialog, int control) {
        return DialogControls::Find<QLabel>(&dialog, control)->text();
    };
    EXPECT_EQ(label(CBlackBodyCalibTipsDlg(0), CBlackBodyCalibTipsDlg::kSetpoint),
              QStringLiteral("2)Assign blackbody setpoint temperature to 35.0-36.0C."));
    EXPECT_EQ(label(CBlackBodyCalibTipsDlg(1), CBlackBodyCalibTipsDlg::kSetpoint),
              QStringLiteral("2)Assign blackbody setpoint temperature to 95.0-96.8F."));
    EXPECT_TRUE(label(CDlgDiagnosis3(nullptr, 1, nullptr, nullptr), CDlgDiagnosis3::kLabel)
                    .endsWith(QStringLiteral("here(95.0-96.8F):")));
    EXPECT_EQ(CDlgDiagnosisJZ::TickText(true, 0), QStringLiteral("正在校准温度,请稍后"));
    EXPECT_EQ(CDlgDiagnosisJZ::TickText(true, 3), QStringLiteral("正在校准温度,请稍后..."));
    // The dots start over after three, so tick 5 shows one: 5 modulo 4 is 1.
    EXPECT_EQ(CDlgDiagnosisJZ::TickText(false, 5), QStringLiteral("Please have calibration subject hold still for ~1 min."));
}

} // namespace
