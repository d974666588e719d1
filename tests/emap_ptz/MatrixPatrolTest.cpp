#include "emap_ptz/MatrixPatrol.h"

#include "common/ManualClock.h"
#include "model/TermCamera.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

// Matrix patrols step through their lists on the shared one-second tick.

namespace {

class MatrixPatrolTest : public ::testing::Test {
protected:
    using SEND = CMatrixPatrol::SEND;

    CTermCamera& AddCamera(int serverId, int channel, std::vector<std::pair<int, int>> entries)
    {
        auto camera = std::make_unique<CTermCamera>();
        camera->m_nChannel = channel;
        for (const auto& [number, interval] : entries)
            camera->m_arrMatrixPatrol.push_back({number, QStringLiteral("n%1").arg(number), interval});
        CTermCamera& result = *camera;
        cameras[{serverId, channel}] = std::move(camera);
        return result;
    }
    CMatrixPatrol::FindCamera Find()
    {
        return [this](int serverId, int channel) -> CTermCamera* {
            const auto found = cameras.find({serverId, channel});
            return found == cameras.end() ? nullptr : found->second.get();
        };
    }
    CMatrixPatrol::IsShown Shown()
    {
        return [this](const CTermCamera& camera) { return !hidden.count(&camera); };
    }
    // Camera numbers sent at each of the next n seconds (0: none).
    std::vector<int> Seconds(int n)
    {
        std::vector<int> sent;
        for (int i = 0; i < n; ++i) {
            clock.Advance(CMatrixPatrol::kTickMs);
            const std::vector<SEND> sends = patrol.Poll(Find(), Shown());
            sent.push_back(sends.empty() ? 0 : sends.front().nCamera);
        }
        return sent;
    }

    TempProgramFolder folder;
    CManualClock clock;
    CMatrixPatrol patrol{clock};
    std::map<std::pair<int, int>, std::unique_ptr<CTermCamera>> cameras;
    std::set<const CTermCamera*> hidden;
};

// A (5 s) and B (10 s) from tick 1: A at 5, B at 10, A at 15, B at 20; two
// entries of 3 s go three ticks apart, never two in one tick.
TEST_F(MatrixPatrolTest, EntriesGoAtMultiplesOfTheirIntervals)
{
    const struct {
        std::vector<std::pair<int, int>> entries;
        int seconds;
        std::vector<int> sentAt; // the tick of each send, in order
        std::vector<int> numbers;
    } cases[] = {
        {{{1, 5}, {2, 10}}, 20, {5, 10, 15, 20}, {1, 2, 1, 2}},
        {{{7, 3}, {8, 3}}, 12, {3, 6, 9, 12}, {7, 8, 7, 8}},
        // A stored interval of 0 counts as 1: every tick.
        {{{4, 0}, {5, 1}}, 3, {1, 2, 3}, {4, 5, 4}},
    };
    int serverId = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(serverId);
        CMatrixPatrol fresh(clock);
        CTermCamera& camera = AddCamera(serverId, 0, c.entries);
        ASSERT_TRUE(fresh.Start(camera, serverId));
        std::vector<int> at, numbers;
        for (int second = 1; second <= c.seconds; ++second) {
            clock.Advance(CMatrixPatrol::kTickMs);
            for (const SEND& send : fresh.Poll(Find(), Shown())) {
                at.push_back(second);
                numbers.push_back(send.nCamera);
                EXPECT_EQ(send.nServerId, serverId);
            }
        }
        EXPECT_EQ(at, c.sentAt);
        EXPECT_EQ(numbers, c.numbers);
        ++serverId;
    }
}

// A poll after several seconds runs each of them; the clock decides, not
// the number of polls.
TEST_F(MatrixPatrolTest, PollCatchesUpEveryWholeSecond)
{
    CTermCamera& camera = AddCamera(1, 2, {{11, 2}, {12, 2}});
    ASSERT_TRUE(patrol.Start(camera, 1));
    EXPECT_TRUE(patrol.Poll(Find(), Shown()).empty());
    clock.Advance(999);
    EXPECT_TRUE(patrol.Poll(Find(), Shown()).empty());
    clock.Advance(3001); // four seconds: ticks 1-4
    EXPECT_EQ(patrol.Poll(Find(), Shown()), (std::vector<SEND>{{1, 2, 11}, {1, 2, 12}}));
    EXPECT_EQ(patrol.TickCount(), 5u);
}

// Start refuses a running camera and an empty list; stopping the last run
// ends the need for the timer, stopping one of two keeps it.
TEST_F(MatrixPatrolTest, StartAndStopPerCamera)
{
    CTermCamera& a = AddCamera(1, 0, {{1, 1}});
    CTermCamera& b = AddCamera(1, 1, {{2, 1}});
    CTermCamera& empty = AddCamera(2, 0, {});
    EXPECT_TRUE(patrol.Start(a, 1));
    EXPECT_FALSE(patrol.Start(a, 1));
    EXPECT_FALSE(patrol.Start(empty, 2));
    EXPECT_TRUE(patrol.Start(b, 1));
    EXPECT_TRUE(patrol.Stop(1, 0));
    EXPECT_TRUE(patrol.TimerNeeded());
    EXPECT_FALSE(patrol.Stop(1, 0));
    EXPECT_TRUE(patrol.Stop(1, 1));
    EXPECT_FALSE(patrol.TimerNeeded());
}

// A camera in no cell waits on its entry; an index past the end (entries
// deleted meanwhile) restarts at the first entry; a camera gone from the
// tree is skipped.
TEST_F(MatrixPatrolTest, HiddenShrunkAndVanishedCameras)
{
    CTermCamera& camera = AddCamera(1, 0, {{1, 1}, {2, 1}, {3, 1}});
    ASSERT_TRUE(patrol.Start(camera, 1));
    EXPECT_EQ(Seconds(2), (std::vector<int>{1, 2}));
    hidden.insert(&camera);
    EXPECT_EQ(Seconds(2), (std::vector<int>{0, 0}));
    hidden.clear();
    camera.m_arrMatrixPatrol.resize(2);
    EXPECT_EQ(Seconds(2), (std::vector<int>{1, 2}));
    cameras.clear();
    EXPECT_EQ(Seconds(1), (std::vector<int>{0}));
    EXPECT_TRUE(patrol.Runs(1, 0)) << "the run stays until the tree is rebuilt";
}

// A device-tree reload ends every run: nothing is sent afterwards, even to
// a new camera with the same server id and channel.
TEST_F(MatrixPatrolTest, ReloadEndsEveryRun)
{
    CTermCamera& camera = AddCamera(3, 4, {{9, 1}});
    ASSERT_TRUE(patrol.Start(camera, 3));
    patrol.Clear();
    AddCamera(3, 4, {{9, 1}});
    EXPECT_EQ(Seconds(3), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(patrol.TimerNeeded());
}

} // namespace
