/*
 * Asks for the reference temperature in the channel's unit, starting from a Celsius value, and
 * closes on OK once the entry parses. The constructor converts for display and accept converts
 * back.
 */
#include "screening/InputHumanSubjectDlg.h"

#include "screening/HumanCalibrationRules.h"
#include "screening/TemperatureEntry.h"

#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// CustomizeWindowHint drops the default title-bar buttons, and WindowTitleHint brings back the
// title alone.
CInputHumanSubjectDlg::CInputHumanSubjectDlg(int unit, float celsius, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_unit(unit), m_celsius(celsius) {
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("Calibration Window"));
    Add<QLabel>(this, kLabel, QRect(16, 16, 300, 24),
                FormatLangString(1019, QString(CTemperatureEntry::UnitLetter(unit))));
    m_edit = Add<QLineEdit>(this, kEdit, QRect(16, 46, 180, 26),
                            QString::asprintf("%.1f", CTemperatureEntry::FromCelsius(celsius, unit)));
    auto* ok = Add<QPushButton>(this, kOk, QRect(206, 45, 100, 28), QStringLiteral("确定"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CInputHumanSubjectDlg::accept);
    setFixedSize(330, 90);
    TranslateDialog(kDialog, this);
}

void CInputHumanSubjectDlg::accept() {
    // Only the form of the text is tested, not the calibration range: 20.0 in Celsius closes the
    // dialog. A refused entry leaves m_celsius as it was.
    const std::optional<float> value = CHumanCalibrationRules::ParseSubject(m_edit->text(), m_unit);
    if (!value) {
        m_edit->clear();
        m_edit->setFocus();
        return;
    }
    m_celsius = *value;
    QDialog::accept();
}
