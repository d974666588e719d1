/*
 * Posts and sends messages to a Qt object and checks when its handler runs, on which thread, and
 * when the record sent along is freed. A post waits in Qt's event queue until processEvents; a
 * send runs the handler directly on the receiver's own thread and turns into a post from another.
 * TestReceiver notes each message and takes the record of one message number, while
 * CountingPayload counts its own destruction. The counter is declared before the receiver in these
 * tests, because records the receiver kept still add to it when the receiver is destroyed.
 */
#include "common/MessageEvent.h"
#include "common/MessageReceiver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t WM_TEST_KEEP = WM_USER + 1;   // the receiver takes the record
constexpr uint32_t WM_TEST_IGNORE = WM_USER + 2; // the receiver leaves it

// Counts its own destruction, so tests see when a record is freed.
struct CountingPayload {
    CountingPayload(std::atomic<int>& freed, int value) : freed(freed), value(value) {}
    ~CountingPayload() { ++freed; }
    // A reference to the test's own counter, which must outlive the record. It is atomic because
    // records are also made and handed over on other threads.
    std::atomic<int>& freed;
    int value;
};

struct Handled {
    uint32_t message;
    intptr_t wParam;
    intptr_t lParam;
    QThread* thread;
};

// Q_OBJECT in a source file needs the .moc include at the end of the file, or the class has no
// meta-object code to link with.
class TestReceiver : public CMessageReceiver<QObject> {
    Q_OBJECT
public:
    std::vector<Handled> handled;
    std::vector<std::unique_ptr<CountingPayload>> kept;

protected:
    bool OnMessage(CMessageEvent& message) override {
        handled.push_back({message.Message(), message.WParam(), message.LParam(), QThread::currentThread()});
        // Noted above but not handled: the record stays in the event and is freed with it.
        if (message.Message() != WM_TEST_KEEP)
            return false;
        // Taking moves ownership out of the event. A message without a record gives null here, and
        // then nothing is added to kept.
        if (auto payload = message.TakePayload<CountingPayload>())
            kept.push_back(std::move(payload));
        return true;
    }
};

std::unique_ptr<CountingPayload> Payload(std::atomic<int>& freed, int value = 0) {
    return std::make_unique<CountingPayload>(freed, value);
}

} // namespace

TEST(MessageEvent, PostedMessagesArriveInOrderWithTheirRecords) {
    std::atomic<int> freed = 0;
    TestReceiver receiver;

    EXPECT_TRUE(PostMessage(&receiver, WM_TEST_KEEP, 1, -1, Payload(freed, 10)));
    // Sent without a record, so three messages arrive but two records are kept.
    EXPECT_TRUE(PostMessage(&receiver, WM_TEST_IGNORE, 2, -2));
    EXPECT_TRUE(PostMessage(&receiver, WM_TEST_KEEP, 3, -3, Payload(freed, 30)));
    EXPECT_TRUE(receiver.handled.empty()) << "a post never runs the handler at once";

    QCoreApplication::processEvents();

    // wParam counts 1, 2, 3 and lParam is its negative, so a swapped order or mixed-up parameters
    // would show.
    ASSERT_EQ(receiver.handled.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(receiver.handled[i].wParam, static_cast<intptr_t>(i + 1));
        EXPECT_EQ(receiver.handled[i].lParam, -static_cast<intptr_t>(i + 1));
    }
    EXPECT_EQ(receiver.handled[1].message, WM_TEST_IGNORE);
    ASSERT_EQ(receiver.kept.size(), 2u);
    EXPECT_EQ(receiver.kept[0]->value, 10);
    EXPECT_EQ(receiver.kept[1]->value, 30);
    EXPECT_EQ(freed, 0) << "the receiver owns the records it took";
}

TEST(MessageEvent, RecordsNotTakenAreFreedWithTheEvent) {
    std::atomic<int> freed = 0;
    TestReceiver receiver;

    PostMessage(&receiver, WM_TEST_IGNORE, 0, 0, Payload(freed));
    SendMessage(&receiver, WM_TEST_IGNORE, 0, 0, Payload(freed));
    // The posted record is still in the queue at this point, so the count covers the sent one
    // alone.
    EXPECT_EQ(freed, 1) << "the sent one is freed when the send returns";
    QCoreApplication::processEvents();

    EXPECT_EQ(receiver.handled.size(), 2u);
    EXPECT_EQ(freed, 2);
}

TEST(MessageEvent, TakingARecordAsAnotherTypeGivesNothing) {
    std::atomic<int> freed = 0;
    // The event is built by hand and passes through no queue, so the test sees TakePayload by
    // itself.
    CMessageEvent event(WM_TEST_KEEP, 0, 0, Payload(freed));

    // A wrong type must leave the record in the event; otherwise it would be lost to the handler
    // that knows its type.
    EXPECT_EQ(event.TakePayload<int>(), nullptr);
    EXPECT_TRUE(event.HasPayload());
    // The returned pointer is a temporary, so the record is freed at the end of this line and
    // freed becomes 1.
    EXPECT_NE(event.TakePayload<CountingPayload>(), nullptr);
    EXPECT_FALSE(event.HasPayload());
    EXPECT_EQ(freed, 1);
}

