/*
 * Holds each alarm record on a thread of its own until its snapshot captures have ended or run out
 * of time, then frees it. Post queues the record, Handle takes it over and WaitForPictures picks
 * the slots to wait for. Once the destructor has set m_stopping, records still queued pass through
 * Handle without a wait.
 */
#include "alarms/AlarmPopupWorker.h"

#include "common/Clock.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>

namespace {

// How often a wait looks at the capture again.
constexpr int kPictureCheckMs = 10;

bool HasPath(const ALARM_PICTURE_SLOT& slot) {
    return !slot.path.isEmpty();
}

} // namespace

CAlarmPopupWorker::CAlarmPopupWorker() : m_thread([this](CMessageEvent& message) { Handle(message); }) {}

CAlarmPopupWorker::~CAlarmPopupWorker() {
    {
        // Although the flag is atomic, it is set under the mutex: otherwise the notify could fall
        // between a waiter's test and its sleep and be missed.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopWake.notify_all();
    m_thread.Quit();
    // The destructor of m_thread waits for the thread, which only releases
    // what is left.
}

bool CAlarmPopupWorker::Post(std::unique_ptr<ALARM_POPUP_MSG> msg) {
    if (!msg || m_stopping)
        return false;
    return m_thread.Post(WM_ALARMDISP_ADD, 0, 0, std::move(msg));
}

void CAlarmPopupWorker::Handle(CMessageEvent& message) {
    if (message.Message() != WM_ALARMDISP_ADD)
        return;
    const std::unique_ptr<ALARM_POPUP_MSG> msg = message.TakePayload<ALARM_POPUP_MSG>();
    if (msg && !m_stopping)
        WaitForPictures(*msg);
    // msg is released here: its captures stop.
}

void CAlarmPopupWorker::WaitForPictures(const ALARM_POPUP_MSG& msg) {
    const ALARM_PICTURE_SLOT& first = msg.pictures[0];
    const ALARM_PICTURE_SLOT& second = msg.pictures[1];
    // One missing path among two pictures means no wait for either.
    if (msg.nPictures == 1 && HasPath(first)) {
        WaitFor(first);
    } else if (msg.nPictures == 2 && HasPath(first) && HasPath(second)) {
        WaitFor(first);
        WaitFor(second); // whatever the first wait gave
    }
}

void CAlarmPopupWorker::WaitFor(const ALARM_PICTURE_SLOT& slot) {
    const IClock& clock = DefaultClock();
    const int64_t start = clock.MonotonicMs();
    std::unique_lock lock(m_mutex);
    // Nothing signals m_stopWake when a slot becomes final, so it is polled every 10 ms; only
    // stopping wakes the wait early.
    while (!slot.final && !m_stopping && clock.MonotonicMs() - start < kPictureWaitMs)
        m_stopWake.wait_for(lock, std::chrono::milliseconds(kPictureCheckMs), [this] { return m_stopping.load(); });
}

void CAlarmPopupWorker::EmptyCaptureFolder(const QString& folder) {
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')))
            continue;
        // isDir() is also true for a link to a folder; without the second test the link's target
        // would be emptied.
        if (entry.isDir() && !entry.isSymLink()) {
            EmptyCaptureFolder(entry.filePath());
            dir.rmdir(entry.fileName());
        } else {
            QFile::remove(entry.filePath());
        }
    }
}
