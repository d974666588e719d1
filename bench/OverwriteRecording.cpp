// Overwrite mode on a full disk: 16 channels of one server record into a
// 20 MB disk (a tmpfs of this process's own, so nothing outside changes)
// under the real disk manager and monitor. Recording must go on, the oldest
// files going, while the disk monitor uses little of a core. Prints what was
// written and lost, the files deleted, and the monitor thread's CPU share.
// The run lasts OVERWRITE_SECONDS (default 60; 600 for the full soak).
#include "common/ProgramFolder.h"
#include "storage/DiskAdmin.h"
#include "storage/StatvfsProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kChannels = 16;
// At 512 KB/s the 20 MB would be full after about 40 s, and the 6 MB limit is reached after about
// 28 s. The default run of 60 s therefore gets well into the phase where old files must go.
constexpr int kDiskMb = 20;
constexpr int kReserveMb = 2; // the monitor acts below 3 x reserve = 6 MB free
constexpr int kChunkBytes = 32 * 1024;
constexpr int kChunksPerSecond = 1;  // 32 KB/s per channel, 512 KB/s in all
// At 32 KB/s a finished file holds about 320 KB, and the 16 channels together start about 16 files
// every 10 s.
constexpr int kSecondsPerFile = 10;

// The file is closed before the check, because the text leaves the stream's buffer only then and
// an error from the kernel shows up only there. A file that could not be opened also yields false.
bool WriteProcFile(const char* path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    file.close();
    return file.good();
}

// Mounts a tmpfs of kDiskMb on folder inside user and mount namespaces of
// this process's own; must run before any thread is started.
bool MountSmallDisk(const QString& folder) {
    // Read before unshare: inside the new user namespace the ids are unmapped until the maps are
    // written, and these calls would return the overflow id.
    const uid_t user = geteuid();
    const gid_t group = getegid();
    // The order is set by the kernel: the maps belong to the new namespace, and an unprivileged
    // process must deny setgroups before it may write gid_map. A line such as "0 1000 1" makes
    // user 1000 root inside, which gives the right to mount.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
        !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(user) + " 1\n") ||
        !WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(group) + " 1\n"))
        return false;
    const std::string size = "size=" + std::to_string(kDiskMb) + "m";
    return mount("none", QFile::encodeName(folder).constData(), "tmpfs", 0, size.c_str()) == 0;
}

// CPU seconds of the threads of this process not in the set.
double CpuSecondsExcept(const std::set<pid_t>& known) {
    double seconds = 0;
    const long ticks = sysconf(_SC_CLK_TCK);
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The set holds the main thread and the recording threads, so what remains is counted as
        // the disk monitor.
        if (known.count(task.toInt()))
            continue;
        std::ifstream stat("/proc/self/task/" + task.toStdString() + "/stat");
        std::string line;
        std::getline(stat, line);
        // The thread's name stands in parentheses and may itself contain spaces or brackets, so
        // the fields are counted from the last bracket. A thread that ended after the listing
        // gives an empty line and is skipped.
        const size_t afterName = line.rfind(')');
        if (afterName == std::string::npos)
            continue;
        std::istringstream fields(line.substr(afterName + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        // The text after the bracket begins with field 3, so i is the field number used in the
        // proc manual. Fields 14 and 15 are user and system time in clock ticks: at 100 ticks per
        // second, 30 and 20 make 0.5 s.
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::stoull(field);
            if (i == 15)
                stime = std::stoull(field);
        }
        seconds += double(utime + stime) / ticks;
    }
    return seconds;
}

// Shared by all channel threads and read by main for its reports while they run, hence the
// atomics.
struct Totals {
    std::atomic<int64_t> written{0};
    std::atomic<int64_t> lostChunks{0};   // writes that failed
    std::atomic<int64_t> files{0};
    std::atomic<int64_t> refusedSeconds{0}; // seconds a channel could not record
};

void RecordChannel(CDiskAdmin& disks, int channel, const std::atomic<bool>& stop, Totals& totals,
                   std::mutex& tidLock, std::set<pid_t>& tids) {
    {
        // Each recording thread enters its own id before doing any work, so its CPU time is not
        // charged to the monitor. The block releases the lock before the endless loop starts.
        std::lock_guard lock(tidLock);
        tids.insert(pid_t(syscall(SYS_gettid)));
    }
    const QByteArray chunk(kChunkBytes, char('a' + channel));
    while (!stop) {
        CDiskAdmin::NewFile file;
        // A refusal by either call costs one pass with a one-second sleep, so the counter of
        // passes is also a count of seconds.
        if (!disks.IsRecordingAllowed() ||
            !disks.CreateRecordFile(QStringLiteral("gate"), QStringLiteral("Xfront"), channel, 1, file)) {
            ++totals.refusedSeconds;
            std::this_thread::sleep_for(std::chrono::seconds(1));
            continue;
        }
        ++totals.files;
        const int64_t start = time(nullptr);
        {
            QFile recording(file.path);
            // Append keeps whatever the file already holds. Unbuffered sends each write straight
            // to the file system, so a full disk shows in the result of that very write.
            recording.open(QIODevice::Append | QIODevice::Unbuffered);
            for (int second = 0; second < kSecondsPerFile && !stop; ++second) {
                for (int i = 0; i < kChunksPerSecond; ++i) {
                    // A chunk written only in part counts as lost, and none of its bytes are added
                    // to the total.
                    if (recording.write(chunk) == chunk.size())
                        totals.written += chunk.size();
                    else
                        ++totals.lostChunks;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kChunksPerSecond));
            }
        }
        // The file has been closed by the end of the block above. The end time is at least one
        // second after the start, even when stop cuts the file short within the same second.
        disks.UpdateRecordTimes(file.indexPath, file.entryOffset, 0, std::max<int64_t>(time(nullptr), start + 1));
        disks.CloseRecordFile(file.path);
    }
}

