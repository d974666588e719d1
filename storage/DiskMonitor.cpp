/*
 * Keeps recordings supplied with disk space from a background thread. Start launches the thread,
 * which runs StartCheck once and then Pass after each interval, or at once after a pass that
 * deleted recordings. Both compare the current disk's free space with its limits and, depending on
 * the mode, move m_current, change m_recordingAllowed, delete recordings or call the status hook.
 * The run, woken and running flags are shared under m_mutex: m_wake cuts the thread's wait short,
 * and m_ended tells Stop that the loop is over.
 */
#include "storage/DiskMonitor.h"

#include "common/Clock.h"
#include "common/DebugLog.h"

#include <algorithm>

CDiskMonitor::CDiskMonitor(const DISK_TABLE& table, IFreeSpaceProbe& probe, Hooks hooks)
    : m_table(table), m_probe(probe), m_hooks(std::move(hooks)) {}

CDiskMonitor::~CDiskMonitor() {
    // A zero timeout just clears the run flag and wakes the thread; the join below then waits as
    // long as the pass in progress takes.
    Stop(0);
    if (m_thread.joinable())
        m_thread.join();
}

int64_t CDiskMonitor::WarningThresholdMb(uint64_t totalBytes, int64_t reserveMb) {
    // With a reserve of 500 MB, a 500 GB disk warns below 3000 MB (500 x 6), while a 100 GB disk
    // warns below 1500 MB, because 600 is less than 500 x 3.
    return std::max(int64_t(totalBytes >> 30) * 6, reserveMb * 3);
}

std::optional<CDiskMonitor::Probed> CDiskMonitor::ProbeDisk(int disk) {
    if (disk < 0 || disk >= std::min<int>(m_table.count, DISK_TABLE::kMaxDisks))
        return std::nullopt;
    const RECORD_DISK& record = m_table.disks[disk];
    const auto space = m_probe.Probe(CRecordDisk::Drive(record));
    if (!space) {
        NoteProbeFailure(disk);
        return std::nullopt;
    }
    return Probed{int64_t(space->freeBytes >> 20), record.reserveMb,
                  WarningThresholdMb(space->totalBytes, record.reserveMb)};
}

void CDiskMonitor::NoteProbeFailure(int disk) {
    if (m_probeFailureLogged)
        return;
    m_probeFailureLogged = true;
    WriteDebugLog("Disk monitor: free space of %s unknown\n",
                  CRecordDisk::Drive(m_table.disks[disk]).toLocal8Bit().constData());
}

int CDiskMonitor::FindDiskAboveReserve(int exclude) {
    for (int disk = 0; disk < std::min<int>(m_table.count, DISK_TABLE::kMaxDisks); ++disk) {
        if (disk == exclude)
            continue;
        if (const auto probed = ProbeDisk(disk); probed && probed->freeMb > probed->reserveMb)
            return disk;
    }
    return -1;
}

int CDiskMonitor::FindDiskWithMargin(int exclude) {
    for (int disk = 0; disk < std::min<int>(m_table.count, DISK_TABLE::kMaxDisks); ++disk) {
        if (disk == exclude)
            continue;
        if (const auto probed = ProbeDisk(disk); probed && probed->freeMb > probed->thresholdMb)
            return disk;
    }
    return -1;
}

int CDiskMonitor::DeleteOldest() {
    return m_hooks.deleteOldest ? m_hooks.deleteOldest(kDeleteCount) : 0;
}

void CDiskMonitor::StartCheck() {
    m_diskFullAlarm = false;
    m_recordingAllowed = true;
    // An unknown free space leaves recording allowed here; the later passes decide once a probe
    // succeeds.
    const auto current = ProbeDisk(m_current);
    if (!current || current->freeMb > current->reserveMb)
        return;
    if (const int other = FindDiskAboveReserve(-1); other >= 0) {
        m_current = other;
        return;
    }
    if (m_mode == 0) {
        DeleteOldest();
        if (FindDiskAboveReserve(-1) < 0) {
            m_hooks.status(2, 0);
            m_recordingAllowed = false;
        }
    } else if (m_mode == 1) {
        m_recordingAllowed = false;
        m_hooks.status(1, 1);
    } else {
        m_recordingAllowed = false;
    }
}

