/*
 * Runs posted tasks on one thread by due time, with the order of posting breaking ties. Post,
 * Cancel and the loop share the state under its mutex, and one condition variable serves both
 * directions: it wakes the loop for new work or stopping, and wakes Cancel when a task has ended.
 * The loop releases the mutex while a task runs, so a task may itself call Post or Cancel.
 */
#include "platform/sim/SimTimerThread.h"

#include <algorithm>

CSimTimerThread::CSimTimerThread() : m_state(std::make_shared<State>()), m_thread(&CSimTimerThread::Run, m_state) {}

CSimTimerThread::~CSimTimerThread() {
    std::vector<Task> dropped;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        dropped.swap(m_state->tasks);
    }
    m_state->changed.notify_all();
    // A thread cannot join itself, so it is detached here; Run holds its own shared_ptr, which
    // keeps the state alive until the loop sees stopping.
    if (IsCurrentThread())
        m_thread.detach();
    else
        m_thread.join();
    // dropped tasks release what they hold outside the lock
}

void CSimTimerThread::Post(const void* owner, int delayMs, std::function<void()> task) {
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->stopping)
            return;
        m_state->tasks.push_back({Clock::now() + std::chrono::milliseconds(std::max(0, delayMs)),
                                  m_state->nextOrder++, owner, std::move(task)});
    }
    m_state->changed.notify_all();
}

void CSimTimerThread::Cancel(const void* owner) {
    // Collects the tasks so that their captures are destroyed on return, after the unlock; a
    // capture's destructor can then use this object without deadlocking.
    std::vector<Task> dropped;
    std::unique_lock lock(m_state->mutex);
    for (auto it = m_state->tasks.begin(); it != m_state->tasks.end();) {
        if (it->owner == owner) {
            dropped.push_back(std::move(*it));
            it = m_state->tasks.erase(it);
        } else {
            ++it;
        }
    }
    // running is cleared after the task returns, so a task that waited here for its own owner
    // would never wake.
    if (!IsCurrentThread())
        m_state->changed.wait(lock, [&] { return m_state->running != owner; });
    lock.unlock();
}

bool CSimTimerThread::IsCurrentThread() const {
    return std::this_thread::get_id() == m_thread.get_id();
}

void CSimTimerThread::Run(std::shared_ptr<State> state) {
    std::unique_lock lock(state->mutex);
    while (!state->stopping) {
        if (state->tasks.empty()) {
            state->changed.wait(lock);
            continue;
        }
        auto next = std::min_element(state->tasks.begin(), state->tasks.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next->due > Clock::now()) {
            const Clock::time_point due = next->due; // a Post may move the tasks while we wait
            state->changed.wait_until(lock, due);
            continue;
        }
        Task task = std::move(*next);
        state->tasks.erase(next);
        // Set under the same lock as the erase, so Cancel finds a task either queued or running,
        // never in between.
        state->running = task.owner;
        lock.unlock();
        task.run();
        task.run = nullptr; // release what the task held before reporting it done
        lock.lock();
        state->running = nullptr;
        state->changed.notify_all();
    }
}
