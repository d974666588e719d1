/*
 * Tests searching and downloading recordings through the QUISTAL calls, against a simulated server
 * and against a file service on this computer. The fixture loads a site with one server, fills its
 * store with three recordings and a picture, and hands the store's search to the simulator.
 * Operations follow one path: start and get a handle, poll until the end, close the handle,
 * compare the result. The simulator's switches and the site are shared state, so TearDown resets
 * them and checks that no handle is left open.
 */
#include "platform/quistal/Quistal.h"
#include "platform/quistal/QuistalSim.h"
#include "platform/sim/SimRecordStore.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "storage/FileSearchService.h"
#include "support/TempProgramFolder.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

// The name, address, port and login must agree with what Search and Download pass by default, or
// their calls would not reach this server.
const char* kSite = "[Site]\r\n"
                    "ConnectTime=50\r\n"
                    "[Server1]\r\n"
                    "Name=Gate\r\n"
                    "Address=10.1.0.5\r\n"
                    "Port=5050\r\n"
                    "User=admin\r\n"
                    "Password=secret\r\n"
                    "Channels=4\r\n"
                    "DeviceText=TF/Thermal:01\r\n";

QDateTime At(int hour, int minute) {
    return QDateTime(QDate(2024, 3, 5), QTime(hour, minute), Qt::LocalTime);
}

// The two times are whole hours. A negative byTimeFrom leaves byTime and the range at zero, and
// byTimeTo is then not looked at. Request(-1, 1, 0xFFFF, 10, 11) asks for the recordings of all
// channels from 10:00 to 11:00.
_NETFILE_REQUEST Request(int channel, int type, uint32_t mask, int byTimeFrom = -1, int byTimeTo = -1,
                         const char* server = "Gate") {
    _NETFILE_REQUEST request{};
    std::strncpy(request.server, server, sizeof(request.server) - 1);
    request.channel = channel;
    request.fileType = type;
    request.reasonMask = mask;
    if (byTimeFrom >= 0) {
        request.byTime = 1;
        request.startYear = request.endYear = 2024;
        request.startMonth = request.endMonth = 3;
        request.startDay = request.endDay = 5;
        request.startHour = uint8_t(byTimeFrom);
        request.endHour = uint8_t(byTimeTo);
    }
    return request;
}

// The end of a polled operation: its last poll, -100 when it ran too long.
int WaitForEnd(int handle, int (*poll)(int), bool (*ended)(int)) {
    // Polls every 5 ms for at most 10 seconds, so a stuck operation gives the test a value to fail
    // on instead of hanging it. The caller decides what an end is: a search leaves 0, a download
    // goes below 0.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        const int state = poll(handle);
        if (ended(state))
            return state;
        QThread::msleep(5);
    }
    return -100;
}

// Gives each test its own folder, site and filled store. The file sizes serve as names: the tests
// tell the files apart by their 1000, 2000, 3000 and 500 bytes.
class RemoteSearch : public ::testing::Test {
protected:
    void SetUp() override {
        // The site file must be on disk before Load reads it, and the server can be asked for only
        // after that.
        m_folder.Write(QStringLiteral("site.ini"), QByteArray(kSite));
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        // The simulated server has its searches answered by CFileSearchService, so the cases below
        // test that code and not a copy of its rules.
        QuistalSim::SetStoreSearch(CFileSearchService::SearchStore);
        QuistalSim::SetDownloadStepMs(1);
        auto server = CSimSite::Instance().Server(QStringLiteral("Gate"));
        // Channel 0: manual 9:00-9:10 and motion 10:00-10:30; channel 1:
        // alarm 10:20-10:40 and a picture at 10:25.
        Record(*server, 0, 1, At(9, 0), At(9, 10), 1000);
        Record(*server, 0, 4, At(10, 0), At(10, 30), 2000);
        Record(*server, 1, 8, At(10, 20), At(10, 40), 3000);
        m_picture = server->RecordStore().StoreJpeg(1, QByteArray(500, 'j'), At(10, 25));
    }
    void TearDown() override {
        // The switches outlast a test, so they are reset here too, in case an ASSERT left the test
        // before its own reset.
        QuistalSim::FailSearches(false);
        QuistalSim::CutDownloads(false);
        CSimSite::Instance().Unload();
        EXPECT_EQ(QuistalSim::OpenHandles(), 0);
    }

