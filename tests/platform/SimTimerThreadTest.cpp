#include "platform/sim/SimTimerThread.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// While the thread waits for its next task, posts from other threads keep
// growing the queue: every task still runs, none before its time.
TEST(SimTimerThreadTest, TasksPostedWhileTheThreadWaitsRunAtTheirTime) {
    constexpr int kTasks = 100;
    std::mutex mutex;
    std::condition_variable done;
    std::vector<Clock::duration> earliness; // how early each task ran; <= 0 is in time
    CSimTimerThread thread;
    const auto post = [&](int delayMs) {
        const Clock::time_point due = Clock::now() + std::chrono::milliseconds(delayMs);
        thread.Post(&thread, delayMs, [&, due] {
            std::lock_guard lock(mutex);
            earliness.push_back(due - Clock::now());
            done.notify_all();
        });
    };
    post(150);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the thread waits for that one
    for (int i = 0; i < kTasks; ++i)
        post(50 + i);
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(5), [&] { return earliness.size() == kTasks + 1; }));
    for (const Clock::duration early : earliness)
        EXPECT_LE(early, Clock::duration::zero());
}

} // namespace
