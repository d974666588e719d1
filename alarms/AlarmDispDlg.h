#pragma once

#include "alarms/AlarmPopupWorker.h"

#include <QDialog>

#include <memory>
#include <mutex>

// The alarm pop-up (dialog 306): created hidden by the main window and never
// shown; its worker takes the alarm records (CAlarmPopupWorker). At exit the
// worker is stopped before the channels and the camera SDK go; when the
// pop-up is destroyed it empties "AlarmCapTemp" in the program folder.
class CAlarmDispDlg : public QDialog {
public:
    static inline const QString kCaptureFolder = QStringLiteral("AlarmCapTemp");

    explicit CAlarmDispDlg(QWidget* owner);
    ~CAlarmDispDlg() override;

    // Hands the record to the worker, which then owns it; false (the record
    // released) when it cannot. Any thread.
    bool PostAlarmMessage(std::unique_ptr<ALARM_POPUP_MSG> msg);
    // Stops the worker, releasing the records it holds; records posted
    // afterwards are released at once. GUI thread.
    void StopWorker();

private:
    std::mutex m_mutex; // guards the worker pointer, not the worker's work
    std::unique_ptr<CAlarmPopupWorker> m_worker;
};
