/*
 * Runs the two LAN searches against a simulated site and checks what their callback delivers. The
 * callback appends each answer to one shared list under a mutex and signals a condition variable,
 * and the tests wait on that list instead of on the searches. The fixture starts the library after
 * the site is set up and stops it before the site is torn down, so answers arrive only between
 * those two calls.
 */
#include "DecoderSiteFixture.h"

#include "platform/prowdle/Prowdle.h"
#include "platform/prowdle/ProwdleSim.h"
#include "platform/sim/SimListener.h"

#include <QString>

#include <condition_variable>
#include <mutex>

namespace {

struct Found {
    int type;
    QString name;
    QString address;
    std::array<uint8_t, 6> mac;
    int port;
    int channels;
};

std::mutex g_mutex;
std::condition_variable g_changed;
std::vector<Found> g_found;

// The signature offers no pointer for a context, so results go to the globals. Text and MAC are
// copied here, and the lock is the one the tests take to read the list.
void OnFound(int type, const char* name, const char* address, const uint8_t* mac, int, int port, const char*,
             const char*, const char*, const char*, int, int channels) {
    std::lock_guard lock(g_mutex);
    Found found{type, QString::fromLatin1(name), QString::fromLatin1(address), {}, port, channels};
    std::copy(mac, mac + 6, found.mac.begin());
    g_found.push_back(found);
    g_changed.notify_all();
}

// Empties the list, starts both searches and waits up to two seconds for the expected number of
// answers. On a timeout it returns what has come so far, so the caller must check the size. The
// lock is released before the searches start because OnFound takes the same non-recursive mutex.
// The result is a copy that later answers cannot change.
std::vector<Found> SearchBoth(size_t expected) {
    {
        std::lock_guard lock(g_mutex);
        g_found.clear();
    }
    ProwdleSearchA(1000, OnFound, 0);
    ProwdleSearchB(300, OnFound, 0);
    std::unique_lock lock(g_mutex);
    g_changed.wait_for(lock, std::chrono::seconds(2), [&] { return g_found.size() >= expected; });
    return g_found;
}

class LanSearchTest : public DecoderSiteTest {
protected:
    void SetUp() override {
        DecoderSiteTest::SetUp();
        ProwdleInit();
    }
    void TearDown() override {
        // Stopping comes first, so no search is still delivering when the answers and the site are
        // removed.
        ProwdleExit();
        ProwdleSim::ClearAnswers();
        DecoderSiteTest::TearDown();
    }
};

// The pointer refers into the given vector, so callers keep that vector in a local variable; null
// means no such MAC.
const Found* FindByMac(const std::vector<Found>& found, std::array<uint8_t, 6> mac) {
    for (const Found& item : found) {
        if (item.mac == mac)
            return &item;
    }
    return nullptr;
}

constexpr std::array<uint8_t, 6> kWallA{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

// Search A reports the decoders and the servers, search B the servers again.
TEST_F(LanSearchTest, FindsTheSitesDevices) {
    const std::vector<Found> found = SearchBoth(4);
    ASSERT_EQ(found.size(), 4u);
    const Found* wall = FindByMac(found, kWallA);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->type, PROWDLE_DEVICE_DECODER);
    EXPECT_EQ(wall->name, QStringLiteral("WallA"));
    EXPECT_EQ(wall->address, QStringLiteral("10.1.0.50"));
    EXPECT_EQ(wall->port, 3000);
    EXPECT_EQ(wall->channels, 4);
    int gates = 0;
    for (const Found& item : found)
        gates += item.name == QStringLiteral("Gate") && item.type == PROWDLE_DEVICE_SERVER ? 1 : 0;
    EXPECT_EQ(gates, 2);
}

// Setting the network by MAC changes the decoder: a second search reports
// it at its new address, where it is connected to. Unknown MACs and
// addresses that are no IPv4 address are refused.
TEST_F(LanSearchTest, SetNetworkByMacShowsInTheNextSearch) {
    const std::array<uint8_t, 6> unknown{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ProwdleSetNetwork(unknown.data(), "X", "10.1.0.77", "255.255.0.0", "", "", "", 2000, 3000, 3000, 0), 0);
    // The last part, 777, is above 255, so this fails although the MAC is known.
    EXPECT_EQ(ProwdleSetNetwork(kWallA.data(), "X", "10.1.0.777", "255.255.0.0", "", "", "", 2000, 3000, 3000, 0), 0);
    // Of the three ports passed, the middle one, 3100, is what the search reports and what the
    // connection below uses.
    ASSERT_NE(ProwdleSetNetwork(kWallA.data(), "Lobby", "10.1.0.77", "255.255.0.0", "10.1.0.1", "s", "10.1.0.2", 2001,
                                3100, 3001, 0),
              0);
    const std::vector<Found> found = SearchBoth(4);
    const Found* wall = FindByMac(found, kWallA);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->name, QStringLiteral("Lobby"));
    EXPECT_EQ(wall->address, QStringLiteral("10.1.0.77"));
    EXPECT_EQ(wall->port, 3100);

    MessageRecorder window;
    const int handle = MarrowelConnect("10.1.0.77", "admin", "dec", 3100, kConnectMessage, &window, 0, 0);
    ASSERT_TRUE(window.WaitFor(1, 2000));
    EXPECT_EQ(window.WParams(kConnectMessage), (std::vector<intptr_t>{MARROWEL_STATE_CONNECTED}));
    MarrowelClose(handle);
}

// After ProwdleExit no answer arrives any more.
TEST_F(LanSearchTest, NoAnswerAfterExit) {
    for (int i = 0; i < 50; ++i)
        ProwdleSim::AddAnswer({PROWDLE_DEVICE_DECODER, "x", "10.0.0.1", {}, 0, 0, "", "", "", "", 0, 1});
    {
        std::lock_guard lock(g_mutex);
        g_found.clear();
    }
    ProwdleSearchA(1000, OnFound, 0);
    // Exit interrupts the search while answers may still be queued. TearDown calls it again, so a
    // second exit must be harmless.
    ProwdleExit();
    size_t atExit = 0;
    {
        std::lock_guard lock(g_mutex);
        atExit = g_found.size();
    }
    MessageRecorder::Pump(100);
    std::lock_guard lock(g_mutex);
    EXPECT_EQ(g_found.size(), atExit);
    EXPECT_LT(atExit, 52u);
}

} // namespace
