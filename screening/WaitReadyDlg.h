#pragma once

#include <QDialog>

// Asks the operator to have the subject stand ready; OK when ready.
class CWaitReadyDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 351;
    enum : int { kLabel = 1697, kOk = 1676 };

    explicit CWaitReadyDlg(QWidget* parent = nullptr);
};