    void Record(CSimServer& server, int channel, int reasons, const QDateTime& start, const QDateTime& end,
                int bytes) {
        // CreateRecording fills in the path, the index path and the offset of the entry;
        // SetEndTime needs the last two to find the entry again. The file is filled with a letter
        // chosen by channel, a for 0 and b for 1, which shows the download tests whose file
        // arrived.
        CSimRecordStore::NewRecording recording;
        // A failed ASSERT returns from Record only. SetUp goes on, and the later paths then move
        // down one place in m_recordings.
        ASSERT_TRUE(server.RecordStore().CreateRecording(channel, reasons, start, recording));
        QFile file(recording.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, char('a' + channel)));
        ASSERT_TRUE(server.RecordStore().SetEndTime(recording.indexPath, recording.entryOffset,
                                                    end.toSecsSinceEpoch()));
        m_recordings.push_back(recording.path);
    }

    struct Found {
        int state = 0;
        std::vector<_NETFILE_SEARCHITEM> items;
    };
    // The user pointer carries the Found to fill. The item is copied, so the list does not depend
    // on how long the pointer stays good.
    static void OnItem(_NETFILE_SEARCHITEM* item, void* user) {
        auto* found = static_cast<Found*>(user);
        found->items.push_back(*item);
    }
    Found Search(_NETFILE_REQUEST request, const char* address = "10.1.0.5",
                 const char* password = "secret") {
        // OnItem writes to this local through its address while the search runs, so the handle is
        // closed before the result is returned.
        Found found;
        const int handle = QUISTAL_StartNetSearch(address, "admin", password, &request, OnItem, &found, 5050);
        EXPECT_GE(handle, 0);
        found.state = WaitForEnd(handle, QUISTAL_GetSearchState, [](int state) { return state != 0; });
        QUISTAL_CloseSearch(handle);
        return found;
    }
    int Download(const QString& remote, const QString& local) {
        const int handle =
            QUISTAL_StartDownload("10.1.0.5", "admin", "secret", remote.toLocal8Bit().constData(),
                                  local.toLocal8Bit().constData(), 5050, 0, 0, 0, "Gate");
        EXPECT_GE(handle, 1);
        // Finished and broken are both negative, so a test must compare with the exact code to
        // tell them apart.
        const int end = WaitForEnd(handle, QUISTAL_GetDownloadProgress, [](int state) { return state < 0; });
        QUISTAL_CloseDownload(handle);
        return end;
    }

    TempProgramFolder m_folder;
    // Kept in the order of SetUp: index 0 has 1000 bytes, 1 has 2000 and 2 has 3000.
    std::vector<QString> m_recordings;
    QString m_picture;
};

} // namespace

