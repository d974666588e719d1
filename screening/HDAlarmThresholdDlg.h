#pragma once

#include "screening/ThresholdForm.h"

#include <QDialog>

class CVideoChannel;
class QLabel;
class QLineEdit;
class QRadioButton;

// "人头检测报警阈值": the body-temperature alarm threshold that a thermal
// camera with head detection keeps, shown and entered in Celsius or
// Fahrenheit. Escape is ignored; the close box ends it and nothing is
// written. GUI thread.
class CHDAlarmThresholdDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 344;
    enum : int { kEdit = 1087, kSure = 1607, kLabel = 1688, kGroup = 1689, kCelsius = 1690, kFahrenheit = 1691 };

    // The threshold in Celsius and the camera's unit.
    CHDAlarmThresholdDlg(float celsius, int unit, QWidget* parent = nullptr);

    float Threshold() const { return m_form.Threshold(); }
    int Unit() const { return m_form.Unit(); }
    QLineEdit* Edit() const { return m_edit; }
    QRadioButton* Radio(int unit) const { return unit == 1 ? m_fahrenheit : m_celsius; }

    // The toolbar's command over the channel of the active cell: read the
    // threshold, run the dialog, write what it returns and switch the
    // camera's unit when it changed. A failed write is reported (text 1020)
    // and leaves the unit alone. Nothing without a channel or an open
    // stream, or when the read fails.
    static void OpenFor(CVideoChannel* channel, QWidget* parent);

public slots:
    void accept() override;
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnUnit(int unit);
    void ShowForm();

    CThresholdForm m_form;
    QLineEdit* m_edit;
    QLabel* m_label;
    QRadioButton* m_celsius;
    QRadioButton* m_fahrenheit;
};
