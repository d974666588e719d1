/*
 * Checks how the disk monitor chooses the recording disk, allows or stops recording and asks for
 * deletions as free space changes. The probe fake supplies the free space of each drive, and the
 * hooks record what the monitor asks for, so a test compares those records with the monitor's own
 * state. The rules are driven by direct calls of StartCheck and Pass on the test's thread, which
 * makes every step repeatable. The last test runs the monitor's real thread instead and therefore
 * needs atomics, a mutex and bounded waits. Space has to be set on the probe before the check or
 * pass that is to see it.
 */
#include "StorageFixture.h"

#include "common/MessageReceiver.h"
#include "storage/DiskMonitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kGb = uint64_t(1) << 30;

// The hooks capture this object by pointer, so it has to stay in place and outlive the monitor
// that uses them; the tests declare it first for that reason.
struct Monitored {
    explicit Monitored(std::vector<int> reserves) {
        for (size_t i = 0; i < reserves.size(); ++i)
            table.disks[table.count++] = CRecordDisk::Make(Drive(int(i)), reserves[i]);
    }
    // Disk 0 is "D:", disk 1 is "E:"; the constructor and the probe settings must agree on these
    // names.
    static QString Drive(int disk) { return QStringLiteral("%1:").arg(QChar('D' + disk)); }
    CDiskMonitor::Hooks Hooks() {
        return {[this](int count) {
                    deleteCounts.push_back(count);
                    // Runs before the count is returned, so a test can change the free space or
                    // hold the thread inside the deletion.
                    if (onDelete)
                        onDelete();
                    // deletable is not lowered by a call: with the default each request is met in
                    // full, with 0 each one finds nothing.
                    return std::min(count, deletable);
                },
                [this] { ++purges; }, [this](int w, int l) { statuses.push_back({w, l}); }};
    }
    DISK_TABLE table{};
    FakeProbe probe;
    std::vector<int> deleteCounts;
    std::function<void()> onDelete;
    int deletable = 1 << 30; // recordings left to delete
    int purges = 0;
    std::vector<std::pair<int, int>> statuses;
};

using Statuses = std::vector<std::pair<int, int>>;

} // namespace

// The warning threshold is the larger of size in GB x 6 and reserve x 3.
TEST(DiskMonitor, WarningThreshold) {
    EXPECT_EQ(CDiskMonitor::WarningThresholdMb(2000000000000ull, 500), 11172);
    EXPECT_EQ(CDiskMonitor::WarningThresholdMb(100000000000ull, 500), 1500);
}

