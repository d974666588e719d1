/*
 * Serves recordings to other computers. One thread accepts connections, and each accepted client
 * gets a thread of its own that takes the login and then answers requests one by one until the
 * client leaves, breaks the protocol or Stop is called. The program's callbacks run on these
 * client threads from a copy made at the start. m_lock guards the connection list and the refused
 * logins, m_searchLock the running searches, and each connection's sendLock its outgoing frames
 * and socket. An ending client thread only marks itself done; the accept thread or Stop joins it
 * and closes the socket.
 */
#include "platform/garvish/GarvishService.h"

#include "platform/garvish/GarvishProtocol.h"
#include "platform/garvish/GarvishSocket.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace GarvishProtocol;

namespace {

// The caller must have checked that four bytes exist at this offset: Read takes 0, 4 and 8 after
// requiring 12.
int32_t Int32At(const std::vector<char>& payload, size_t at) {
    return qFromLittleEndian<int32_t>(payload.data() + at);
}

std::string AddressOf(const sockaddr_in& peer) {
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof(text));
    return text;
}

} // namespace

CGarvishService::~CGarvishService() {
    // Threads must be joined before their objects go, since destroying a joinable std::thread ends
    // the program.
    Stop();
}

CGarvishService& CGarvishService::Instance() {
    static CGarvishService service;
    return service;
}

void CGarvishService::SetCallbacks(const Callbacks& callbacks) {
    std::lock_guard lock(m_callbackLock);
    m_callbacks = callbacks;
}

CGarvishService::Callbacks CGarvishService::GetCallbacks() const {
    std::lock_guard lock(m_callbackLock);
    return m_callbacks;
}

bool CGarvishService::Start(uint16_t port) {
    // A running service is ended first, so no client thread is using m_running when it is replaced
    // below.
    Stop();
    m_running = GetCallbacks();
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Allows a restart on the same port while old connections are still in TIME_WAIT.
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    socklen_t length = sizeof(address);
    // A burst of clients waits in a queue of the system's size: a full queue
    // drops connection attempts, which the clients retry only a second later.
    if (m_listenFd < 0 || bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listenFd, SOMAXCONN) != 0 ||
        getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || pipe2(m_wakeFds, O_CLOEXEC) != 0) {
        // Also cleans up a half-finished start: descriptors that were not opened are still -1 and
        // are skipped.
        Stop();
        return false;
    }
    // getsockname has replaced the requested port with the real one, which matters after a start
    // on port 0.
    m_port = ntohs(address.sin_port);
    // Must be cleared before the thread starts, or AcceptLoop would return at once.
    m_stopping = false;
    m_acceptThread = std::thread(&CGarvishService::AcceptLoop, this);
    return true;
}

