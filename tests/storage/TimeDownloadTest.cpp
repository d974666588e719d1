#include "StorageFixture.h"

#include "platform/garvish/GarvishClient.h"
#include "platform/garvish/NetFileRequestTimes.h"
#include "storage/FileSearchService.h"
#include "storage/TimeAdmin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr int kFrameBuffer = 4096;
const int64_t kT0 = QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::LocalTime).toSecsSinceEpoch();

// Thirty frames a second apart from first, a key frame every third.
std::vector<FixtureFrame> Frames(int64_t first, int oversized = -1) {
    std::vector<FixtureFrame> frames;
    for (int i = 0; i < 30; ++i)
        frames.push_back({uint32_t(first + i), i % 3 == 0, i == oversized ? kFrameBuffer + 904 : 100,
                          CRavelinkFrame::Kind::B2});
    return frames;
}

_NETFILE_REQUEST Range(int64_t start, int64_t end) {
    _NETFILE_REQUEST request{};
    std::strcpy(request.server, "gate");
    request.channel = 0;
    request.byTime = 1;
    const QDateTime from = QDateTime::fromSecsSinceEpoch(start, Qt::LocalTime);
    const QDateTime to = QDateTime::fromSecsSinceEpoch(end, Qt::LocalTime);
    SetRequestTimes(request, from, to);
    return request;
}

struct Recorded {
    QString path;
    QByteArray bytes;
    std::vector<int64_t> offsets;

    QByteArray Frame(size_t i) const {
        const int64_t end = i + 1 < offsets.size() ? offsets[i + 1] : bytes.size();
        return bytes.mid(offsets[i], end - offsets[i]);
    }
};

// Two recordings of camera 0 of "gate": A from kT0, B from kT0 + 40.
class Download : public ::testing::Test {
protected:
    void SetUp() override {
        admin = fixture.MakeAdmin({CRecordDisk::Make(QStringLiteral("D:"), 500)});
        folder = fixture.D() + QStringLiteral("/20240305/Pfront_gate");
        a = Record(QStringLiteral("gate_01_20240305_100000_000.mp4"), kT0);
        b = Record(QStringLiteral("gate_01_20240305_100040_000.mp4"), kT0 + 40);
        times = std::make_unique<CTimeAdmin>(*admin);
    }

    Recorded Record(const QString& name, int64_t first, int oversized = -1, bool registered = false) {
        Recorded recorded;
        recorded.path = folder + QLatin1Char('/') + name;
        recorded.offsets = StorageFixture::WriteRecording(recorded.path, Frames(first, oversized), &recorded.bytes);
        if (!registered)
            StorageFixture::AddEntry(folder + QStringLiteral("/indexrec"), name, 0, 1, first, first + 29);
        return recorded;
    }

    // Rewrites a recording's bytes in place (its frame index stays).
    static void Damage(Recorded& recorded, int64_t at, char value) {
        recorded.bytes.data()[at] = value;
        StorageFixture::WriteFile(recorded.path, recorded.bytes);
    }

    StorageFixture fixture;
    std::unique_ptr<CDiskAdmin> admin;
    std::unique_ptr<CTimeAdmin> times;
    QString folder;
    Recorded a;
    Recorded b;
};