// Recordings lie two levels down, in root/day/server. Only *.mp4 files count, so index files do
// not distort the number.
int FilesOnDisk(const QString& root) {
    int count = 0;
    for (const QString& day : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& server : QDir(root + '/' + day).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            count += QDir(root + '/' + day + '/' + server).entryList({QStringLiteral("*.mp4")}, QDir::Files).size();
    return count;
}

} // namespace

int main() {
    QTemporaryDir program;
    const QString disk = program.filePath(QStringLiteral("disk"));
    QDir().mkpath(disk);
    // Comes before the disk manager and the channel threads, because unshare refuses a new user
    // namespace to a process with several threads. A machine that does not allow the mount ends
    // with 0, as skipped and not as failed.
    if (!MountSmallDisk(disk)) {
        std::printf("overwrite recording: no tmpfs can be mounted here, skipped\n");
        return 0;
    }
    // atoi turns text that is no number into 0; the channels are then told to stop right after
    // they start.
    const int seconds = std::getenv("OVERWRITE_SECONDS") ? std::atoi(std::getenv("OVERWRITE_SECONDS")) : 60;
    CProgramFolder::SetPath(program.path());
    QFile drives(program.filePath(QStringLiteral("drives.ini")));
    drives.open(QIODevice::WriteOnly);
    // Ties the drive letter D to the mounted folder. The disk entry below names only "D:" and no
    // folder, so this file has to exist first.
    drives.write("[DRIVES]\r\nD=" + QFile::encodeName(disk) + "\r\n");
    drives.close();

    CDiskAdmin disks(std::make_unique<CStatvfsProbe>(), [](const QString&) { return std::optional(QStringLiteral("Xfront")); },
                     nullptr);
    DISK_TABLE table{};
    table.disks[table.count++] = CRecordDisk::Make(QStringLiteral("D:"), kReserveMb);
    std::set<pid_t> known{pid_t(syscall(SYS_gettid))};
    std::mutex tidLock;
    disks.HandOver(table, nullptr, 0, {});
    // Waits up to 5 s in steps of 10 ms. Channels started before recording is allowed would count
    // refused seconds and make the run fail.
    for (int waited = 0; !disks.IsRecordingAllowed() && waited < 5000; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the monitor's start check

    Totals totals;
    std::atomic<bool> stop{false};
    std::vector<std::thread> channels;
    // std::thread copies its arguments, and the atomics and the mutex cannot be copied, hence the
    // reference wrappers.
    for (int channel = 0; channel < kChannels; ++channel)
        channels.emplace_back(RecordChannel, std::ref(disks), channel, std::cref(stop), std::ref(totals),
                              std::ref(tidLock), std::ref(known));
    QElapsedTimer timer;
    timer.start();
    // Reports after each full minute; the rest is slept below. A run of 150 s reports at 60 and
    // 120 s and then waits another 30 s.
    for (int minute = 1; minute * 60 <= seconds; ++minute) {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        // CpuSecondsExcept reads the set that the channel threads insert their ids into, so the
        // lock must cover the call.
        std::lock_guard lock(tidLock);
        std::printf("  %3d s: written %.1f MB, %lld writes lost, %lld channel-seconds refused, monitor CPU %.2f s\n",
                    minute * 60, totals.written / 1e6, static_cast<long long>(totals.lostChunks.load()),
                    static_cast<long long>(totals.refusedSeconds.load()), CpuSecondsExcept(known));
        std::fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds % 60));
    stop = true;
    for (std::thread& channel : channels)
        channel.join();
    const double elapsed = timer.nsecsElapsed() / 1e9;
    // Read before StopMonitor, because a finished thread vanishes from /proc together with its CPU
    // time.
    const double monitorCpu = CpuSecondsExcept(known);
    disks.StopMonitor();
    // Counted before the unmount, after which the folder no longer shows the small disk's files.
    const int left = FilesOnDisk(disk);
    // MNT_DETACH takes the mount out of the tree even if something on it is still in use, so the
    // temporary folder can be removed afterwards.
    umount2(QFile::encodeName(disk).constData(), MNT_DETACH);

    std::printf("overwrite recording, %d channels on a %d MB disk for %.0f s:\n", kChannels, kDiskMb, elapsed);
    std::printf("  written %.1f MB in %lld files, %lld writes lost, %lld channel-seconds refused\n",
                totals.written / 1e6, static_cast<long long>(totals.files.load()),
                static_cast<long long>(totals.lostChunks.load()), static_cast<long long>(totals.refusedSeconds.load()));
    // Deleted files are not counted directly: with 96 files created and 50 still there, 46 must
    // have gone.
    std::printf("  oldest files deleted: %lld (%d left)\n", static_cast<long long>(totals.files.load() - left), left);
    std::printf("  disk monitor CPU: %.2f %% of a core (goal: below 5 %%)\n", 100 * monitorCpu / elapsed);
    // Success means that no write was lost and no channel had to wait. The CPU goal is printed but
    // does not affect the exit code.
    return totals.lostChunks == 0 && totals.refusedSeconds == 0 ? 0 : 1;
}
