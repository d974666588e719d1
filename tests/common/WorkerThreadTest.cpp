/*
 * Drives CWorkerThread, which hands posted messages to a handler on its own thread, through
 * posting, quitting, joining and destruction. Handlers write to locals of the test, which are
 * declared before the worker and so outlive it. Plain variables written by a handler are read only
 * after a successful Join, when the handler can no longer run; results read earlier are atomic or
 * pass through a promise.
 */
#include "common/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t WM_WORK = WM_USER + 100;

// Counts its destructions, so a test can tell that each record was freed once, whether handled,
// ignored or refused. The counter is atomic because records can die on different threads, and it
// must outlive them as it is held by reference.
struct CountingPayload {
    CountingPayload(std::atomic<int>& freed, int value) : freed(freed), value(value) {}
    ~CountingPayload() { ++freed; }
    std::atomic<int>& freed;
    int value;
};

constexpr int kJoinMs = 10'000; // only reached when a test fails

} // namespace

TEST(WorkerThread, HandlesMessagesInOrderOnItsOwnThread) {
    std::vector<intptr_t> seen;
    std::thread::id handlerThread;
    CWorkerThread worker([&](CMessageEvent& m) {
        seen.push_back(m.WParam());
        handlerThread = std::this_thread::get_id();
    });

    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(worker.Post(WM_WORK, i));
    worker.Quit();
    ASSERT_TRUE(worker.Join(kJoinMs));

    ASSERT_EQ(seen.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(seen[i], i);
    EXPECT_NE(handlerThread, std::this_thread::get_id());
}

TEST(WorkerThread, HandlerTakesRecordsAndPostsAfterQuitAreRefused) {
    std::atomic<int> freed = 0;
    std::vector<int> taken;
    CWorkerThread worker([&](CMessageEvent& m) {
        if (auto payload = m.TakePayload<CountingPayload>())
            taken.push_back(payload->value);
    });

    EXPECT_TRUE(worker.Post(WM_WORK, 0, 0, std::make_unique<CountingPayload>(freed, 1)));
    EXPECT_TRUE(worker.Post(WM_WORK, 0, 0, std::make_unique<CountingPayload>(freed, 2)));
    worker.Quit();
    EXPECT_FALSE(worker.Post(WM_WORK, 0, 0, std::make_unique<CountingPayload>(freed, 3)));
    ASSERT_TRUE(worker.Join(kJoinMs));

    EXPECT_EQ(taken, (std::vector<int>{1, 2})) << "messages queued before Quit are still handled";
    // Two records were handled and the third was refused, yet all three must be freed.
    EXPECT_EQ(freed, 3);
}

TEST(WorkerThread, ANullMessageIsRefusedAndTheThreadGoesOn) {
    std::vector<intptr_t> seen;
    CWorkerThread worker([&](CMessageEvent& m) { seen.push_back(m.WParam()); });

    EXPECT_TRUE(worker.Post(WM_WORK, 1));
    EXPECT_FALSE(worker.Post(nullptr));
    EXPECT_TRUE(worker.Post(WM_WORK, 2));
    worker.Quit();
    ASSERT_TRUE(worker.Join(kJoinMs));

    EXPECT_EQ(seen, (std::vector<intptr_t>{1, 2}));
}

TEST(WorkerThread, JoinWaitsABoundedTime) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started = false;
    CWorkerThread worker([&](CMessageEvent&) {
        started = true;
        released.wait();
    });

    worker.Post(WM_WORK);
    worker.Quit();
    // Without this wait Join could time out on a thread that had not yet entered the handler.
    while (!started)
        std::this_thread::yield();
    // An EXPECT, since returning here would skip set_value and leave the handler blocked.
    EXPECT_FALSE(worker.Join(20)) << "the handler is still busy";

    release.set_value();
    EXPECT_TRUE(worker.Join(kJoinMs));
    EXPECT_TRUE(worker.Join(0)) << "joining again is harmless";
}

TEST(WorkerThread, KnowsItsOwnThreadAndCannotJoinItself) {
    std::promise<std::pair<bool, bool>> result;
    CWorkerThread* self = nullptr;
    // The handler reaches the worker through self, which is set before the only Post. A second
    // message would fail, as a promise takes one value.
    CWorkerThread worker([&](CMessageEvent&) { result.set_value({self->IsCurrentThread(), self->Join(kJoinMs)}); });
    self = &worker;

    worker.Post(WM_WORK);
    auto future = result.get_future();
    // Five seconds is shorter than the ten given to Join, so a self-join that waited out its time
    // fails here.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto [isCurrent, joined] = future.get();
    EXPECT_TRUE(isCurrent);
    EXPECT_FALSE(joined);
    EXPECT_FALSE(worker.IsCurrentThread());
}

TEST(WorkerThread, ManyPostingThreadsKeepEachSendersOrder) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    std::vector<intptr_t> next(kThreads, 0);
    std::atomic<int> outOfOrder = 0;
    int handled = 0;
    CWorkerThread worker([&](CMessageEvent& m) {
        // WParam is the sender, LParam its running number: after 0 and 1 from sender 3, next[3] is
        // 2 and another number counts as out of order.
        if (m.LParam() != next[m.WParam()]++)
            ++outOfOrder;
        ++handled;
    });

    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                worker.Post(WM_WORK, t, i);
        });
    }
    // Senders finish before Quit, because a later Post is refused and handled would fall short of
    // 16,000.
    for (auto& sender : senders)
        sender.join();
    worker.Quit();
    ASSERT_TRUE(worker.Join(kJoinMs));

    EXPECT_EQ(handled, kThreads * kPerThread);
    EXPECT_EQ(outOfOrder, 0);
}

TEST(WorkerThread, DestructorFinishesQueuedMessagesAndFreesRecords) {
    std::atomic<int> freed = 0;
    std::atomic<int> handled = 0;
    {
        // No Quit or Join is called: leaving the scope must handle the whole queue and free the
        // records the handler did not take.
        CWorkerThread worker([&](CMessageEvent&) { ++handled; });
        for (int i = 0; i < 100; ++i)
            worker.Post(WM_WORK, i, 0, std::make_unique<CountingPayload>(freed, i));
    }
    EXPECT_EQ(handled, 100);
    EXPECT_EQ(freed, 100);
}
