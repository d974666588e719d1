#pragma once

#include "common/MessageEvent.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A thread that is a message loop: messages posted from any thread are
// handled on it one at a time, in the order they were queued. It is never
// killed: Quit() lets it finish what was queued before, Join() waits for it
// a bounded time, and the destructor quits and waits until it has ended
// (so it must not be destroyed from its own handler).
class CWorkerThread {
public:
    using Handler = std::function<void(CMessageEvent&)>;

    explicit CWorkerThread(Handler handler);
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // False after Quit() and for a null message; a refused record is freed.
    bool Post(std::unique_ptr<CMessageEvent> message);
    bool Post(uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0) {
        return Post(std::make_unique<CMessageEvent>(message, wParam, lParam));
    }
    template <class T>
    bool Post(uint32_t message, intptr_t wParam, intptr_t lParam, std::unique_ptr<T> payload) {
        return Post(std::make_unique<CMessageEvent>(message, wParam, lParam, std::move(payload)));
    }

    void Quit();
    // Waits up to timeoutMs for the thread to end; true when it has ended.
    // Always false on the thread itself.
    bool Join(int timeoutMs);
    bool IsCurrentThread() const;

private:
    void Run();
    std::unique_ptr<CMessageEvent> Next();

    Handler m_handler;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_ended;
    std::deque<std::unique_ptr<CMessageEvent>> m_queue;
    bool m_quitting = false;
    bool m_running = true;
    std::mutex m_joinMutex;
    std::thread m_thread; // last: starts after everything it uses
};
