#pragma once

#include <QDialog>

class QRadioButton;

// "校准方式": the choice between the blackbody (mode 0) and the forehead
// thermometer (mode 1, preselected). Its unit controls stay hidden; they
// are preset from the channel's unit and not used.
class CCalibModeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 340;
    enum : int { kBlackbody = 1683, kThermometer = 1684, kConfirm = 1685 };

    CCalibModeDlg(int unit, QWidget* parent = nullptr);
    // 0 blackbody, 1 forehead thermometer.
    int Mode() const;

private:
    QRadioButton* m_blackbody;
    QRadioButton* m_thermometer;
};
