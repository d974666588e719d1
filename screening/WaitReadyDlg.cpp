/*
 * Builds a small fixed-size dialog whose single button accepts it; Escape or closing the window
 * rejects it, so the caller can tell the two apart.
 */
#include "screening/WaitReadyDlg.h"

#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"

#include <QLabel>
#include <QPushButton>

CWaitReadyDlg::CWaitReadyDlg(QWidget* parent) : QDialog(parent) {
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("Calibration Window"));
    auto* label = Add<QLabel>(this, kLabel, QRect(16, 16, 340, 60),
                              QStringLiteral("Please have subject stand 6 feet from camera with head centered in "
                                             "calibration box. Press OK when ready."));
    label->setWordWrap(true);
    auto* ok = Add<QPushButton>(this, kOk, QRect(136, 86, 100, 28), QStringLiteral("OK"));
    // As the default button, it is also pressed by Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(372, 126);
    // Comes last, once the title, label and button exist.
    TranslateDialog(kDialog, this);
}