// Must not be called from a callback, because it joins the thread that the callback runs on.
void CGarvishService::Stop() {
    {
        std::lock_guard lock(m_lock);
        // Set under the lock, so a login about to wait in DelayRefusal cannot test the flag just
        // before the change and then miss the signal.
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    // The accept thread sleeps in poll without a timeout; a byte in the pipe wakes it.
    if (m_wakeFds[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = write(m_wakeFds[1], &wake, 1);
    }
    // Joined before the list is emptied, so that no new connection can be added behind it.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::list<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard lock(m_lock);
        // Shutdown, not close: it ends a receive in progress, while the descriptor numbers stay
        // taken until the client threads have finished with them.
        for (auto& connection : m_connections)
            shutdown(connection->fd, SHUT_RDWR);
        // Moved out so that the joins below run without m_lock, which a client thread may need to
        // finish its login.
        connections.swap(m_connections);
        m_refusals.clear();
    }
    for (auto& connection : connections) {
        connection->thread.join();
        CloseSocket(*connection);
    }
    for (int* fd : {&m_listenFd, &m_wakeFds[0], &m_wakeFds[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    m_port = 0;
}

void CGarvishService::AcceptLoop() {
    pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFds[0], POLLIN, 0}};
    while (!m_stopping) {
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (m_stopping || (fds[1].revents & POLLIN))
            break;
        if (fds[0].revents & POLLIN)
            Accept();
    }
}

void CGarvishService::Accept() {
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    const int fd = accept4(m_listenFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0) {
        // Out of descriptors: the waiting client stays queued; do not spin.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            poll(nullptr, 0, 100);
        return;
    }
    // Ended clients are collected here, so their threads and sockets remain until the next client
    // arrives or the service stops.
    ReapFinished();
    const std::string address = AddressOf(peer);
    std::lock_guard lock(m_lock);
    // Connections that ended but are not reaped yet do not count.
    int live = 0;
    int fromAddress = 0;
    for (const auto& connection : m_connections) {
        if (connection->done)
            continue;
        ++live;
        fromAddress += connection->address == address ? 1 : 0;
    }
    // A client over either limit gets no reply; it just sees the connection end.
    if (live >= m_limits.clients || fromAddress >= m_limits.clientsPerAddress) {
        close(fd);
        return;
    }
    CGarvishSocket::Configure(fd, kSocketTimeoutMs);
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    connection->handle = m_nextHandle++;
    connection->address = address;
    // Counted from the accept and not renewed, so it covers the login request as a whole.
    connection->loginDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_limits.loginDeadlineMs);
    // Stays valid after the pointer is moved, since the list then owns the object until the thread
    // has been joined.
    Connection& served = *connection;
    m_connections.push_back(std::move(connection));
    served.thread = std::thread(&CGarvishService::Serve, this, std::ref(served));
}

void CGarvishService::ReapFinished() {
    std::list<std::shared_ptr<Connection>> finished;
    {
        std::lock_guard lock(m_lock);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            // Taken before the splice, which moves the node into the other list; stepping on from
            // it afterwards would walk the wrong list.
            auto next = std::next(it);
            if ((*it)->done)
                finished.splice(finished.end(), m_connections, it);
            it = next;
        }
    }
    for (auto& connection : finished) {
        connection->thread.join();
        CloseSocket(*connection);
    }
}

void CGarvishService::Serve(Connection& connection) {
    bool loggedIn = false;
    std::vector<char> payload;
    for (;;) {
        uint32_t command = 0;
        if (!ReceiveRequest(connection, loggedIn, command, payload))
            break;
        // The first request must be a login. A second login falls into Handle's default case and
        // ends the connection.
        const bool served = loggedIn ? Handle(connection, command, payload)
                                     : command == kLogin && Login(connection, payload);
        if (!served)
            break;
        loggedIn = true;
    }
    CloseDownloads(connection);
    shutdown(connection.fd, SHUT_RDWR);
    // Set last, because from here on the connection may be joined, closed and released.
    connection.done = true;
}

// Before the login the whole request must arrive within the login deadline
// of the connection's start, however slowly the client sends.
bool CGarvishService::ReceiveRequest(Connection& connection, bool loggedIn, uint32_t& command,
                                     std::vector<char>& payload) {
    const auto receive = [&](void* data, size_t size) {
        return loggedIn ? CGarvishSocket::ReceiveAll(connection.fd, data, size)
                        : CGarvishSocket::ReceiveAllBefore(connection.fd, data, size, connection.loginDeadline);
    };
    uint32_t head[3];
    if (!receive(head, sizeof(head)))
        return false;
    command = qFromLittleEndian(head[0]);
    const uint32_t size = qFromLittleEndian(head[1]);
    // The client states this length, so it is limited before memory is set aside for it.
    if (size > kMaxRequest)
        return false;
    payload.assign(size, 0);
    return receive(payload.data(), size);
}

void CGarvishService::CloseDownloads(Connection& connection) {
    for (int id : connection.downloads)
        if (m_running.read)
            m_running.read(id, 0, nullptr, 0);
    // Gives this client's share back to the service-wide count; the set must still be full here.
    m_downloads -= int(connection.downloads.size());
    connection.downloads.clear();
}

