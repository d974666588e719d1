#pragma once

#include "storage/FreeSpaceProbe.h"
#include "storage/RecordDisk.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Watches the free space of the current recording disk every 10 seconds.
// When it runs short the monitor switches to another disk of the table with
// room, deletes the oldest recordings (mode 0), or stops recording (mode 1),
// and reports the outcome as (wParam, lParam) of WM_DISK_STATUS: (0, 0) a
// disk with room is current again, (1, 1) full and recording stops, (2, 0)
// full even after deleting. It also purges the system log once a day.
//
// A probe that fails means "unknown": nothing is deleted or switched on it
// (a disk that cannot be probed is never chosen) and the failure is written
// to the debug log once until a probe succeeds again.
//
// The table is read only; it must not change while the monitor runs. The
// current disk and the recording-allowed flag are written by the monitor
// thread only and may be read from any thread.
class CDiskMonitor {
public:
    struct Hooks {
        std::function<int(int count)> deleteOldest;        // number deleted
        std::function<void()> purgeLog;
        std::function<void(int wParam, int lParam)> status; // must not wait for the monitor
    };

    CDiskMonitor(const DISK_TABLE& table, IFreeSpaceProbe& probe, Hooks hooks);
    // Stops the thread, waiting for it without limit.
    ~CDiskMonitor();
    CDiskMonitor(const CDiskMonitor&) = delete;
    CDiskMonitor& operator=(const CDiskMonitor&) = delete;

    void SetMode(int diskFullMode) { m_mode = diskFullMode; }
    void SetCurrentDisk(int disk) { m_current = disk; }
    int CurrentDisk() const { return m_current; }
    bool IsRecordingAllowed() const { return m_recordingAllowed; }
    bool DiskFullAlarm() const { return m_diskFullAlarm; }

    // A running monitor is stopped first.
    void Start(int intervalMs = kIntervalMs);
    // Clears the run flag, wakes the thread and waits for it up to timeoutMs;
    // false when it is still running then (it ends at its next check and is
    // joined by the next Start or the destructor).
    bool Stop(int timeoutMs = kStopWaitMs);

    // The start check and one pass of the loop, run by the thread; public so
    // that the rules can be driven one step at a time. A pass returns true
    // when the next one should follow at once: only when it deleted
    // recordings (a pass that freed nothing waits for the interval).
    void StartCheck();
    bool Pass();

    // The warning threshold in MB: the larger of size in GB x 6 and reserve x 3.
    static int64_t WarningThresholdMb(uint64_t totalBytes, int64_t reserveMb);
    static constexpr int kIntervalMs = 10000;
    static constexpr int kStopWaitMs = 15000;
    static constexpr int kDeleteCount = 100;

private:
    struct Probed {
        int64_t freeMb = 0;
        int64_t reserveMb = 0;
        int64_t thresholdMb = 0;
    };
    std::optional<Probed> ProbeDisk(int disk);
    int FindDiskAboveReserve(int exclude);
    int FindDiskWithMargin(int exclude);
    // True when recordings were deleted.
    bool DiskShort();
    void NoteProbeFailure(int disk);
    void Run(int intervalMs);
    void JoinIfEnded();
    int DeleteOldest();

    const DISK_TABLE& m_table;
    IFreeSpaceProbe& m_probe;
    const Hooks m_hooks;
    std::atomic<int> m_mode{0};
    std::atomic<int> m_current{0};
    std::atomic<bool> m_recordingAllowed{false};
    std::atomic<bool> m_diskFullAlarm{false};
    bool m_probeFailureLogged = false; // monitor thread only
    int m_day = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    bool m_run = false;
    bool m_woken = false;
    bool m_running = false;
    std::thread m_thread;
};
