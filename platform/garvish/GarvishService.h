#pragma once

#include "platform/garvish/Garvish.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// The service behind Garvish.h: one thread accepts clients, one thread per
// client serves its frames and calls the program's callbacks. Stop closes
// every connection and joins every thread, so no callback runs after it.
class CGarvishService {
public:
    struct Callbacks {
        GARVISH_LOGIN_CHECK login = nullptr;
        GARVISH_FILE_SEARCH search = nullptr;
        GARVISH_OPEN_BY_TIME open = nullptr;
        GARVISH_READ_DATA read = nullptr;
    };

    CGarvishService() = default;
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

    static constexpr int kMaxClients = 64;
    static constexpr int kSocketTimeoutMs = 30000;

private:
    struct Connection {
        int fd = -1;
        int handle = 0;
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
    bool Login(Connection& connection, const std::vector<char>& payload, const char* client);
    bool Handle(Connection& connection, uint32_t command, std::vector<char>& payload);
    bool Search(Connection& connection, std::vector<char>& payload);
    bool Open(Connection& connection, std::vector<char>& payload);
    bool Read(Connection& connection, const std::vector<char>& payload);
    bool Close(Connection& connection, const std::vector<char>& payload);
    bool Reply(Connection& connection, int32_t result, const void* payload = nullptr, uint32_t length = 0);

    mutable std::mutex m_callbackLock;
    Callbacks m_callbacks;
    Callbacks m_running;        // fixed while the service runs
    std::mutex m_lock;          // the connections
    std::list<std::unique_ptr<Connection>> m_connections;
    std::map<int, Connection*> m_searches;
    std::mutex m_searchLock;
    std::atomic<int> m_nextHandle{1};
    std::atomic<int> m_nextDownload{1};
    std::atomic<bool> m_stopping{false};
    int m_listenFd = -1;
    int m_wakeFds[2] = {-1, -1};
    std::atomic<uint16_t> m_port{0};
    std::thread m_acceptThread;
};