// The frame index cuts a recording: the start steps back to the frame before
// the first one later than the range start (not before the first frame); the
// end is the first frame later than the range end, else the last frame with
// end time 0; a range after the recording adds nothing.
TEST_F(Download, FrameIndexCuts) {
    struct Case {
        const char* what;
        int64_t start;
        int64_t end;
        bool added;
        int startFrame;
        int endFrame;
        bool endTime;
    };
    const std::vector<Case> cases = {
        {"before the first frame", kT0 - 100, kT0 + 5, true, 0, 6, true},
        {"between frames", kT0 + 4, kT0 + 10, true, 4, 11, true},
        {"from the last frame on", kT0 + 29, kT0 + 100, false, 0, 0, false},
        {"past the last frame", kT0 + 10, kT0 + 100, true, 10, 29, false},
        {"after the recording", kT0 + 30, kT0 + 100, false, 0, 0, false},
        {"before the recording", kT0 - 100, kT0 - 50, true, 0, 0, true},
    };
    for (const Case& c : cases) {
        CTimeClient client(1, _NETFILE_REQUEST{});
        EXPECT_EQ(client.AddRecordItem(a.path, QString(a.path).replace(".mp4", ".idx"), c.start, c.end), c.added)
            << c.what;
        if (!c.added)
            continue;
        const CTimeClient::Item& item = client.Items().at(0);
        EXPECT_EQ(item.startOffset, a.offsets[c.startFrame]) << c.what;
        EXPECT_EQ(item.startTime, kT0 + c.startFrame) << c.what;
        EXPECT_EQ(item.endOffset, a.offsets[c.endFrame]) << c.what;
        EXPECT_EQ(item.endTime, c.endTime ? kT0 + c.endFrame : 0) << c.what;
    }
    // Equal start times keep the order in which they were added.
    CTimeClient client(1, _NETFILE_REQUEST{});
    client.AddRecordItem(b.path, QString(b.path).replace(".mp4", ".idx"), kT0, kT0 + 100);
    client.AddRecordItem(a.path, QString(a.path).replace(".mp4", ".idx"), kT0 + 10, kT0 + 100);
    client.AddRecordItem(b.path + "x", QString(b.path).replace(".mp4", ".idx"), kT0, kT0 + 100);
    ASSERT_EQ(client.Items().size(), 3u);
    EXPECT_EQ(client.Items()[0].path, a.path);
    EXPECT_EQ(client.Items()[1].path, b.path);
    EXPECT_EQ(client.Items()[2].path, b.path + "x");
}

// The registry: an id opens once; an empty range opens nothing; closing
// returns 1 once, then -1; reads of unknown ids return -1.
TEST_F(Download, RegistryOpensAndClosesOnce) {
    EXPECT_EQ(times->Open(Range(kT0, kT0 + 5), 7), 0);
    EXPECT_EQ(times->Open(Range(kT0, kT0 + 5), 7), -1);
    EXPECT_EQ(times->Open(Range(kT0 + 100, kT0 + 200), 8), -1);
    EXPECT_EQ(times->Count(), 1);
    uint8_t buffer[16];
    EXPECT_EQ(times->Read(9, 3, buffer, sizeof(buffer)), -1);
    EXPECT_EQ(times->Read(9, 0, nullptr, 0), -1);
    EXPECT_EQ(times->Read(7, 0, nullptr, 0), 1);
    EXPECT_EQ(times->Read(7, 0, nullptr, 0), -1);
    EXPECT_EQ(times->Count(), 0);
}

// Races: downloads opened, read and closed from several threads at once,
// and closes that meet reads of the same download; a read either finds the
// download whole or gets -1.
TEST_F(Download, RegistryTakesConcurrentCallers) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::vector<uint8_t> buffer(kFrameBuffer);
            for (int round = 0; round < 30; ++round) {
                const int id = t * 1000 + round;
                if (times->Open(Range(kT0, kT0 + 60), id) != 0)
                    ++failures;
                std::thread closer([&] { times->Read(id, 0, nullptr, 0); });
                const int header = times->Read(id, 1, buffer.data(), 256);
                for (int n = 0; n < 5 && times->Read(id, 4, buffer.data(), kFrameBuffer) > 0; ++n) {
                }
                closer.join();
                if (header != 256 && header != -1)
                    ++failures;
                if (times->Read(id, 0, nullptr, 0) != -1)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(times->Count(), 0);
}

// The service on loopback, its callbacks on the test's registry and disks.
class Loopback : public Download {
protected:
    void SetUp() override {
        Download::SetUp();
        current = this;
        GARVISH_SetLoginCheck([](const char*, const char* user, const char* password) {
            return std::strcmp(user, "op") == 0 && std::strcmp(password, "pw") == 0 ? 0 : -1;
        });
        GARVISH_SetFileSearch([](_NETFILE_REQUEST* request, int handle) {
            CFileSearchService::Search(*current->admin, *request,
                                       [handle](const _NETFILE_SEARCHITEM& item) { GARVISH_SearchResult(&item, handle); });
            return 0;
        });
        GARVISH_SetOpenByTime([](_NETFILE_REQUEST* request, int id) { return current->times->Open(*request, id); });
        GARVISH_SetReadData([](int id, int type, uint8_t* buffer, int size) {
            return current->times->Read(id, type, buffer, size);
        });
        ASSERT_EQ(GARVISH_StartService(0, 0), 1);
        ASSERT_TRUE(client.Connect("127.0.0.1", GARVISH_ServicePort(), "op", "pw"));
    }
    void TearDown() override {
        client.Disconnect();
        GARVISH_StopService();
        current = nullptr;
    }

