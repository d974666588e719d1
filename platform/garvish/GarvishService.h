#pragma once

#include "platform/garvish/Garvish.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <string>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// The bounds the service keeps against hostile clients.
struct GarvishLimits {
    int clients = 64;
    int clientsPerAddress = 8;
    int loginDeadlineMs = 10000;
    int downloadsPerClient = 16;
    int downloads = 256;
    int readBufferSize = 1024 * 1024;
    // A refused login waits this, times the refusals from its address
    // in a row, at most 30 times.
    int loginDelayStepMs = 1000;
};

// The service behind Garvish.h: one thread accepts clients, one thread per
// client serves its frames and calls the program's callbacks. Stop closes
// every connection and joins every thread, so no callback runs after it.
// Hostile clients are bounded: connections in total and per address, a
// deadline for the login, downloads per connection and in total, one read
// buffer of fixed size per connection, and refused logins from an address
// answered after a delay that grows with each one (reset by an accepted
// login). A client that does not read stalls only its own connection.
class CGarvishService {
public:
    struct Callbacks {
        GARVISH_LOGIN_CHECK login = nullptr;
        GARVISH_FILE_SEARCH search = nullptr;
        GARVISH_OPEN_BY_TIME open = nullptr;
        GARVISH_READ_DATA read = nullptr;
    };

    explicit CGarvishService(const GarvishLimits& limits = GarvishLimits()) : m_limits(limits) {}
    ~CGarvishService();
    CGarvishService(const CGarvishService&) = delete;
    CGarvishService& operator=(const CGarvishService&) = delete;

    static CGarvishService& Instance();

    // Callbacks are taken at Start; a client is accepted only when a login
    // check is set and accepts it.
    void SetCallbacks(const Callbacks& callbacks);
    Callbacks GetCallbacks() const;
    bool Start(uint16_t port);
    void Stop();
    uint16_t Port() const { return m_port; }
    void SearchResult(const _NETFILE_SEARCHITEM* item, int handle);

    static constexpr int kSocketTimeoutMs = 30000;
    static constexpr int kMaxLoginDelaySteps = 30;
    static constexpr size_t kMaxAddressesRemembered = 4096;

private:
    struct Connection : std::enable_shared_from_this<Connection> {
        int fd = -1;
        int handle = 0;
        std::string address;
        std::chrono::steady_clock::time_point loginDeadline;
        std::mutex sendLock;
        std::set<int> downloads;
        std::vector<uint8_t> buffer;
        std::atomic<bool> done{false};
        std::thread thread;
    };

    void AcceptLoop();
    void Accept();
    void ReapFinished();
    void Serve(Connection& connection);
    bool ReceiveRequest(Connection& connection, bool loggedIn, uint32_t& command, std::vector<char>& payload);
    bool Login(Connection& connection, const std::vector<char>& payload);
    // Waits the delay of another refused login from address; false when the
    // service stops meanwhile.
    bool DelayRefusal(const std::string& address);
    void ForgetRefusals(const std::string& address);
    void CloseDownloads(Connection& connection);
    bool Handle(Connection& connection, uint32_t command, std::vector<char>& payload);
    bool Search(Connection& connection, std::vector<char>& payload);
    bool Open(Connection& connection, std::vector<char>& payload);
    bool ReserveDownload(const Connection& connection);
    bool Read(Connection& connection, const std::vector<char>& payload);
    bool Close(Connection& connection, const std::vector<char>& payload);
    void CloseSocket(Connection& connection);
    bool Reply(Connection& connection, int32_t result, const void* payload = nullptr, uint32_t length = 0);

    const GarvishLimits m_limits;
    mutable std::mutex m_callbackLock;
    Callbacks m_callbacks;
    Callbacks m_running;        // fixed while the service runs
    std::mutex m_lock;          // the connections and the refusals
    std::condition_variable m_stopSignal;
    std::list<std::shared_ptr<Connection>> m_connections;
    std::map<std::string, int> m_refusals; // refused logins in a row per address
    std::atomic<int> m_downloads{0};
    std::map<int, std::shared_ptr<Connection>> m_searches;
    std::mutex m_searchLock;
    std::atomic<int> m_nextHandle{1};
    std::atomic<int> m_nextDownload{1};
    std::atomic<bool> m_stopping{false};
    int m_listenFd = -1;
    int m_wakeFds[2] = {-1, -1};
    std::atomic<uint16_t> m_port{0};
    std::thread m_acceptThread;
};
