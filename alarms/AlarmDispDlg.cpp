#include "alarms/AlarmDispDlg.h"

#include "common/Lang.h"
#include "common/ProgramFolder.h"

namespace {
constexpr int kDialogId = 306;
}

CAlarmDispDlg::CAlarmDispDlg(QWidget* owner) : QDialog(owner), m_worker(std::make_unique<CAlarmPopupWorker>()) {
    TranslateDialog(kDialogId, this);
}

CAlarmDispDlg::~CAlarmDispDlg() {
    m_worker.reset(); // waits for the worker
    CAlarmPopupWorker::EmptyCaptureFolder(CProgramFolder::File(kCaptureFolder));
}

bool CAlarmDispDlg::PostAlarmMessage(std::unique_ptr<ALARM_POPUP_MSG> msg) {
    return m_worker && m_worker->Post(std::move(msg));
}