    int Open(int64_t start, int64_t end) {
        int id = 0;
        EXPECT_EQ(client.OpenByTime(Range(start, end), id), 0);
        return id;
    }
    QByteArray ReadFrame(int id) {
        QByteArray frame(kFrameBuffer, 0);
        const int length = client.Read(id, 4, frame.data(), frame.size());
        frame.resize(std::max(length, 0));
        return frame;
    }
    static QByteArray Marked(QByteArray frame) {
        frame[14] = char(frame[14] | 0x10);
        return frame;
    }

    static Loopback* current;
    CGarvishClient client;
};

Loopback* Loopback::current = nullptr;

// Raw reads: the first file from its start offset to its end, the next from
// its start offset, the last up to the first read that begins beyond its
// end offset.
TEST_F(Loopback, RawBytesFollowTheCuts) {
    struct Case {
        const char* what;
        int64_t start;
        int64_t end;
        int buffer;
        QByteArray expected;
    };
    const auto cut = [](const Recorded& r, int from, int64_t to) { return r.bytes.mid(r.offsets[from], to); };
    const std::vector<Case> cases = {
        // ends at frame 11 of A: reads of 1000 bytes from frame 4 stop after the one that began at or before it
        {"start inside a file", kT0 + 4, kT0 + 10, 1000, cut(a, 4, 1000 * ((a.offsets[11] - a.offsets[4]) / 1000 + 1))},
        {"across files", kT0 + 20, kT0 + 42, 333,
         (cut(a, 20, -1) + cut(b, 0, -1)).left(
             [&] {
                 // whole reads until one begins beyond B's end offset (frame 3)
                 const int64_t fromA = a.bytes.size() - a.offsets[20];
                 int64_t placed = 0;
                 while (placed < fromA || b.offsets[0] + (placed - fromA) <= b.offsets[3])
                     placed += 333;
                 return placed;
             }())},
    };
    for (const Case& c : cases) {
        const int id = Open(c.start, c.end);
        QByteArray header(256, 0);
        ASSERT_EQ(client.Read(id, 1, header.data(), header.size()), 256) << c.what;
        QByteArray got;
        QByteArray chunk(c.buffer, 0);
        for (int n; (n = client.Read(id, 3, chunk.data(), chunk.size())) > 0;)
            got += chunk.left(n);
        EXPECT_EQ(got.size(), c.expected.size()) << c.what;
        EXPECT_TRUE(got == c.expected) << c.what;
        EXPECT_EQ(client.Close(id), 1);
    }
}

// The stream header: the first file's header with 2 at 16, the first and
// last frame times at 48 and 52 and the stream mark at 68; frame reads then
// give every frame of the cut, across files, unchanged.
TEST_F(Loopback, HeaderAndFramesAcrossFiles) {
    const int id = Open(kT0 + 20, kT0 + 42);
    QByteArray header(256, 0);
    ASSERT_EQ(client.Read(id, 1, header.data(), header.size()), 256);
    QByteArray expected = a.bytes.left(256);
    qToLittleEndian<int32_t>(2, expected.data() + 16);
    qToLittleEndian<uint32_t>(uint32_t(kT0 + 20), expected.data() + 48);
    qToLittleEndian<uint32_t>(uint32_t(kT0 + 43), expected.data() + 52);
    qToLittleEndian<uint32_t>(0xABCEDF01, expected.data() + 68);
    EXPECT_EQ(header, expected);
    std::vector<QByteArray> frames;
    for (QByteArray frame; !(frame = ReadFrame(id)).isEmpty();)
        frames.push_back(frame);
    std::vector<QByteArray> wanted;
    for (int i = 20; i < 30; ++i)
        wanted.push_back(a.Frame(i));
    for (int i = 0; i <= 3; ++i)
        wanted.push_back(b.Frame(i));
    EXPECT_TRUE(frames == wanted) << frames.size();
}

