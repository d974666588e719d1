// Timed download over loopback: the file service's raw reads (type 3, 1 MB
// buffer) of a 64 MB recording, beside a plain TCP copy of the same bytes
// from the same file. Prints both rates and their ratio (goal: >= 90 %),
// for one download and for 64 at once, each from a loopback address of its
// own as 64 client computers would.
#include "common/FrameIndex.h"
#include "common/ProgramFolder.h"
#include "common/RecordIndex.h"
#include "platform/garvish/Garvish.h"
#include "platform/garvish/NetFileRequestTimes.h"
#include "platform/garvish/GarvishClient.h"
#include "platform/ravelink/RavelinkFrame.h"
#include "storage/DiskAdmin.h"
#include "storage/TimeAdmin.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numeric>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// 1024 frames of 64 KB make up the 64 MB of payload. The frames lie one second apart, so the
// recording also spans 1024 seconds.
constexpr int kFrames = 1024;
constexpr int kPayload = 64 * 1024;
constexpr int kBuffer = 1024 * 1024;
constexpr int kParallel = 64;
// Start of the recording, the same moment that the folder and file names in WriteRecording spell
// out. It is local time, and WholeRange turns it back with Qt::LocalTime, so the range matches in
// any time zone.
const int64_t kT0 = QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::LocalTime).toSecsSinceEpoch();

// Answers every path with the same 1 TiB and 2 TiB, so the real fill level of the temporary folder
// cannot influence the run.
class RoomyProbe : public IFreeSpaceProbe {
public:
    std::optional<Space> Probe(const QString&) override { return Space{uint64_t(1) << 40, uint64_t(1) << 41}; }
};

// The service callbacks in main are lambdas without captures, so they reach the time admin through
// this pointer. It must be set before the service starts.
CTimeAdmin* g_times = nullptr;

// One recording of kFrames frames, one a second, with its frame index and entry.
QString WriteRecording(const QString& root) {
    const QString folder = root + QStringLiteral("/20240305/Pfront_gate");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/gate_01_20240305_100000_000.mp4");
    QFile file(path);
    QFile index(folder + QStringLiteral("/gate_01_20240305_100000_000.idx"));
    file.open(QIODevice::WriteOnly);
    index.open(QIODevice::WriteOnly);
    file.write(CRavelinkFrame::FileHeader(CRavelinkFrame::Kind::B2, 640, 480, 25, 0));
    FRAME_INDEX_HEADER header{};
    std::memcpy(header.magic, CRecordIndex::Magic(), 16);
    // The last frame has index 1023, hence the - 1. The entry appended to indexrec ends at the
    // same second.
    header.endTime = int32_t(kT0 + kFrames - 1);
    index.write(reinterpret_cast<const char*>(&header), sizeof(header));
    const QByteArray payload(kPayload, 'v');
    for (int i = 0; i < kFrames; ++i) {
        // The position is read before the frame header is written, so the entry points at the
        // header and not at the payload. Frame numbers start at 1, and the frames with i = 0, 25,
        // 50 and so on are marked as key frames in both the index and the stream.
        const FRAME_INDEX_ENTRY entry{i + 1, i % 25 == 0, int32_t(kT0 + i), int32_t(file.pos())};
        index.write(reinterpret_cast<const char*>(&entry), sizeof(entry));
        file.write(CRavelinkFrame::FrameHeader(CRavelinkFrame::Kind::B2, uint32_t(kT0 + i), 0, i % 25 == 0, kPayload));
        file.write(payload);
    }
    // Stores bare file names, without the folder. Both files are still open here; their
    // destructors flush and close them on return, before main starts the service.
    CRecordIndex::Append(folder + QStringLiteral("/indexrec"),
                         CRecordIndex::NewEntry(QFileInfo(path).fileName(), QFileInfo(index.fileName()).fileName(),
                                                QStringLiteral("gate"), 0, 1, kT0, kT0 + kFrames - 1));
    return path;
}

// Asks by time with a margin at both ends: from 10 s before the first frame to 11 s after the last
// one at kT0 + 1023. The whole recording therefore falls inside the range.
_NETFILE_REQUEST WholeRange() {
    _NETFILE_REQUEST request{};
    std::strcpy(request.server, "gate");
    request.byTime = 1;
    const QDateTime from = QDateTime::fromSecsSinceEpoch(kT0 - 10, Qt::LocalTime);
    const QDateTime to = QDateTime::fromSecsSinceEpoch(kT0 + kFrames + 10, Qt::LocalTime);
    SetRequestTimes(request, from, to);
    return request;
}

// The loopback address of client number i (127.0.1.1, 127.0.1.2, ...).
QString ClientAddress(int i) {
    // Linux treats the whole loopback block as local, so these addresses need no setup. With 64
    // clients the last number runs from 1 to 64; it would leave the valid range above i = 254.
    return QStringLiteral("127.0.1.%1").arg(i + 1);
}

// A socket connected to port from the loopback address of client i.
int ConnectFrom(int i, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, ClientAddress(i).toLatin1().constData(), &local.sin_addr);
    // Binding before connect fixes the source address, which the system would otherwise choose
    // itself. The port stays 0, so each socket gets a free one.
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    return fd;
}

