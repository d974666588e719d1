/*
 * Runs a handler on its own thread for messages taken from a queue. Post and Quit change the
 * shared state under m_mutex and wake Next, which feeds Run until it returns null; Run then clears
 * m_running, which Join waits for. Joining uses the separate m_joinMutex, because Run needs
 * m_mutex for its last step and could not end while a joiner held it.
 */
#include "common/WorkerThread.h"

#include <chrono>

namespace {
thread_local const CWorkerThread* t_currentWorker = nullptr;
}

CWorkerThread::CWorkerThread(Handler handler)
    : m_handler(std::move(handler)), m_thread(&CWorkerThread::Run, this) {}

CWorkerThread::~CWorkerThread() {
    Quit();
    std::lock_guard joinLock(m_joinMutex);
    if (m_thread.joinable())
        m_thread.join();
}

bool CWorkerThread::Post(std::unique_ptr<CMessageEvent> message) {
    if (!message)
        return false; // a null in the queue would read as the end of the loop
    {
        std::lock_guard lock(m_mutex);
        if (m_quitting)
            return false;
        m_queue.push_back(std::move(message));
    }
    m_queued.notify_one();
    return true;
}

void CWorkerThread::Quit() {
    {
        std::lock_guard lock(m_mutex);
        m_quitting = true;
    }
    m_queued.notify_one();
}

bool CWorkerThread::Join(int timeoutMs) {
    // A thread joining itself would wait for its own end.
    if (IsCurrentThread())
        return false;
    {
        std::unique_lock lock(m_mutex);
        if (!m_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_running; }))
            return false;
    }
    // Several callers may see the end at once; the lock and joinable() let only one of them join.
    std::lock_guard joinLock(m_joinMutex);
    if (m_thread.joinable())
        m_thread.join();
    return true;
}

bool CWorkerThread::IsCurrentThread() const {
    return t_currentWorker == this;
}

std::unique_ptr<CMessageEvent> CWorkerThread::Next() {
    std::unique_lock lock(m_mutex);
    m_queued.wait(lock, [this] { return m_quitting || !m_queue.empty(); });
    // The queue is tested, not m_quitting, so messages queued before Quit are still handed out.
    if (m_queue.empty())
        return nullptr;
    auto message = std::move(m_queue.front());
    m_queue.pop_front();
    return message;
}

void CWorkerThread::Run() {
    t_currentWorker = this;
    while (auto message = Next())
        m_handler(*message);
    std::lock_guard lock(m_mutex);
    m_running = false;
    m_ended.notify_all();
}
