/*
 * Asks which calibration method to use and reports it as a number. The choice lives only in the
 * radio buttons, which Mode reads after the dialog has ended. Dismissing the dialog leaves them as
 * they are, so the caller must check the dialog's result before trusting Mode.
 */
#include "screening/CalibModeDlg.h"

#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

CCalibModeDlg::CCalibModeDlg(int unit, QWidget* parent) : QDialog(parent) {
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("校准方式"));
    m_blackbody = Add<QRadioButton>(this, kBlackbody, QRect(20, 16, 300, 24), QStringLiteral("自动校准 (用黑体自动校准)"));
    m_thermometer =
        Add<QRadioButton>(this, kThermometer, QRect(20, 46, 300, 24), QStringLiteral("手动校准 (用额温枪手动校准)"));
    m_thermometer->setChecked(true);
    auto* confirm = Add<QPushButton>(this, kConfirm, QRect(120, 84, 100, 28), QStringLiteral("确认"));
    // Makes Enter confirm the choice.
    confirm->setDefault(true);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);

    // The unit controls: preset, never shown.
    Add<QRadioButton>(this, 1686, QRect(20, 120, 100, 20), QStringLiteral("单位切换"))->hide();
    auto* units = Add<QComboBox>(this, 1336, QRect(130, 120, 60, 20));
    units->addItems({QStringLiteral("C"), QStringLiteral("F")});
    // Only unit 1 selects F; any other value falls back to C.
    units->setCurrentIndex(unit == 1 ? 1 : 0);
    units->hide();
    Add<QGroupBox>(this, 1689, QRect(200, 116, 120, 24), QStringLiteral("温度单位"))->hide();
    Add<QRadioButton>(this, 1690, QRect(210, 120, 40, 20), QStringLiteral("C"))->hide();
    Add<QRadioButton>(this, 1691, QRect(260, 120, 40, 20), QStringLiteral("F"))->hide();
    setFixedSize(340, 124);
    // Runs once all controls, hidden ones included, have been added.
    TranslateDialog(kDialog, this);
}

// Tests the blackbody button alone, so anything but a checked blackbody reads as 1.
int CCalibModeDlg::Mode() const {
    return m_blackbody->isChecked() ? 0 : 1;
}
