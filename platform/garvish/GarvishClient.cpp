/*
 * Speaks the client's side of the file service over one TCP socket. Connect opens the socket and
 * logs in; every request goes through Call, which sends a frame and reads only the head of the
 * answer, leaving the payload for the caller to take. Replies carry no request number and are
 * matched by order alone, so a reply of the wrong shape ends the connection: its leftover bytes
 * would be read as the next head. For the same reason an object must serve one call at a time.
 */
#include "platform/garvish/GarvishClient.h"

#include "platform/garvish/GarvishProtocol.h"
#include "platform/garvish/GarvishSocket.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace GarvishProtocol;

CGarvishClient::~CGarvishClient() {
    Disconnect();
}

bool CGarvishClient::Connect(const QString& host, uint16_t port, const QByteArray& user,
                             const QByteArray& password, int timeoutMs, const QString& from) {
    Disconnect();
    addrinfo hints{};
    // IPv4 only, to match the socket and the local address built below.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd >= 0) {
        CGarvishSocket::Configure(m_fd, timeoutMs);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // The local port stays 0, which lets the system choose it. A from that is not a dotted
        // IPv4 address makes the connection fail.
        const bool bound = from.isEmpty() ||
                           (inet_pton(AF_INET, from.toLatin1().constData(), &local.sin_addr) == 1 &&
                            bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0);
        // Failure is carried on as m_fd being -1, so the address list is freed on both paths
        // before the test.
        if (!bound || connect(m_fd, found->ai_addr, found->ai_addrlen) != 0)
            Disconnect();
    }
    freeaddrinfo(found);
    if (m_fd < 0)
        return false;
    // Two fixed fields of 64 bytes, sent whole because the service takes no other length. Each
    // text is cut at 63 bytes, so its field ends in a zero.
    char login[2 * kNameSize] = {};
    std::memcpy(login, user.constData(), std::min<size_t>(user.size(), kNameSize - 1));
    std::memcpy(login + kNameSize, password.constData(), std::min<size_t>(password.size(), kNameSize - 1));
    int32_t result = -1;
    uint32_t length = 0;
    if (!Call(kLogin, login, sizeof(login), result, length) || result != 0 || length != 0) {
        Disconnect();
        return false;
    }
    return true;
}

void CGarvishClient::Disconnect() {
    if (m_fd >= 0)
        close(m_fd);
    // Marks the socket as gone, so a second call does not close a descriptor number that the
    // system may have reused.
    m_fd = -1;
}

int CGarvishClient::Fail() {
    Disconnect();
    return kConnectionFailed;
}

bool CGarvishClient::Call(uint32_t command, const void* payload, uint32_t length, int32_t& result,
                          uint32_t& replyLength) {
    uint32_t first = 0;
    if (m_fd < 0 || !CGarvishSocket::SendFrame(m_fd, command, payload, length) ||
        !CGarvishSocket::ReceiveHead(m_fd, first, replyLength)) {
        Disconnect();
        return false;
    }
    // The head travels unsigned; the cast brings negative results back, so 0xFFFFFFFF becomes -1.
    result = int32_t(first);
    return true;
}

bool CGarvishClient::Search(const _NETFILE_REQUEST& request, std::vector<_NETFILE_SEARCHITEM>& items) {
    int32_t result = 0;
    uint32_t length = 0;
    if (!Call(kSearch, &request, sizeof(request), result, length))
        return false;
    // Each round takes one item and then the head of the following frame, so result and length
    // describe what comes next. Two files arrive as heads with results 1, 1 and 0.
    while (result == 1 && length == sizeof(_NETFILE_SEARCHITEM)) {
        _NETFILE_SEARCHITEM item;
        uint32_t first = 0;
        if (!CGarvishSocket::ReceiveAll(m_fd, &item, sizeof(item)) ||
            !CGarvishSocket::ReceiveHead(m_fd, first, length))
            return Fail(), false;
        // Items are appended: earlier contents of the vector stay, as do items received before a
        // failure.
        items.push_back(item);
        result = int32_t(first);
    }
    if (result != 0 || length != 0)
        return Fail(), false;
    return true;
}

int CGarvishClient::OpenByTime(const _NETFILE_REQUEST& request, int& id) {
    int32_t result = 0;
    uint32_t length = 0;
    int32_t wireId = 0;
    // An id is expected even when the open was refused, so any other payload length counts as a
    // broken connection.
    if (!Call(kOpen, &request, sizeof(request), result, length) || length != sizeof(wireId) ||
        !CGarvishSocket::ReceiveAll(m_fd, &wireId, sizeof(wireId)))
        return Fail();
    id = qFromLittleEndian(wireId);
    return result;
}

int CGarvishClient::Read(int id, int type, void* buffer, int size) {
    const int32_t request[3] = {qToLittleEndian<int32_t>(id), qToLittleEndian<int32_t>(type),
                                qToLittleEndian<int32_t>(size)};
    int32_t result = 0;
    uint32_t length = 0;
    if (!Call(kRead, request, sizeof(request), result, length))
        return Fail();
    if (length == 0)
        return result;
    // The length comes from the other computer, so it is held against the caller's size before
    // anything is written to the buffer.
    if (!CarriesData(type) || size <= 0 || length > uint32_t(size) || !buffer ||
        !CGarvishSocket::ReceiveAll(m_fd, buffer, length))
        return Fail();
    return result;
}

int CGarvishClient::Close(int id) {
    const int32_t wireId = qToLittleEndian<int32_t>(id);
    int32_t result = 0;
    uint32_t length = 0;
    if (!Call(kClose, &wireId, sizeof(wireId), result, length) || length != 0)
        return Fail();
    return result;
}