bool CGarvishService::Login(Connection& connection, const std::vector<char>& payload) {
    if (payload.size() != 2 * kNameSize)
        return false;
    // One byte longer than the field, so a text that fills all 64 bytes still ends in a zero.
    char user[kNameSize + 1] = {};
    char password[kNameSize + 1] = {};
    std::memcpy(user, payload.data(), kNameSize);
    std::memcpy(password, payload.data() + kNameSize, kNameSize);
    // Without a login callback every client is refused.
    const bool accepted = m_running.login && m_running.login(connection.address.c_str(), user, password) == 0;
    // An accepted login clears the address's count. A refusal is answered only after the delay,
    // and not at all when Stop cuts the delay short.
    if (accepted)
        ForgetRefusals(connection.address);
    else if (!DelayRefusal(connection.address))
        return false;
    Reply(connection, accepted ? 0 : -1);
    return accepted;
}

// Makes each further refusal from an address wait one step longer, up to kMaxLoginDelaySteps: the
// third in a row waits three steps. The count belongs to the address, so reconnecting does not
// reset it. Returns false when the service stops during the wait.
bool CGarvishService::DelayRefusal(const std::string& address) {
    std::unique_lock lock(m_lock);
    // Keeps the map bounded: when it is full, a new address displaces its first entry.
    if (!m_refusals.count(address) && m_refusals.size() >= kMaxAddressesRemembered)
        m_refusals.erase(m_refusals.begin());
    int& failures = m_refusals[address];
    failures = std::min(failures + 1, kMaxLoginDelaySteps);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_limits.loginDelayStepMs) * failures;
    // The wait releases m_lock, and the entry may be removed meanwhile, so failures must not be
    // used after it.
    return !m_stopSignal.wait_until(lock, until, [this] { return m_stopping.load(); });
}

void CGarvishService::ForgetRefusals(const std::string& address) {
    std::lock_guard lock(m_lock);
    m_refusals.erase(address);
}

// False ends the connection, which is how an unknown command or a payload of the wrong size is
// answered.
bool CGarvishService::Handle(Connection& connection, uint32_t command, std::vector<char>& payload) {
    switch (command) {
    case kSearch:
        return Search(connection, payload);
    case kOpen:
        return Open(connection, payload);
    case kRead:
        return Read(connection, payload);
    case kClose:
        return Close(connection, payload);
    default:
        return false;
    }
}

bool CGarvishService::Search(Connection& connection, std::vector<char>& payload) {
    if (payload.size() != sizeof(_NETFILE_REQUEST))
        return false;
    _NETFILE_REQUEST request;
    std::memcpy(&request, payload.data(), sizeof(request));
    // The bytes come from the network, so the terminator is forced before the callback reads the
    // field as text.
    request.server[sizeof(request.server) - 1] = 0;
    request.resultFunction = 0;
    if (m_running.search) {
        {
            std::lock_guard lock(m_searchLock);
            // Lets SearchResult find this client by its handle, and keeps the connection alive
            // while the search runs.
            m_searches[connection.handle] = connection.shared_from_this();
        }
        m_running.search(&request, connection.handle);
        std::lock_guard lock(m_searchLock);
        // Removed before the closing frame, so a result reported afterwards finds no entry and is
        // dropped.
        m_searches.erase(connection.handle);
    }
    return Reply(connection, 0);
}

void CGarvishService::SearchResult(const _NETFILE_SEARCHITEM* item, int handle) {
    if (!item)
        return;
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(m_searchLock);
        const auto found = m_searches.find(handle);
        if (found == m_searches.end())
            return;
        // Holding its own pointer, the reply can be sent without m_searchLock, and a slow client
        // does not delay other searches.
        connection = found->second;
    }
    Reply(*connection, 1, item, sizeof(*item));
}

