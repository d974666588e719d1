#pragma once

#include <QDialog>

// The blackbody instructions, with the set-point range in the channel's
// unit. Enter ends it with OK; Escape is ignored; Cancel and the close box
// end it otherwise.
class CBlackBodyCalibTipsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 353;
    enum : int { kPosition = 1665, kSetpoint = 1666, kPressEnter = 1667, kOk = 1676, kCancel = 1602 };

    CBlackBodyCalibTipsDlg(int unit, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
