#pragma once

#include "common/WorkerThread.h"
#include "video/AlarmPopupMsg.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

// The thread message that hands an alarm record to the worker.
constexpr uint32_t WM_ALARMDISP_ADD = 1043;

// The worker of the alarm pop-up: it takes the alarm records one after the
// other, waits until each one's snapshot captures have ended (at most
// kPictureWaitMs per picture), then releases the record, which stops its
// captures. Only this thread waits for pictures: the SDK threads and the GUI
// thread hand records over and go on.
// Ownership of a record passes with Post. Stopping (the destructor) ends the
// wait in progress and releases the records still queued without waiting.
class CAlarmPopupWorker {
public:
    static constexpr int kPictureWaitMs = 2000;

    CAlarmPopupWorker();
    ~CAlarmPopupWorker();
    CAlarmPopupWorker(const CAlarmPopupWorker&) = delete;
    CAlarmPopupWorker& operator=(const CAlarmPopupWorker&) = delete;

    // Queues the record; false for a null record or a worker that is
    // stopping, the record then being released at once. Any thread.
    bool Post(std::unique_ptr<ALARM_POPUP_MSG> msg);

    // Deletes everything in the folder except entries whose names begin with
    // "."; sub-folders are emptied and removed, links are removed without
    // following them; the folder itself stays.
    static void EmptyCaptureFolder(const QString& folder);

private:
    void Handle(CMessageEvent& message);
    void WaitForPictures(const ALARM_POPUP_MSG& msg);
    void WaitFor(const ALARM_PICTURE_SLOT& slot);

    std::mutex m_mutex;
    std::condition_variable m_stopWake;
    std::atomic<bool> m_stopping{false};
    CWorkerThread m_thread; // last: starts after everything it uses
};
