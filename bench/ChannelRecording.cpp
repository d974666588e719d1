// 64 simultaneous channel recordings from the simulated site (4 servers of
// 16 channels, 12 frames/s): CPU and write rate of
//   1. the streams alone (no recording),
//   2. the library's recordings alone (no frame index, no index upkeep),
//   3. the channel recordings (CChannelRecorder: files registered by the
//      disk manager, a frame index beside each, index times per frame),
// beside 4. a raw write of the same bytes in the same number of writes from
// 64 threads. The simulated library's picture encoding dominates 2 and 3, so
// the channel recording's own work per frame (its record callback: frame
// index and index times) is timed on the callback's thread, and its CPU per
// recorded MB is printed beside the raw write's.

#include "ChannelBenchSite.h"

#include "video/ChannelRecorder.h"

#include "common/CurrentUser.h"
#include "common/ProgramFolder.h"
#include "common/SysLogWriter.h"
#include "model/SysParam.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimSite.h"
#include "storage/DiskAdmin.h"
#include "storage/RecordDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kFrameRate = 12;
constexpr int kSeconds = 8;
constexpr double kMb = 1024.0 * 1024.0;

// Reports 2^40 and 2^41 bytes, 1 and 2 TiB, for every path, so the run does not depend on the
// space of the real drive. The shifts need the 64-bit type; an int has no bit 40.
class RoomyProbe : public IFreeSpaceProbe {
public:
    std::optional<Space> Probe(const QString&) override { return Space{uint64_t(1) << 40, uint64_t(1) << 41}; }
};

// Adds up the CPU time of all threads of the process, so it can grow faster than the wall clock:
// four busy threads use 4 s in one second.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Counts the calling thread alone, so two readings can be subtracted only when the same thread
// took both.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The channel recorder's record callback, timed.
std::atomic<int64_t> g_callbackNs{0};
// Atomic, like the time beside it, because callbacks can come from several threads at once.
std::atomic<int64_t> g_callbacks{0};