// The start check and the passes, one case each: the free space of each
// disk, the mode, and what follows (current disk, recording allowed,
// messages, deletions, whether the next pass follows at once).
TEST(DiskMonitor, StartCheckAndPassRules) {
    struct Case {
        const char* what;
        std::vector<int> reserves;
        std::vector<std::optional<IFreeSpaceProbe::Space>> spaces;
        int mode;
        bool startCheck;
        int current;
        bool allowed;
        Statuses statuses;
        // Counts the requests to delete, not the recordings deleted.
        size_t deletes;
        bool atOnce;
    };
    const auto mb = [](uint64_t freeMb) { return std::optional(FakeProbe::Mb(freeMb, 100 * kGb)); };
    // With disks of 100 GB and a reserve of 500 MB the threshold is max(600, 1500) = 1500 MB. Free
    // space equal to the reserve already counts as short, while free space equal to the threshold
    // is enough.
    const std::vector<Case> cases = {
        {"start: first disk short, second becomes current silently", {500, 500}, {mb(400), mb(900)}, 0, true, 1,
         true, {}, 0, false},
        {"start: all short, mode 0 deletes and reports", {500}, {mb(500)}, 0, true, 0, false, {{2, 0}}, 1, false},
        {"start: short, mode 1 stops recording", {500}, {mb(100)}, 1, true, 0, false, {{1, 1}}, 0, false},
        {"start: short, mode 2 only stops", {500}, {mb(100)}, 2, true, 0, false, {}, 0, false},
        {"start: probe fails, nothing happens", {500, 500}, {std::nullopt, mb(900)}, 0, true, 0, true, {}, 0, false},
        {"pass: above threshold allows", {500}, {mb(1500)}, 1, false, 0, true, {}, 0, false},
        {"pass: below threshold, other disk has margin", {500, 500}, {mb(1000), mb(2000)}, 0, false, 0, true, {}, 0,
         false},
        {"pass: below threshold, mode 0 deletes at once", {500}, {mb(1000)}, 0, false, 0, true, {}, 1, true},
        {"pass: below threshold, mode 1 waits", {500}, {mb(1000)}, 1, false, 0, false, {}, 0, false},
        {"pass: short, switches to a disk above reserve", {500, 500}, {mb(500), mb(600)}, 1, false, 1, true, {{0, 0}},
         0, false},
        {"pass: short, other disk unknown, mode 1", {500, 500}, {mb(500), std::nullopt}, 1, false, 0, false, {{1, 1}},
         0, false},
        {"pass: short, mode 0 deleting does not help yet", {500}, {mb(10)}, 0, false, 0, false, {{2, 0}}, 1, true},
        {"pass: short, mode 2", {500}, {mb(10)}, 2, false, 0, false, {}, 0, false},
        {"pass: probe fails, nothing changes", {500, 500}, {std::nullopt, mb(900)}, 0, false, 0, false, {}, 0, false},
    };
    for (const Case& c : cases) {
        Monitored m(c.reserves);
        for (size_t i = 0; i < c.spaces.size(); ++i)
            m.probe.Set(Monitored::Drive(int(i)), c.spaces[i]);
        // A new monitor starts on disk 0 with recording not allowed. A pass that changes nothing
        // therefore expects false, as in the row whose probe fails.
        CDiskMonitor monitor(m.table, m.probe, m.Hooks());
        monitor.SetMode(c.mode);
        bool atOnce = false;
        if (c.startCheck)
            monitor.StartCheck();
        else
            atOnce = monitor.Pass();
        EXPECT_EQ(monitor.CurrentDisk(), c.current) << c.what;
        EXPECT_EQ(monitor.IsRecordingAllowed(), c.allowed) << c.what;
        EXPECT_EQ(m.statuses, c.statuses) << c.what;
        EXPECT_EQ(m.deleteCounts.size(), c.deletes) << c.what;
        EXPECT_EQ(atOnce, c.atOnce) << c.what;
        // The start check sends (1, 1) too, but only a pass raises the alarm.
        EXPECT_EQ(monitor.DiskFullAlarm(), (c.statuses == Statuses{{1, 1}} && !c.startCheck)) << c.what;
    }
}

// A pass in mode 0 that finds nothing left to delete waits for the interval
// instead of scanning the disks again at once.
TEST(DiskMonitor, PassThatDeletesNothingWaits) {
    // 1000 MB lies between reserve and threshold, 10 MB below the reserve; both ways through a
    // pass must ask once and then wait.
    const std::pair<const char*, uint64_t> cases[] = {{"below threshold", 1000}, {"short", 10}};
    for (const auto& [what, freeMb] : cases) {
        Monitored m({500});
        m.deletable = 0;
        m.probe.Set(Monitored::Drive(0), FakeProbe::Mb(freeMb, 100 * kGb));
        CDiskMonitor monitor(m.table, m.probe, m.Hooks());
        monitor.SetMode(0);
        EXPECT_FALSE(monitor.Pass()) << what;
        EXPECT_EQ(m.deleteCounts.size(), 1u) << what;
    }
}

