/*
 * Owns the worker that processes alarm records and controls its end. Posting and stopping meet at
 * the mutex-guarded pointer, and a null pointer means stopped.
 */
#include "alarms/AlarmDispDlg.h"

#include "controls/LangWidgets.h"
#include "common/ProgramFolder.h"

namespace {
constexpr int kDialogId = 306;
}

CAlarmDispDlg::CAlarmDispDlg(QWidget* owner) : QDialog(owner), m_worker(std::make_unique<CAlarmPopupWorker>()) {
    TranslateDialog(kDialogId, this);
}

CAlarmDispDlg::~CAlarmDispDlg() {
    // Does nothing if StopWorker has already run, as the pointer is then null.
    StopWorker();
    CAlarmPopupWorker::EmptyCaptureFolder(CProgramFolder::File(kCaptureFolder));
}

bool CAlarmDispDlg::PostAlarmMessage(std::unique_ptr<ALARM_POPUP_MSG> msg) {
    std::lock_guard lock(m_mutex);
    return m_worker && m_worker->Post(std::move(msg));
}

// The worker is joined outside the lock.
void CAlarmDispDlg::StopWorker() {
    std::unique_ptr<CAlarmPopupWorker> worker;
    {
        std::lock_guard lock(m_mutex);
        // While the old worker is being destroyed, a concurrent PostAlarmMessage gets the lock at
        // once, sees null and returns false.
        worker = std::move(m_worker);
    }
}