bool CDiskMonitor::Pass() {
    // Run sets m_day before its first pass, so the purge it makes at the start is not repeated on
    // the same day.
    const int day = DefaultClock().LocalNow().date().day();
    if (day != m_day) {
        m_day = day;
        if (m_hooks.purgeLog)
            m_hooks.purgeLog();
    }
    const auto current = ProbeDisk(m_current);
    if (!current)
        return false;
    m_probeFailureLogged = false;
    if (current->freeMb >= current->thresholdMb) {
        m_recordingAllowed = true;
        return false;
    }
    // Between reserve and threshold, such as 2000 MB free with limits of 500 and 3000, the current
    // disk is kept. Mode 0 deletes early if no other disk has margin; in other modes the flag then
    // stays as it was, so stopped recording does not resume on a small gain.
    if (current->freeMb > current->reserveMb) {
        if (FindDiskWithMargin(m_current) >= 0) {
            m_recordingAllowed = true;
        } else if (m_mode == 0) {
            m_recordingAllowed = true;
            return DeleteOldest() > 0;
        }
        return false;
    }
    return DiskShort();
}

bool CDiskMonitor::DiskShort() {
    // Excluding -1 excludes no disk, so after a deletion the current disk itself may be the one
    // found.
    int other = FindDiskAboveReserve(-1);
    bool freed = false;
    if (other < 0 && m_mode == 0) {
        freed = DeleteOldest() > 0;
        other = FindDiskAboveReserve(-1);
        if (other < 0) {
            m_hooks.status(2, 0);
            m_recordingAllowed = false;
            return freed;
        }
    }
    if (other >= 0) {
        m_recordingAllowed = true;
        m_current = other;
        m_hooks.status(0, 0);
        return freed;
    }
    m_recordingAllowed = false;
    if (m_mode == 1) {
        m_diskFullAlarm = true;
        m_hooks.status(1, 1);
    }
    return false;
}

void CDiskMonitor::Start(int intervalMs) {
    Stop();
    JoinIfEnded();
    if (m_thread.joinable())
        m_thread.join(); // a monitor that outlived its stop wait
    {
        std::lock_guard lock(m_mutex);
        m_run = true;
        m_woken = false;
        m_running = true;
    }
    m_thread = std::thread(&CDiskMonitor::Run, this, intervalMs);
}

bool CDiskMonitor::Stop(int timeoutMs) {
    {
        std::unique_lock lock(m_mutex);
        m_run = false;
        // The flag makes the wake-up last: a thread that is busy in a pass finds it set when it
        // next comes to wait.
        m_woken = true;
        m_wake.notify_all();
        if (!m_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_running; }))
            return false;
    }
    JoinIfEnded();
    return true;
}

void CDiskMonitor::JoinIfEnded() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        std::lock_guard lock(m_mutex);
        // Once m_running is false the loop has ended and a join is short; while it is true a join
        // could block for a whole pass, so the thread is left for later.
        if (m_running)
            return;
    }
    if (m_thread.joinable())
        m_thread.join();
}

void CDiskMonitor::Run(int intervalMs) {
    m_day = DefaultClock().LocalNow().date().day();
    StartCheck();
    if (m_hooks.purgeLog)
        m_hooks.purgeLog();
    bool atOnce = false;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // Skipping the wait does not skip the m_run test below, so a stop takes effect even
            // between repeated deletions.
            if (!atOnce)
                m_wake.wait_for(lock, std::chrono::milliseconds(intervalMs), [this] { return m_woken; });
            m_woken = false;
            if (!m_run)
                break;
        }
        atOnce = Pass();
    }
    std::lock_guard lock(m_mutex);
    m_running = false;
    m_ended.notify_all();
}
