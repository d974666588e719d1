#include "common/LockOrder.h"
#include "common/RankedMutex.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Records the reports instead of stopping the program.
class LockOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LockOrder::Checking())
            GTEST_SKIP() << "the lock order is not checked in this build";
        LockOrder::SetViolationHandler([this](const std::string& text) { m_reports.push_back(text); });
    }
    void TearDown() override { LockOrder::SetViolationHandler(nullptr); }

    std::vector<std::string> m_reports;
};

struct OrderCase {
    const char* rule;
    std::vector<LockRank> held; // taken in this order, each a lock of its own
    LockRank taken;
    bool reported;
};

const OrderCase kOrderCases[] = {
    {"the tree lock first", {}, LockRank::Tree, false},
    {"a channel's lock after the tree lock", {LockRank::Tree}, LockRank::Channel, false},
    {"a link's lock after tree and channel", {LockRank::Tree, LockRank::Channel}, LockRank::Own, false},
    {"a link's lock straight after the tree lock", {LockRank::Tree}, LockRank::Own, false},
    {"two own locks of one rank", {LockRank::Own}, LockRank::Own, false},
    {"the tree lock under a link's lock", {LockRank::Own}, LockRank::Tree, true},
    {"the tree lock under a channel's lock", {LockRank::Channel}, LockRank::Tree, true},
    {"a channel's lock under a recorder's lock", {LockRank::Tree, LockRank::Own}, LockRank::Channel, true},
};

} // namespace

// A lock is reported when the thread holds one of a later rank.
TEST_F(LockOrderTest, LocksTakenAgainstTheOrderAreReported) {
    for (const OrderCase& c : kOrderCases) {
        SCOPED_TRACE(c.rule);
        m_reports.clear();
        std::vector<std::unique_ptr<CRankedLock>> held;
        for (LockRank rank : c.held) {
            held.push_back(std::make_unique<CRankedLock>(rank));
            held.back()->lock();
        }
        CRankedLock taken(c.taken);
        taken.lock();
        taken.unlock();
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            (*it)->unlock();
        EXPECT_EQ(m_reports.size(), c.reported ? 1u : 0u);
    }
}

// Taking a recursive lock again that the thread holds cannot deadlock,
// whatever it took since; a try-lock never waits; once let go, a lock no
// longer counts.
TEST_F(LockOrderTest, ReentryTryLockAndReleaseAreNotReported) {
    CRankedRecursiveLock tree(LockRank::Tree);
    CRankedLock link(LockRank::Own);
    {
        std::lock_guard outer(tree);
        std::lock_guard own(link);
        std::lock_guard again(tree);
    }
    {
        std::lock_guard own(link);
        std::unique_lock attempt(tree, std::try_to_lock);
        EXPECT_TRUE(attempt.owns_lock());
    }
    { std::lock_guard own(link); }
    { std::lock_guard after(tree); }
    EXPECT_TRUE(m_reports.empty());
}

// A wait on a thread that takes ranked locks is reported while the waiter
// holds any.
TEST_F(LockOrderTest, WaitsHoldingALockAreReported) {
    CRankedRecursiveLock tree(LockRank::Tree);
    LockOrder::CheckNoneHeld("joining");
    EXPECT_TRUE(m_reports.empty());
    std::lock_guard lock(tree);
    LockOrder::CheckNoneHeld("joining");
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0], "joining while holding the tree lock");
}
