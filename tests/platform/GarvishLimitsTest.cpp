// Hostile clients of the file service on loopback: each limit holds, and
// every test ends within a few seconds.
#include "platform/garvish/GarvishClient.h"
#include "platform/garvish/GarvishProtocol.h"
#include "platform/garvish/GarvishService.h"
#include "platform/garvish/GarvishSocket.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::atomic<int> g_lastReadSize{0};
// The callbacks are plain functions without a context argument, so Search reaches the running
// service through this pointer, which Start sets.
CGarvishService* g_service = nullptr;
constexpr int kFloodChannel = 7;
constexpr int kFloodItems = 40000;

int Login(const char*, const char* user, const char* password) {
    return std::strcmp(user, "op") == 0 && std::strcmp(password, "pw") == 0 ? 0 : -1;
}
// Hands over all results before it returns: 40000 for the flood channel, otherwise one. A blank
// item is enough because the tests only count them.
int Search(_NETFILE_REQUEST* request, int handle) {
    const _NETFILE_SEARCHITEM item{};
    for (int i = 0; i < (request->channel == kFloodChannel ? kFloodItems : 1); ++i)
        g_service->SearchResult(&item, handle);
    return 0;
}
int Open(_NETFILE_REQUEST*, int) { return 0; }
// Notes the size the service asked for, which shows whether a request was cut before it got here.
// It reports that size as read, so the client sees the same number.
int Read(int, int, uint8_t* buffer, int size) {
    g_lastReadSize = size;
    if (buffer)
        std::memset(buffer, 'r', size_t(size));
    return size;
}

// A raw client socket from a loopback address of its choice.
class RawClient {
public:
    // Binding before connecting fixes the source address, which lets clients on one machine count
    // as different addresses. The local port stays 0, so the system picks one.
    RawClient(uint16_t port, const char* from = "127.0.0.1") {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        sockaddr_in service{};
        service.sin_family = AF_INET;
        service.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &service.sin_addr);
        connected = connect(m_fd, reinterpret_cast<sockaddr*>(&service), sizeof(service)) == 0;
    }
    ~RawClient() { close(m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Send(const void* data, size_t size) { return CGarvishSocket::SendAll(m_fd, data, size); }
    // True when the service closed the connection within the time.
    bool ClosedWithin(std::chrono::milliseconds time) {
        // The end time is set once, so bytes that keep arriving do not extend the wait.
        const auto until = Clock::now() + time;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd readable{m_fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0)
                return false;
            char byte = 0;
            // Received bytes are thrown away; 0 means an orderly close and a negative result an
            // error such as a reset, and both count as closed.
            if (recv(m_fd, &byte, 1, 0) <= 0)
                return true;
        }
    }
    int fd() const { return m_fd; }
    bool connected = false;

private:
    int m_fd = -1;
};

class FileServiceLimits : public ::testing::Test {
protected:
    void Start(const GarvishLimits& limits) {
        m_service = std::make_unique<CGarvishService>(limits);
        g_service = m_service.get();
        m_service->SetCallbacks({Login, Search, Open, Read});
        // Port 0 leaves the choice to the system; clients ask Port() for the real number.
        ASSERT_TRUE(m_service->Start(0));
    }
    void TearDown() override {
        // Stopping comes before the pointer is cleared, because a search callback still running
        // would use it. One test has already called Stop by then, so it must bear a second call.
        if (m_service)
            m_service->Stop();
        g_service = nullptr;
    }
    uint16_t Port() const { return m_service->Port(); }
    bool Connect(CGarvishClient& client, const char* password = "pw") {
        return client.Connect(QStringLiteral("127.0.0.1"), Port(), "op", password, 5000);
    }

    std::unique_ptr<CGarvishService> m_service;
};