// Stands in for the recorder's own callback and passes every argument on unchanged. user must be
// the CChannelRecorder, as main registers it.
void TimedFrameIndexCallback(int value, int time, int offset, int newFile, void* user) {
    const double start = ThreadCpuSeconds();
    CChannelRecorder::FrameIndexCallback(value, time, offset, newFile, user);
    g_callbackNs += int64_t((ThreadCpuSeconds() - start) * 1e9);
    ++g_callbacks;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figures {
    double wall = 0;
    double cpu = 0;
    int64_t bytes = 0;
    int64_t writes = 0; // frames listed by the frame indexes, or chunks of the raw write
};

// Keeps the GUI thread's loop running for the phase and measures it.
Figures RunFor(int seconds) {
    Figures f;
    const double wall0 = WallSeconds();
    const double cpu0 = CpuSeconds();
    while (WallSeconds() - wall0 < seconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // The last round of events can run past the requested time, so the real duration is taken and
    // the rates are divided by that. bytes and writes stay 0 until CountFiles adds to them.
    f.wall = WallSeconds() - wall0;
    f.cpu = CpuSeconds() - cpu0;
    return f;
}

// Bytes of the files below root matching the patterns, and the frames their
// frame indexes list.
void CountFiles(const QString& root, Figures& f) {
    QDirIterator it(root, {QStringLiteral("*.mp4"), QStringLiteral("*.idx")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.nextFileInfo());
        f.bytes += info.size();
        // Takes off 1024 bytes and counts 16 for each frame: an index of 2560 bytes lists (2560 -
        // 1024) / 16 = 96 frames, which is 8 s at 12 frames/s. The index's own bytes are in the
        // total too.
        if (info.suffix() == QLatin1String("idx"))
            f.writes += (info.size() - 1024) / 16;
    }
}

Figures RawWrite(const QString& folder, int files, int64_t bytes, int64_t writes) {
    // 64 MiB in 6144 writes gives chunks of 10922 bytes. Each of 64 files then takes 96 full
    // chunks and a last one of 64 bytes, so rounding can add a write per file. The inner limit
    // prevents a division by zero, the outer one a chunk of 0 that would never advance the loop.
    const int64_t chunk = std::max<int64_t>(1, bytes / std::max<int64_t>(1, writes));
    const int64_t perFile = bytes / files;
    std::vector<char> data(size_t(chunk), 'x');
    Figures f;
    const double wall0 = WallSeconds();
    const double cpu0 = CpuSeconds();
    std::vector<std::thread> threads;
    for (int i = 0; i < files; ++i) {
        // i is copied because the loop changes it while threads start. The rest is captured by
        // reference, which holds because every thread is joined before the function returns; data
        // is only read.
        threads.emplace_back([&, i] {
            const QByteArray path = QDir(folder).filePath(QStringLiteral("raw%1.bin").arg(i)).toLocal8Bit();
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0)
                return;
            for (int64_t done = 0; done < perFile; done += chunk) {
                if (::write(fd, data.data(), size_t(std::min(chunk, perFile - done))) < 0)
                    break;
            }
            ::close(fd);
        });
    }
    for (auto& t : threads)
        t.join();
    f.wall = WallSeconds() - wall0;
    f.cpu = CpuSeconds() - cpu0;
    f.bytes = perFile * files;
    f.writes = writes;
    return f;
}

// CPU is given against one core, so 12 CPU seconds in 8 s print as 150 %. The frame rate and the
// cost per MB are left out when their count is 0, which also avoids dividing by zero bytes.
void Print(const char* what, const Figures& f) {
    std::printf("%-46s CPU %6.1f %% of a core   write %7.2f MB/s", what, 100 * f.cpu / f.wall,
                double(f.bytes) / kMb / f.wall);
    if (f.writes > 0)
        std::printf("   %7.0f frames/s", double(f.writes) / f.wall);
    if (f.bytes > 0)
        std::printf("   %6.2f CPU ms per MB", 1000 * f.cpu / (double(f.bytes) / kMb));
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the QGuiApplication, whose constructor picks the platform plugin. A value
    // set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the streams draw text into their frames
    // Declared ahead of the log, the disks and the tree, so it is destroyed, and the folder
    // removed, after them.
    QTemporaryDir folder;
    CProgramFolder::SetPath(folder.path());
    bench::WriteSite(folder.filePath(QStringLiteral("site.ini")), kFrameRate);
    CSimSite::Instance().Load(folder.filePath(QStringLiteral("site.ini")));
    QFile drives(folder.filePath(QStringLiteral("drives.ini")));
    drives.open(QIODevice::WriteOnly);
    drives.write("[DRIVES]\r\nD=d\r\n");
    // Closed by hand because the object lives until main returns and the text could otherwise
    // still sit in its buffer when the drives are read.
    drives.close();
    QDir(folder.path()).mkpath(QStringLiteral("d"));
    QDir(folder.path()).mkpath(QStringLiteral("library"));
    QDir(folder.path()).mkpath(QStringLiteral("raw"));

    CSysParam param;
    param.FILEPACKTIME = 20;
    g_pSysParam = &param;
    bench::LogContext logContext;
    CSysLogWriter log(logContext);
    log.SetLogFolder(folder.path());
    g_pSysLog = &log;
    g_CurUser.rights[9] = 1;

    CDiskAdmin disks(std::make_unique<RoomyProbe>(), [](const QString&) { return std::optional<QString>(); },
                     [](int, const QString&, const QString&) {});
    DISK_TABLE table{};
    table.disks[table.count++] = CRecordDisk::Make(QStringLiteral("D:"), 100);
    disks.SetTable(table);
    disks.StartMonitor();

    bench::Host host;
    CRecGroup tree;
    bench::BuildTree(tree);
    std::vector<CVideoChannel*> channels;
    std::vector<std::unique_ptr<CChannelRecorder>> recorders;
    tree.WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
        auto channel = std::make_unique<CVideoChannel>(host, &camera);
        recorders.push_back(std::make_unique<CChannelRecorder>(*channel, disks));
        // The recorder is attached before the channel opens. The plain pointer is saved before the
        // move, which leaves channel empty, and the camera owns the channel before OpenChannel
        // because Host passes link events only to channels found in the tree.
        channel->SetRecorder(recorders.back().get());
        channels.push_back(channel.get());
        camera.m_pChannel = std::move(channel);
        channels.back()->OpenChannel(true, false);
        return false;
    });
    if (!bench::Await([&] {
            return disks.IsRecordingAllowed() &&
                   std::all_of(channels.begin(), channels.end(), [](auto* c) { return c->LinkState() == 1; });
        })) {
        std::fprintf(stderr, "the channels did not link\n");
        return 1;
    }

    Print("64 streams, no recording", RunFor(kSeconds));

    for (size_t i = 0; i < channels.size(); ++i) {
        const QByteArray path = folder.filePath(QStringLiteral("library/%1.mp4").arg(i)).toLocal8Bit();
        // Starts the recording on the stream itself, past CChannelRecorder, so this phase carries
        // none of its work.
        RAVEL_ClientStartRecordEx(channels[i]->StreamHandle(), path.constData());
    }
    Figures library = RunFor(kSeconds);
    for (CVideoChannel* channel : channels)
        RAVEL_ClientStopRecordEx(channel->StreamHandle());
    // Counted after the recordings have stopped, so the files are complete; the stopping itself is
    // outside the measured time.
    CountFiles(folder.filePath(QStringLiteral("library")), library);
    Print("64 library recordings (frames only)", library);

    for (size_t i = 0; i < channels.size(); ++i) {
        // channels and recorders were filled in the same walk, so index i names a pair. The timed
        // callback is in place before the recording starts, so the first frames are measured too.
        RAVEL_ClientSetRecordCallback(channels[i]->StreamHandle(), &TimedFrameIndexCallback, recorders[i].get());
        channels[i]->SetLocalRecord(true, 1, false);
    }
    Figures recording = RunFor(kSeconds);
    for (CVideoChannel* channel : channels)
        channel->SetLocalRecord(false, 1, false);
    CountFiles(folder.filePath(QStringLiteral("d")), recording);
    Print("64 channel recordings (with frame indexes)", recording);

    // Takes over the byte total of the channel recordings, indexes included, and their frame count
    // as the number of writes.
    const Figures raw = RawWrite(folder.filePath(QStringLiteral("raw")), int(channels.size()), recording.bytes,
                                 recording.writes);
    Print("raw write of the same bytes, 64 threads", raw);

    const double ownSeconds = double(g_callbackNs) / 1e9;
    // 0.06144 s over 6144 callbacks is 10 us per frame and, in a phase of 8 s, 0.77 % of a core.
    // With no callbacks the divisor is 1.
    std::printf("channel recording's own work per frame: %.1f us CPU (%lld frames), %.2f %% of a core, "
                "%.2f CPU ms per recorded MB; raw write %.2f CPU ms per MB\n",
                1e6 * ownSeconds / double(std::max<int64_t>(1, g_callbacks)), static_cast<long long>(g_callbacks),
                100 * ownSeconds / recording.wall, 1000 * ownSeconds / (double(recording.bytes) / kMb),
                1000 * raw.cpu / (double(raw.bytes) / kMb));

    // Each channel is closed and lets go of its recorder before the recorders are freed, since it
    // holds only a plain pointer. The library is cleaned up while the simulated site is still
    // loaded, and the global pointers are cleared before the locals they point to are destroyed.
    for (CVideoChannel* channel : channels) {
        channel->OpenChannel(false, true);
        channel->SetRecorder(nullptr);
    }
    recorders.clear();
    tree.CloseAllChannels();
    CRecGroup::SetProcessTree(nullptr);
    RAVEL_ClientCleanup();
    CSimSite::Instance().Unload();
    g_pSysLog = nullptr;
    g_pSysParam = nullptr;
    return 0;
}