// A seek positions at the first frame at or after the time, in whichever
// file; that frame carries the discontinuity bit and the next does not. A
// time past every file leaves the position.
TEST_F(Loopback, SeekMarksTheNextFrame) {
    const int id = Open(kT0, kT0 + 60);
    QByteArray header(256, 0);
    ASSERT_EQ(client.Read(id, 1, header.data(), header.size()), 256);
    EXPECT_EQ(ReadFrame(id), a.Frame(0));
    EXPECT_EQ(client.Read(id, 2, nullptr, int(kT0 + 45)), 1);
    EXPECT_EQ(ReadFrame(id), Marked(b.Frame(5)));
    EXPECT_EQ(ReadFrame(id), b.Frame(6));
    EXPECT_EQ(client.Read(id, 2, nullptr, int(kT0 + 10)), 1);
    EXPECT_EQ(ReadFrame(id), Marked(a.Frame(10)));
    EXPECT_EQ(client.Read(id, 2, nullptr, int(kT0 + 500)), 0);
    EXPECT_EQ(ReadFrame(id), a.Frame(11));
}

// A frame whose start code is damaged, and one too large for the reader's
// buffer, are skipped by resynchronising on the next key frame, which
// carries the discontinuity bit; the frames after it come unchanged.
TEST_F(Loopback, ResynchronisesOnDamageAndOversizedFrames) {
    a = Record(QStringLiteral("gate_01_20240305_100000_000.mp4"), kT0, 15, true);
    Damage(a, a.offsets[5] + 3, 0);
    const int id = Open(kT0, kT0 + 29);
    QByteArray header(256, 0);
    ASSERT_EQ(client.Read(id, 1, header.data(), header.size()), 256);
    std::vector<QByteArray> frames;
    for (QByteArray frame; !(frame = ReadFrame(id)).isEmpty();)
        frames.push_back(frame);
    std::vector<QByteArray> wanted;
    for (int i : {0, 1, 2, 3, 4})
        wanted.push_back(a.Frame(i));
    wanted.push_back(Marked(a.Frame(6)));
    for (int i = 7; i < 15; ++i)
        wanted.push_back(a.Frame(i));
    wanted.push_back(Marked(a.Frame(18)));
    for (int i = 19; i < 30; ++i)
        wanted.push_back(a.Frame(i));
    EXPECT_EQ(frames.size(), wanted.size());
    EXPECT_TRUE(frames == wanted);
}

// The service: a wrong login is refused; a search lists the files; a
// download can be read and closed only on the connection that opened it,
// and one left open is closed when its connection ends.
TEST_F(Loopback, LoginSearchAndOwnership) {
    CGarvishClient stranger;
    EXPECT_FALSE(stranger.Connect("127.0.0.1", GARVISH_ServicePort(), "op", "wrong"));
    ASSERT_TRUE(stranger.Connect("127.0.0.1", GARVISH_ServicePort(), "op", "pw"));

    _NETFILE_REQUEST request = Range(kT0, kT0 + 100);
    request.fileType = 1;
    request.reasonMask = 1;
    std::vector<_NETFILE_SEARCHITEM> items;
    ASSERT_TRUE(client.Search(request, items));
    ASSERT_EQ(items.size(), 2u);
    QStringList paths = {QString::fromLocal8Bit(items[0].path), QString::fromLocal8Bit(items[1].path)};
    paths.sort();
    EXPECT_EQ(paths, QStringList({a.path, b.path}));

    const int id = Open(kT0, kT0 + 5);
    uint8_t buffer[64];
    EXPECT_EQ(stranger.Read(id, 3, buffer, sizeof(buffer)), -1);
    EXPECT_EQ(stranger.Close(id), -1);
    EXPECT_EQ(times->Count(), 1);
    client.Disconnect();
    for (int wait = 0; wait < 500 && times->Count() > 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(times->Count(), 0);
}

} // namespace
