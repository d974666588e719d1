#pragma once

#include <QDialog>

class QLineEdit;

// The subject's temperature measured with the reference thermometer, in
// the channel's unit; the value goes in and out in Celsius. A refused entry
// is cleared and the edit gets the focus. Escape is ignored; the dialog has
// no close box.
class CInputHumanSubjectDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 349;
    enum : int { kLabel = 1694, kEdit = 1087, kOk = 1676 };

    CInputHumanSubjectDlg(int unit, float celsius, QWidget* parent = nullptr);
    float Value() const { return m_celsius; }
    QLineEdit* Edit() const { return m_edit; }

public slots:
    void accept() override;
    void reject() override {}

private:
    int m_unit;
    float m_celsius;
    QLineEdit* m_edit;
};
