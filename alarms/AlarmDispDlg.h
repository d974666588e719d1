#pragma once

#include "alarms/AlarmPopupWorker.h"

#include <QDialog>

#include <memory>

// The alarm pop-up (dialog 306): created hidden by the main window and never
// shown; its worker takes the alarm records (CAlarmPopupWorker). When it is
// destroyed at exit it stops the worker and empties "AlarmCapTemp" in the
// program folder.
class CAlarmDispDlg : public QDialog {
public:
    static inline const QString kCaptureFolder = QStringLiteral("AlarmCapTemp");

    explicit CAlarmDispDlg(QWidget* owner);
    ~CAlarmDispDlg() override;

    // Hands the record to the worker, which then owns it; false (the record
    // released) when it cannot. Any thread.
    bool PostAlarmMessage(std::unique_ptr<ALARM_POPUP_MSG> msg);

private:
    std::unique_ptr<CAlarmPopupWorker> m_worker;
};
