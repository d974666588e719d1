/*
 * Lets the operator edit a camera's alarm threshold in either unit and sends the outcome back over
 * the camera's link. The widgets hold text and a checked button, while the numbers live in the
 * CThresholdForm, so the unit and Sure handlers first hand it the edit's text and then act on its
 * answer. OpenFor drives the whole round: read, modal dialog, threshold write, unit write.
 */
#include "screening/HDAlarmThresholdDlg.h"

#include "screening/TemperatureEntry.h"

#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"
#include "video/TemperatureLink.h"
#include "video/VideoChannel.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kOperationFailed = 1020;
constexpr int kCaption = 980;

} // namespace

CHDAlarmThresholdDlg::CHDAlarmThresholdDlg(float celsius, int unit, QWidget* parent)
    : QDialog(parent), m_form(celsius, unit) {
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("人头检测报警阈值"));
    m_label = Add<QLabel>(this, kLabel, QRect(16, 16, 160, 24), QStringLiteral("Alarm Threshold(C):"));
    m_edit = Add<QLineEdit>(this, kEdit, QRect(176, 15, 100, 26));
    Add<QGroupBox>(this, kGroup, QRect(16, 48, 260, 48), QStringLiteral("温度单位"));
    m_celsius = Add<QRadioButton>(this, kCelsius, QRect(36, 68, 60, 20), QStringLiteral("C"));
    m_fahrenheit = Add<QRadioButton>(this, kFahrenheit, QRect(136, 68, 60, 20), QStringLiteral("F"));
    auto* units = new QButtonGroup(this);
    // The group ids are the unit numbers OnUnit receives, and they must agree with Radio, where 1
    // is Fahrenheit.
    units->addButton(m_celsius, 0);
    units->addButton(m_fahrenheit, 1);
    auto* sure = Add<QPushButton>(this, kSure, QRect(96, 106, 100, 28), QStringLiteral("Sure"));
    sure->setDefault(true);
    connect(sure, &QPushButton::clicked, this, &CHDAlarmThresholdDlg::accept);
    connect(units, &QButtonGroup::idClicked, this, &CHDAlarmThresholdDlg::OnUnit);
    setFixedSize(292, 146);
    TranslateDialog(kDialog, this);
    // setChecked does not emit idClicked, so OnUnit does not run here.
    Radio(m_form.ShownUnit())->setChecked(true);
    ShowForm();
}

void CHDAlarmThresholdDlg::ShowForm() {
    m_edit->setText(m_form.Text());
    m_label->setText(FormatLangString(1016, CTemperatureEntry::UnitLetter(m_form.ShownUnit())));
}

void CHDAlarmThresholdDlg::OnUnit(int unit) {
    // The typed text must reach the form before ShowForm overwrites the edit.
    m_form.SetText(m_edit->text());
    m_form.OnUnit(unit);
    ShowForm();
}

void CHDAlarmThresholdDlg::accept() {
    m_form.SetText(m_edit->text());
    switch (m_form.OnSure(m_fahrenheit->isChecked() ? 1 : 0)) {
    case CThresholdForm::Sure::FocusEdit:
    case CThresholdForm::Sure::NotANumber:
        // The dialog stays open with the text selected, so typing replaces it.
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    case CThresholdForm::Sure::Confirm: {
        // Value and bounds are kept in Celsius and converted to the form's unit for the question.
        // Any answer but Yes goes back to the dialog with the entry untouched.
        const QString question = QString::asprintf(
            "%.1f %c lies outside %.1f-%.1f %c. Keep it?",
            CTemperatureEntry::FromCelsius(m_form.Threshold(), m_form.Unit()),
            CTemperatureEntry::UnitLetter(m_form.Unit()).toLatin1(),
            CTemperatureEntry::FromCelsius(CThresholdForm::kLowest, m_form.Unit()),
            CTemperatureEntry::FromCelsius(CThresholdForm::kHighest, m_form.Unit()),
            CTemperatureEntry::UnitLetter(m_form.Unit()).toLatin1());
        if (LocalMessageBox(question, GetLangString(kCaption), 4, this) != IDYES)
            return;
        break;
    }
    case CThresholdForm::Sure::Accept:
        break;
    }
    QDialog::accept();
}

void CHDAlarmThresholdDlg::closeEvent(QCloseEvent* event) {
    // The base version is named because reject() is overridden to do nothing; through the override
    // the close box could not end exec().
    QDialog::reject();
    event->accept();
}

void CHDAlarmThresholdDlg::OpenFor(CVideoChannel* channel, QWidget* parent) {
    if (!channel || channel->StreamHandle() == -1)
        return;
    CTemperatureLink& link = channel->TemperatureLink();
    // The flag picks the direction: false reads into the variable, true writes it.
    float celsius = 0;
    if (!link.BodyTempThreshold(&celsius, false))
        return;
    const int unit = link.TempUnit();
    CHDAlarmThresholdDlg dialog(celsius, unit, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    float threshold = dialog.Threshold();
    if (!link.BodyTempThreshold(&threshold, true)) {
        LocalMessageBox(GetLangString(kOperationFailed), GetLangString(kCaption), 0, parent);
        return;
    }
    if (dialog.Unit() != unit)
        link.SetTemperatureUnit(dialog.Unit());
}