// A client that has not logged in by the deadline is dropped, however
// slowly it keeps sending.
TEST_F(FileServiceLimits, LoginDeadlineDropsSilentAndTricklingClients) {
    GarvishLimits limits;
    limits.loginDeadlineMs = 300;
    Start(limits);
    RawClient silent(Port());
    RawClient trickling(Port());
    std::thread sender([&] {
        // Twelve bytes 50 ms apart take about 550 ms, well past the 300 ms deadline, so this
        // client is still sending when it is dropped. A failed send ends the loop early.
        for (int i = 0; i < 12; ++i) {
            const char byte = 1;
            if (!trickling.Send(&byte, 1))
                return;
            std::this_thread::sleep_for(50ms);
        }
    });
    EXPECT_TRUE(silent.ClosedWithin(2s));
    EXPECT_TRUE(trickling.ClosedWithin(2s));
    sender.join();
    CGarvishClient client;
    EXPECT_TRUE(Connect(client));
}

// Connections beyond the cap of an address, or of all, are closed at once;
// the others stay.
TEST_F(FileServiceLimits, ConnectionsAreCappedPerAddressAndInTotal) {
    GarvishLimits limits;
    limits.clients = 4;
    limits.clientsPerAddress = 2;
    Start(limits);
    const struct {
        const char* from;
        bool kept;
    } cases[] = {
        {"127.0.0.2", true}, {"127.0.0.2", true}, {"127.0.0.2", false},
        {"127.0.0.3", true}, {"127.0.0.4", true}, {"127.0.0.5", false},
    };
    // Keeps the sockets open until the end; destroying a client would free its place.
    std::vector<std::unique_ptr<RawClient>> clients;
    for (const auto& c : cases) {
        clients.push_back(std::make_unique<RawClient>(Port(), c.from));
        // Refused clients connect as well, since the kernel completes the handshake before the
        // service can close the connection.
        ASSERT_TRUE(clients.back()->connected);
        EXPECT_EQ(clients.back()->ClosedWithin(c.kept ? 200ms : 2s), !c.kept) << c.from;
    }
}

// Downloads are capped per connection and in total; a closed one frees its
// place.
TEST_F(FileServiceLimits, DownloadsAreCappedPerConnectionAndInTotal) {
    GarvishLimits limits;
    limits.downloadsPerClient = 2;
    limits.downloads = 3;
    Start(limits);
    CGarvishClient first;
    CGarvishClient second;
    ASSERT_TRUE(Connect(first));
    ASSERT_TRUE(Connect(second));
    const _NETFILE_REQUEST request{};
    // The first client fills its own two places, and the second takes the last of three in total.
    // The second is then refused although it holds only one, until closing ids[0] makes room.
    int ids[3] = {};
    EXPECT_EQ(first.OpenByTime(request, ids[0]), 0);
    EXPECT_EQ(first.OpenByTime(request, ids[1]), 0);
    // Starts at -1 so that the check for 0 proves a refused open writes the id.
    int refused = -1;
    EXPECT_EQ(first.OpenByTime(request, refused), -1);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(second.OpenByTime(request, ids[2]), 0);
    EXPECT_EQ(second.OpenByTime(request, refused), -1);
    EXPECT_GE(first.Close(ids[0]), 0);
    EXPECT_EQ(second.OpenByTime(request, refused), 0);
}

// A read larger than the connection's buffer is served in part, from one
// buffer of fixed size.
TEST_F(FileServiceLimits, ReadsAreBoundedByTheConnectionsBuffer) {
    GarvishLimits limits;
    limits.readBufferSize = 4096;
    Start(limits);
    CGarvishClient client;
    ASSERT_TRUE(Connect(client));
    int id = 0;
    ASSERT_EQ(client.OpenByTime({}, id), 0);
    std::vector<char> buffer(GarvishProtocol::kMaxRead);
    for (const int size : {100, 4096, 4097, GarvishProtocol::kMaxRead}) {
        EXPECT_EQ(client.Read(id, 3, buffer.data(), size), std::min(size, 4096)) << size;
        // The callback itself must be asked for the smaller size; shortening only the reply would
        // pass the check above and fail here.
        EXPECT_EQ(g_lastReadSize, std::min(size, 4096)) << size;
    }
}

