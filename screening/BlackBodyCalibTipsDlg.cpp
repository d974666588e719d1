/*
 * Shows the blackbody instructions and ends with Accepted or Rejected. The constructor builds the
 * controls, translates them by the dialog's id and then fills in the set-point range. Cancel and
 * the close box both give Rejected, so a caller cannot tell them apart.
 */
#include "screening/BlackBodyCalibTipsDlg.h"

#include "screening/BlackbodyForm.h"

#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

CBlackBodyCalibTipsDlg::CBlackBodyCalibTipsDlg(int unit, QWidget* parent) : QDialog(parent) {
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("Calibration Window"));
    Add<QLabel>(this, kPosition, QRect(16, 16, 440, 24),
                QStringLiteral("1)Position blackbody 3.5~6.5ft(1~2m) in front of camera`s field of view."));
    Add<QLabel>(this, kSetpoint, QRect(16, 46, 440, 24), QString());
    // Created but hidden; it would overlap the buttons, which begin at y 84 while this label runs
    // from 76 to 100.
    Add<QLabel>(this, kPressEnter, QRect(16, 76, 440, 24), QStringLiteral("Press Enter to Continue"))->hide();
    auto* ok = Add<QPushButton>(this, kOk, QRect(130, 84, 100, 28), QStringLiteral("OK"));
    auto* cancel = Add<QPushButton>(this, kCancel, QRect(246, 84, 100, 28), QStringLiteral("Cancel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(476, 126);
    TranslateDialog(kDialog, this);
    // Written after TranslateDialog, so the text with the range is the one that stands.
    DialogControls::Find<QLabel>(this, kSetpoint)->setText(FormatLangString(1025, CBlackbodyForm::RangeText(unit)));
}

// Escape is swallowed here because QDialog's own handler would reject the dialog. Both the main
// Return key and the keypad's Enter accept; other keys go to the base class.
void CBlackBodyCalibTipsDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CBlackBodyCalibTipsDlg::closeEvent(QCloseEvent* event) {
    reject();
    event->accept();
}