// Mode 0 between reserve and threshold: every pass deletes 100 and the next
// follows at once until the threshold is reached. Mode 1 at the reserve:
// (1, 1) once; space freed by hand lets recording go on without a message.
TEST(DiskMonitor, PassesFollowTheSpace) {
    Monitored m({500});
    uint64_t freeMb = 1000;
    m.probe.Set("D:", FakeProbe::Mb(freeMb, 100 * kGb));
    // Each deletion frees 200 MB: 1000, 1200, 1400, 1600. Three passes ask for another at once,
    // and the fourth sees 1600, above 1500, and ends the loop.
    m.onDelete = [&] { m.probe.Set("D:", FakeProbe::Mb(freeMb += 200, 100 * kGb)); };
    CDiskMonitor monitor(m.table, m.probe, m.Hooks());
    int passes = 0;
    while (monitor.Pass())
        ++passes;
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(m.deleteCounts, std::vector<int>(3, 100));
    EXPECT_TRUE(monitor.IsRecordingAllowed());

    Monitored full({500});
    full.probe.Set("D:", FakeProbe::Mb(500, 100 * kGb));
    CDiskMonitor stopping(full.table, full.probe, full.Hooks());
    stopping.SetMode(1);
    stopping.StartCheck();
    EXPECT_FALSE(stopping.IsRecordingAllowed());
    stopping.Pass();
    // Above the reserve but 1 MB under the threshold: recording that was stopped stays stopped
    // until the full 1500 MB are free.
    full.probe.Set("D:", FakeProbe::Mb(1499, 100 * kGb));
    stopping.Pass();
    EXPECT_FALSE(stopping.IsRecordingAllowed());
    full.probe.Set("D:", FakeProbe::Mb(1500, 100 * kGb));
    stopping.Pass();
    EXPECT_TRUE(stopping.IsRecordingAllowed());
    // One message comes from the start check and one from the first pass; the passes at 1499 and
    // 1500 MB add none.
    EXPECT_EQ(full.statuses, (Statuses{{1, 1}, {1, 1}}));
}

namespace {

class StatusReceiver : public CMessageReceiver<QObject> {
public:
    Statuses statuses;

protected:
    bool OnMessage(CMessageEvent& message) override {
        if (message.Message() != WM_DISK_STATUS)
            return false;
        statuses.push_back({int(message.WParam()), int(message.LParam())});
        return true;
    }
};

} // namespace

// The running monitor posts its status to the main window, purges the log
// at start, and stops within the bounded wait; a stop while a cleanup is
// still running reports that and the thread ends afterwards.
TEST(DiskMonitor, ThreadPostsStatusAndStopsBounded) {
    StorageFixture fixture;
    auto probe = std::make_unique<FakeProbe>();
    // Taken before the move, since the admin owns the probe afterwards.
    FakeProbe& space = *probe;
    space.Set("D:", FakeProbe::Mb(100, 100 * kGb));
    CDiskAdmin admin(std::move(probe), nullptr, nullptr);
    StatusReceiver window;
    DISK_TABLE table{};
    table.disks[table.count++] = CRecordDisk::Make("D:", 500);
    std::atomic<int> purges{0};
    admin.HandOver(table, &window, 1, [&] { ++purges; });
    QElapsedTimer timer;
    timer.start();
    // Posted messages reach the window only while this thread processes events; the limit turns a
    // missing status into a failed comparison instead of a hang.
    while (window.statuses.empty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(window.statuses, (Statuses{{1, 1}}));
    EXPECT_FALSE(admin.IsRecordingAllowed());
    EXPECT_EQ(purges, 1);
    timer.restart();
    // The thread has to end here, because window and purges are declared after admin and are
    // destroyed before it.
    EXPECT_TRUE(admin.StopMonitor(1000));
    EXPECT_LT(timer.elapsed(), 1000);

    Monitored m({500});
    m.probe.Set("D:", FakeProbe::Mb(1000, 100 * kGb));
    std::mutex gate;
    gate.lock();
    std::atomic<bool> deleting{false};
    // Set before Start, as the monitor's thread calls it. The flag is raised first, so the test
    // knows the thread is inside the deletion when it blocks on the gate.
    m.onDelete = [&] {
        deleting = true;
        std::lock_guard wait(gate);
    };
    CDiskMonitor monitor(m.table, m.probe, m.Hooks());
    monitor.Start(5);
    while (!deleting)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(monitor.Stop(50));
    gate.unlock();
    // With the gate open the deletion returns, and a second Stop sees the thread end.
    EXPECT_TRUE(monitor.Stop(5000));
}