// Runs download(i) for clients 0 .. count-1 at once and returns the bytes
// per second of them all.
double ParallelRate(int count, const std::function<int64_t(int)>& download) {
    std::vector<std::thread> threads;
    // Sized before the first thread starts and never resized, so each thread can write its own
    // slot without a lock. The sum is taken after the joins.
    std::vector<int64_t> totals(size_t(count), 0);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] { totals[size_t(i)] = download(i); });
    for (std::thread& thread : threads)
        thread.join();
    // The clock stops after the last join, so the slowest client sets the time. Connecting and
    // opening are part of the measured time as well.
    const double seconds = timer.nsecsElapsed() / 1e9;
    return std::accumulate(totals.begin(), totals.end(), int64_t(0)) / seconds;
}

// The bytes of one whole download through the service by client i.
int64_t ServiceDownload(uint16_t port, int i) {
    CGarvishClient client;
    int id = 0;
    // A client that cannot connect or open counts as zero bytes. If that happens to all clients in
    // all rounds, the best service rate stays 0 and main returns 1.
    if (!client.Connect(QStringLiteral("127.0.0.1"), port, "op", "pw", 10000, ClientAddress(i)) ||
        client.OpenByTime(WholeRange(), id) != 0) {
        std::fprintf(stderr, "the download did not open\n");
        return 0;
    }
    std::vector<char> buffer(kBuffer);
    int64_t total = client.Read(id, 1, buffer.data(), CRavelinkFrame::kFileHeaderSize);
    // Zero or a negative result ends the loop before it is added, so the end of the data does not
    // change the total.
    for (int n; (n = client.Read(id, 3, buffer.data(), kBuffer)) > 0;)
        total += n;
    client.Close(id);
    return total;
}

double ServiceRate(uint16_t port, int count) {
    return ParallelRate(count, [port](int i) { return ServiceDownload(port, i); });
}

// The same file sent over plain TCP connections, one per client.
double RawRate(const QString& path, int count) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Port 0 lets the system pick a free port, and getsockname reads it back for the clients, so
    // it has to follow the bind. The backlog of kParallel lets all clients queue up before a
    // sender accepts them.
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener, kParallel);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<std::thread> senders;
    for (int i = 0; i < count; ++i)
        senders.emplace_back([&] {
            const int fd = accept(listener, nullptr, nullptr);
            std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
            std::vector<char> buffer(kBuffer);
            for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;)
                for (size_t sent = 0; sent < n;)
                    sent += size_t(std::max<ssize_t>(0, send(fd, buffer.data() + sent, n - sent, MSG_NOSIGNAL)));
            std::fclose(file);
            // Closing the socket is what makes recv return 0 in the client, and so ends its
            // counting loop.
            close(fd);
        });
    const double rate = ParallelRate(count, [&](int i) {
        const int fd = ConnectFrom(i, ntohs(address.sin_port));
        std::vector<char> buffer(kBuffer);
        int64_t total = 0;
        for (ssize_t n; (n = recv(fd, buffer.data(), buffer.size(), 0)) > 0;)
            total += n;
        close(fd);
        return total;
    });
    // The rate is already fixed here, so waiting for the senders to finish does not count towards
    // it.
    for (std::thread& sender : senders)
        sender.join();
    close(listener);
    return rate;
}

} // namespace

int main() {
    QTemporaryDir dir;
    CProgramFolder::SetPath(dir.path());
    const QString path = WriteRecording(dir.filePath(QStringLiteral("rec")));
    CDiskAdmin disks(std::make_unique<RoomyProbe>(), [](const QString&) { return std::optional(QStringLiteral("Xfront")); },
                     nullptr);
    DISK_TABLE table{};
    // The disk's third argument is the folder that WriteRecording filled, so the service looks for
    // the recording there.
    table.disks[table.count++] = CRecordDisk::Make(QStringLiteral("D:"), 500, dir.filePath(QStringLiteral("rec")));
    disks.SetTable(table);
    CTimeAdmin times(disks);
    g_times = &times;
    // The callbacks are installed before StartService, so that they are in place when the first
    // client arrives.
    GARVISH_SetLoginCheck([](const char*, const char*, const char*) { return 0; });
    GARVISH_SetOpenByTime([](_NETFILE_REQUEST* request, int id) { return g_times->Open(*request, id); });
    GARVISH_SetReadData([](int id, int type, uint8_t* buffer, int size) { return g_times->Read(id, type, buffer, size); });
    if (!GARVISH_StartService(0, 0))
        return 1;
    bool ran = true;
    for (const int count : {1, kParallel}) {
        double service = 0;
        double raw = 0;
        // Service and raw copy take turns within each round, and each keeps its best of five. A
        // round slowed by other load on the machine is thus dropped for either side.
        for (int round = 0; round < 5; ++round) {
            service = std::max(service, ServiceRate(GARVISH_ServicePort(), count));
            raw = std::max(raw, RawRate(path, count));
        }
        std::printf("%d download(s) over loopback: %.0f MB/s\n", count, service / 1e6);
        std::printf("%d raw TCP copies (baseline): %.0f MB/s\n", count, raw / 1e6);
        std::printf("ratio: %.0f %% (goal at least 90 %%)\n", 100 * service / raw);
        // Only a service rate of 0 makes the run fail. Missing the 90 % goal is printed but leaves
        // the exit code at 0.
        ran = ran && service > 0;
    }
    GARVISH_StopService();
    return ran ? 0 : 1;
}