TEST(MessageEvent, NoReceiverFreesTheRecordAtOnce) {
    std::atomic<int> freed = 0;
    // QPointer turns null when its object is deleted, so gone stands for a receiver that went away
    // before the message.
    QPointer<TestReceiver> gone = new TestReceiver;
    delete gone.data();

    EXPECT_FALSE(PostMessage(nullptr, WM_TEST_KEEP, 0, 0, Payload(freed)));
    EXPECT_FALSE(PostMessage(gone, WM_TEST_KEEP, 0, 0, Payload(freed)));
    EXPECT_FALSE(SendMessage(gone, WM_TEST_KEEP, 0, 0, Payload(freed)));
    EXPECT_EQ(freed, 3);
}

TEST(MessageEvent, ANullEventIsRefusedBeforeItReachesQt) {
    TestReceiver receiver;
    EXPECT_FALSE(PostMessage(&receiver, nullptr));
    EXPECT_FALSE(SendMessage(&receiver, nullptr));
    // The same from another thread, where a send becomes a post.
    EXPECT_FALSE(std::async(std::launch::async, [&] { return SendMessage(&receiver, nullptr); }).get());
    // Would deliver an empty event if one of the three calls had queued it after all.
    QCoreApplication::processEvents();
    EXPECT_TRUE(receiver.handled.empty());
}

TEST(MessageEvent, QueuedMessagesOfADeletedReceiverAreDiscarded) {
    std::atomic<int> freed = 0;
    // Made with new so that the test chooses the moment of deletion, while three events are still
    // queued.
    auto* receiver = new TestReceiver;
    PostMessage(receiver, WM_TEST_KEEP, 0, 0, Payload(freed));
    PostMessage(receiver, WM_TEST_KEEP, 0, 0, Payload(freed));
    // Also from another thread, still queued when the receiver goes.
    std::thread([&] { PostMessage(receiver, WM_TEST_KEEP, 0, 0, Payload(freed)); }).join();

    delete receiver;
    // Qt drops an object's queued events when the object is destroyed, and the records go with
    // them.
    EXPECT_EQ(freed, 3);
    QCoreApplication::processEvents(); // nothing left to deliver to freed memory
    EXPECT_EQ(freed, 3);
}

TEST(MessageEvent, SendOnTheReceiversThreadIsADirectCall) {
    std::atomic<int> freed = 0;
    TestReceiver receiver;

    // No processEvents follows: the handler has run by the time the send returns.
    EXPECT_TRUE(SendMessage(&receiver, WM_TEST_KEEP, 7, 8, Payload(freed, 5)));

    ASSERT_EQ(receiver.handled.size(), 1u);
    EXPECT_EQ(receiver.handled[0].wParam, 7);
    EXPECT_EQ(receiver.handled[0].lParam, 8);
    ASSERT_EQ(receiver.kept.size(), 1u);
    EXPECT_EQ(receiver.kept[0]->value, 5);
}

TEST(MessageEvent, SendFromAnotherThreadIsPostedAndNeverWaits) {
    std::atomic<int> freed = 0;
    TestReceiver receiver;

    // The GUI thread is not handling events while the other thread sends:
    // a blocking send would never return.
    auto sent = std::async(std::launch::async, [&] {
        return SendMessage(&receiver, WM_TEST_KEEP, 1, 2, Payload(freed, 9));
    });
    ASSERT_EQ(sent.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(sent.get());
    // The send reported success although the handler has not run yet: from another thread, true
    // means queued.
    EXPECT_TRUE(receiver.handled.empty());

    QCoreApplication::processEvents();

    ASSERT_EQ(receiver.handled.size(), 1u);
    // The handler runs on the receiver's thread, not on the one that sent.
    EXPECT_EQ(receiver.handled[0].thread, receiver.thread());
    ASSERT_EQ(receiver.kept.size(), 1u);
    EXPECT_EQ(receiver.kept[0]->value, 9);
    EXPECT_EQ(freed, 0);
}

TEST(MessageEvent, PostsFromManyThreadsAllArriveInEachSendersOrder) {
    constexpr int kThreads = 6;
    constexpr int kPerThread = 500;
    std::atomic<int> freed = 0;
    TestReceiver receiver;

    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest can
        // be references, since the threads are joined before this scope ends.
        senders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                PostMessage(&receiver, WM_TEST_KEEP, t, i, Payload(freed, i));
        });
    }
    for (auto& sender : senders)
        sender.join();
    QCoreApplication::processEvents();

    ASSERT_EQ(receiver.handled.size(), size_t{kThreads * kPerThread});
    // One counter for each sender. Messages of different senders may mix freely, but each sender's
    // lParam must run 0, 1, 2, ... without a gap.
    std::vector<intptr_t> next(kThreads, 0);
    for (const Handled& h : receiver.handled)
        ASSERT_EQ(h.lParam, next[h.wParam]++) << "sender " << h.wParam;
    EXPECT_EQ(receiver.kept.size(), size_t{kThreads * kPerThread});
    EXPECT_EQ(freed, 0);
}

#include "MessageEventTest.moc"