// The server answers from its store as its file service would: by channel,
// type, reason bits, time range and server name; a refused login, an
// unknown address and a failing search end as failures.
TEST_F(RemoteSearch, SearchesTheServersStore) {
    struct Case {
        const char* what;
        _NETFILE_REQUEST request;
        const char* address;
        const char* password;
        int state;
        std::vector<int> sizes; // sorted
    };
    // The range from 10:00 to 11:00 leaves out the recording that ended at 9:10. Mask 4 meets the
    // motion recording alone, as the others have reasons 1 and 8. A search that finds nothing
    // still ends with 1; the refused login and the unknown address end with -1.
    const Case cases[] = {
        {"every recording", Request(-1, 1, 0xFFFF), "10.1.0.5", "secret", 1, {1000, 2000, 3000}},
        {"one channel", Request(0, 1, 0xFFFF), "10.1.0.5", "secret", 1, {1000, 2000}},
        {"motion only", Request(-1, 1, 4), "10.1.0.5", "secret", 1, {2000}},
        {"10:00 to 11:00", Request(-1, 1, 0xFFFF, 10, 11), "10.1.0.5", "secret", 1, {2000, 3000}},
        {"pictures", Request(-1, 2, 0), "10.1.0.5", "secret", 1, {500}},
        {"another server's name", Request(-1, 1, 0xFFFF, -1, -1, "Hall"), "10.1.0.5", "secret", 1, {}},
        {"wrong password", Request(-1, 1, 0xFFFF), "10.1.0.5", "nope", -1, {}},
        {"nobody at the address", Request(-1, 1, 0xFFFF), "10.1.0.99", "secret", -1, {}},
    };
    for (const Case& c : cases) {
        const Found found = Search(c.request, c.address, c.password);
        EXPECT_EQ(found.state, c.state) << c.what;
        std::vector<int> sizes;
        for (const auto& item : found.items) {
            sizes.push_back(int(item.size));
            EXPECT_STREQ(item.server, "Gate") << c.what;
        }
        // The order of the items is not part of the check.
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, c.sizes) << c.what;
    }
    auto server = CSimSite::Instance().Server(QStringLiteral("Gate"));
    server->RefuseLogin(1);
    EXPECT_EQ(Search(Request(-1, 1, 0xFFFF)).state, -1) << "refused login";
    // Logins are accepted again first, so the next failure comes from FailSearches and not from
    // the login.
    server->RefuseLogin(0);
    QuistalSim::FailSearches(true);
    EXPECT_EQ(Search(Request(-1, 1, 0xFFFF)).state, -1) << "failing search";
}

// A download copies the file of the store whole; one cut halfway ends as
// broken; a path outside the store is never read.
TEST_F(RemoteSearch, DownloadsAFileOfTheStore) {
    const QString local = m_folder.File(QStringLiteral("copy.mp4"));
    // This is the motion recording of channel 0, hence 2000 times the letter a.
    EXPECT_EQ(Download(m_recordings[1], local), QUISTAL_DOWNLOAD_FINISHED);
    EXPECT_EQ(m_folder.Read(QStringLiteral("copy.mp4")), QByteArray(2000, 'a'));

    QuistalSim::CutDownloads(true);
    EXPECT_EQ(Download(m_recordings[2], local), QUISTAL_DOWNLOAD_BROKEN);
    EXPECT_LT(m_folder.Read(QStringLiteral("copy.mp4")).size(), 3000);
    // Switched off so that the broken ends below are due to the paths and not to the cut.
    QuistalSim::CutDownloads(false);

    // The site file exists but lies outside the store, so the download must fail for its place and
    // not because nothing is there.
    EXPECT_EQ(Download(m_folder.File(QStringLiteral("site.ini")), m_folder.File(QStringLiteral("stolen"))),
              QUISTAL_DOWNLOAD_BROKEN);
    // The path starts with a real recording and climbs out with .. steps, so comparing only the
    // start of the path would not be enough to turn it down.
    EXPECT_EQ(Download(m_recordings[0] + QStringLiteral("/../../../../site.ini"), m_folder.File("stolen")),
              QUISTAL_DOWNLOAD_BROKEN);
    // An empty target file is accepted; only bytes in it count as a failure.
    EXPECT_FALSE(m_folder.Exists(QStringLiteral("stolen")) &&
                 !m_folder.Read(QStringLiteral("stolen")).isEmpty());
}