bool CGarvishService::Open(Connection& connection, std::vector<char>& payload) {
    if (payload.size() != sizeof(_NETFILE_REQUEST))
        return false;
    _NETFILE_REQUEST request;
    std::memcpy(&request, payload.data(), sizeof(request));
    request.server[sizeof(request.server) - 1] = 0;
    request.resultFunction = 0;
    // Numbered across all clients; a failed open uses up its number too.
    const int id = m_nextDownload++;
    int result = -1;
    // The place is taken before the callback runs and given back if the open fails.
    if (m_running.open && ReserveDownload(connection)) {
        result = m_running.open(&request, id);
        if (result == 0)
            connection.downloads.insert(id);
        else
            --m_downloads;
    }
    // A failed open still sends four bytes, with id 0, because the client expects an id in either
    // case.
    const int32_t wireId = qToLittleEndian<int32_t>(result == 0 ? id : 0);
    return Reply(connection, result, &wireId, sizeof(wireId));
}

bool CGarvishService::ReserveDownload(const Connection& connection) {
    if (connection.downloads.size() >= size_t(m_limits.downloadsPerClient))
        return false;
    // Counts first and tests the new value: with a limit of 8 and 7 open, the next open makes 8
    // and stays, while another makes 9 and is taken back.
    if (++m_downloads <= m_limits.downloads)
        return true;
    --m_downloads;
    return false;
}

bool CGarvishService::Read(Connection& connection, const std::vector<char>& payload) {
    if (payload.size() != 12)
        return false;
    const int id = Int32At(payload, 0);
    const int type = Int32At(payload, 4);
    const int size = Int32At(payload, 8);
    // Type 0 would close the download while its id stayed listed and counted, so closing is left
    // to the Close command.
    if (!connection.downloads.count(id) || type == 0 || !m_running.read)
        return Reply(connection, -1);
    // For a seek, size holds a time, so the limits on read sizes below do not apply.
    if (!CarriesData(type))
        return Reply(connection, m_running.read(id, type, nullptr, size));
    if (size <= 0 || size > kMaxRead)
        return Reply(connection, -1);
    // Larger reads are served in parts of the buffer's size.
    const int part = std::min(size, m_limits.readBufferSize);
    connection.buffer.resize(size_t(m_limits.readBufferSize));
    const int result = m_running.read(id, type, connection.buffer.data(), part);
    // Caps the payload at the part asked for; a zero or negative result sends no bytes. The client
    // sees from the length how much it got and asks again for more.
    const uint32_t length = result > 0 ? uint32_t(std::min(result, part)) : 0;
    return Reply(connection, result, connection.buffer.data(), length);
}

bool CGarvishService::Close(Connection& connection, const std::vector<char>& payload) {
    if (payload.size() != 4)
        return false;
    const int id = Int32At(payload, 0);
    // Finds only downloads opened on this connection. The id goes before the callback runs, so
    // CloseDownloads will not close it a second time.
    if (!connection.downloads.erase(id))
        return Reply(connection, -1);
    --m_downloads;
    if (!m_running.read)
        return Reply(connection, -1);
    return Reply(connection, m_running.read(id, 0, nullptr, 0));
}

bool CGarvishService::Reply(Connection& connection, int32_t result, const void* payload, uint32_t length) {
    // Keeps frames whole when a search result and another reply are sent at once, and keeps the
    // socket open until the frame is out.
    std::lock_guard lock(connection.sendLock);
    return connection.fd >= 0 && CGarvishSocket::SendFrame(connection.fd, uint32_t(result), payload, length);
}

// A late search result may still hold the connection: it finds no socket.
void CGarvishService::CloseSocket(Connection& connection) {
    std::lock_guard lock(connection.sendLock);
    close(connection.fd);
    // Changed under the same lock as the close, so a later Reply cannot write to a descriptor
    // number that has been reused.
    connection.fd = -1;
}
