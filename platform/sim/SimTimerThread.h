#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A simulator thread that runs tasks at their time, one at a time. Tasks
// belong to an owner (a connection) so that closing the owner can drop its
// queued tasks and wait for its running one: after Cancel() returns, none of
// the owner's tasks runs any more.
class CSimTimerThread {
public:
    CSimTimerThread();
    // Drops what is queued and joins (a thread destroyed by its own task
    // ends right after that task).
    ~CSimTimerThread();
    CSimTimerThread(const CSimTimerThread&) = delete;
    CSimTimerThread& operator=(const CSimTimerThread&) = delete;

    void Post(const void* owner, int delayMs, std::function<void()> task);
    // Drops the owner's queued tasks and waits until its running task, if
    // any, has finished (no wait on this thread itself).
    void Cancel(const void* owner);
    bool IsCurrentThread() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Task {
        Clock::time_point due;
        uint64_t order = 0;
        const void* owner = nullptr;
        std::function<void()> run;
    };
    // Shared with the thread, so that it may outlive the object.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Task> tasks; // unsorted; few at a time
        uint64_t nextOrder = 0;
        const void* running = nullptr;
        bool stopping = false;
    };

    static void Run(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