// A download by time takes the channel's recording that covers the range.
TEST_F(RemoteSearch, DownloadsByTime) {
    // These two minutes lie inside channel 1's recording of 10:20 to 10:40. The whole file of 3000
    // bytes is expected, not a piece cut to the range. Channel 3 has no recording, so its download
    // ends broken and without bytes.
    const QUISTAL_TIME from{2024, 3, 5, 10, 22, 0, {}};
    const QUISTAL_TIME to{2024, 3, 5, 10, 24, 0, {}};
    struct Case {
        int channel;
        int end;
        QByteArray bytes;
    };
    for (const Case& c : {Case{1, QUISTAL_DOWNLOAD_FINISHED, QByteArray(3000, 'b')},
                          Case{3, QUISTAL_DOWNLOAD_BROKEN, QByteArray()}}) {
        // Each channel has its own target, so the file left by channel 1 cannot be taken for the
        // result of channel 3.
        const QString local = m_folder.File(QStringLiteral("time%1.mp4").arg(c.channel));
        const int handle =
            QUISTAL_StartTimeDownload("10.1.0.5", "admin", "secret", c.channel, &from, &to,
                                      local.toLocal8Bit().constData(), 5050, 0, nullptr, nullptr, "Gate");
        ASSERT_GE(handle, 1);
        EXPECT_EQ(WaitForEnd(handle, QUISTAL_GetDownloadProgress, [](int state) { return state < 0; }),
                  c.end);
        QUISTAL_CloseDownload(handle);
        EXPECT_EQ(m_folder.Read(QStringLiteral("time%1.mp4").arg(c.channel)), c.bytes) << c.channel;
    }
}

// Where no simulated server answers, the search asks the file service of
// another computer (here this one, on loopback) with the login given.
TEST_F(RemoteSearch, SearchesAFileServiceOnLoopback) {
    GARVISH_SetLoginCheck([](const char*, const char* user, const char* password) {
        return std::strcmp(user, "admin") == 0 && std::strcmp(password, "secret") == 0 ? 0 : -1;
    });
    // The one item repeats the channel asked for, so the 2 checked below shows that the request
    // reached the service. Its server name differs from the Gate in the request, which shows that
    // the answer did not come from the simulated site.
    GARVISH_SetFileSearch([](_NETFILE_REQUEST* request, int handle) {
        _NETFILE_SEARCHITEM item{};
        std::strcpy(item.server, "Remote");
        item.channel = request->channel;
        item.size = 1234;
        GARVISH_SearchResult(&item, handle);
        return 0;
    });
    // The port is not fixed in the test; the searches ask GARVISH_ServicePort for it, so the
    // service has to be started first.
    ASSERT_EQ(GARVISH_StartService(0, 0), 1);
    _NETFILE_REQUEST request = Request(2, 1, 0xFFFF);
    Found found;
    const int handle = QUISTAL_StartNetSearch("127.0.0.1", "admin", "secret", &request, OnItem, &found,
                                              GARVISH_ServicePort());
    found.state = WaitForEnd(handle, QUISTAL_GetSearchState, [](int state) { return state != 0; });
    QUISTAL_CloseSearch(handle);
    EXPECT_EQ(found.state, QUISTAL_SEARCH_ENDED);
    ASSERT_EQ(found.items.size(), 1u);
    EXPECT_STREQ(found.items[0].server, "Remote");
    EXPECT_EQ(found.items[0].channel, 2);
    EXPECT_EQ(found.items[0].size, 1234u);

    // A separate result keeps the item of the first search out of the check that a refused login
    // delivers nothing.
    Found refused;
    const int other = QUISTAL_StartNetSearch("127.0.0.1", "admin", "wrong", &request, OnItem, &refused,
                                             GARVISH_ServicePort());
    EXPECT_EQ(WaitForEnd(other, QUISTAL_GetSearchState, [](int state) { return state != 0; }),
              QUISTAL_SEARCH_FAILED);
    QUISTAL_CloseSearch(other);
    EXPECT_TRUE(refused.items.empty());
    GARVISH_StopService();
}