// A client that does not read its search results stalls only itself.
TEST_F(FileServiceLimits, AClientThatDoesNotReadStallsNoOtherSearch) {
    Start({});
    RawClient stalled(Port());
    // Two fields of fixed size, user then password; the initialiser zeroes the rest, so both are
    // terminated and padded.
    char login[2 * GarvishProtocol::kNameSize] = "op";
    std::strcpy(login + GarvishProtocol::kNameSize, "pw");
    _NETFILE_REQUEST flood{};
    flood.channel = kFloodChannel;
    const auto frame = [](uint32_t command, uint32_t length) {
        // A frame head is three little-endian 32-bit words, 12 bytes in all: the command, the
        // length of the body that follows, and a word left 0 here.
        const uint32_t head[3] = {qToLittleEndian(command), qToLittleEndian(length), 0};
        return QByteArray(reinterpret_cast<const char*>(head), sizeof(head));
    };
    ASSERT_TRUE(stalled.Send(frame(GarvishProtocol::kLogin, sizeof(login)).constData(), 12));
    ASSERT_TRUE(stalled.Send(login, sizeof(login)));
    ASSERT_TRUE(stalled.Send(frame(GarvishProtocol::kSearch, sizeof(flood)).constData(), 12));
    ASSERT_TRUE(stalled.Send(&flood, sizeof(flood)));
    std::this_thread::sleep_for(300ms); // its replies fill the socket buffers

    CGarvishClient other;
    ASSERT_TRUE(Connect(other));
    std::vector<_NETFILE_SEARCHITEM> items;
    // Timed after the login, so the limit covers the search alone, while the stalled client is
    // still connected and unread.
    const auto start = Clock::now();
    EXPECT_TRUE(other.Search({}, items));
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_EQ(items.size(), 1u);
}

// Refused logins from one address are answered later each time; an
// accepted login starts the count again.
TEST_F(FileServiceLimits, RefusedLoginsAreDelayedIncreasingly) {
    GarvishLimits limits;
    limits.loginDelayStepMs = 100;
    Start(limits);
    // Uses a new connection for each refusal, so the delay can only grow if the count outlives a
    // connection.
    const auto refusalTime = [&] {
        CGarvishClient client;
        const auto start = Clock::now();
        EXPECT_FALSE(Connect(client, "guess"));
        return Clock::now() - start;
    };
    // The nth refusal takes n steps of 100 ms. The upper limit of 90 ms more stays below the next
    // step, so a count that runs one ahead fails.
    for (const auto least : {100ms, 200ms, 300ms}) {
        const auto took = refusalTime();
        EXPECT_GE(took, least);
        EXPECT_LT(took, least + 90ms);
    }
    CGarvishClient client;
    const auto start = Clock::now();
    EXPECT_TRUE(Connect(client));
    EXPECT_LT(Clock::now() - start, 90ms);
    // After the accepted login this is a first refusal again, about 100 ms; a count carried on
    // would make it 400 ms.
    EXPECT_LT(refusalTime(), 190ms);
}

// Stop does not wait out a delayed refusal.
TEST_F(FileServiceLimits, StopEndsADelayedRefusal) {
    GarvishLimits limits;
    // Ten times the 2 s allowed for Stop, so the test passes only if the delay is cut short.
    limits.loginDelayStepMs = 20000;
    Start(limits);
    std::thread guesser([&] {
        CGarvishClient client;
        Connect(client, "guess");
    });
    // Gives the guesser time to be refused and enter its delay before Stop is called.
    std::this_thread::sleep_for(200ms);
    const auto start = Clock::now();
    m_service->Stop();
    EXPECT_LT(Clock::now() - start, 2s);
    guesser.join();
}

} // namespace
