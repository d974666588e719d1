/*
 * Moves whole buffers over a socket and packs frames as a 12-byte little-endian head followed by
 * the payload. Sends go through SendVector and receives through Receive, which loop over partial
 * transfers and retry when a signal interrupts. No state is kept between calls, so after a failure
 * part of a frame may already have been transferred and the stream position is unknown.
 */
#include "platform/garvish/GarvishSocket.h"

#include <algorithm>

#include "platform/garvish/GarvishProtocol.h"

#include <QtEndian>

#include <cerrno>
#include <optional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

namespace {

// Changes the caller's iovec entries as bytes go out. With a 12-byte head and a 100-byte payload,
// a send of 50 drops the head, moves the payload start by 38 and leaves 62 bytes.
bool SendVector(int fd, iovec* parts, int count) {
    while (count > 0) {
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = size_t(count);
        // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE could end the
        // process.
        const ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        size_t left = size_t(sent);
        while (count > 0 && left >= parts->iov_len) {
            left -= parts->iov_len;
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + left;
            parts->iov_len -= left;
        }
    }
    return true;
}

} // namespace

bool CGarvishSocket::SendAll(int fd, const void* data, size_t size) {
    iovec part{const_cast<void*>(data), size};
    return SendVector(fd, &part, 1);
}

namespace {

// Without a deadline each receive waits as long as the socket's timeout.
bool Receive(int fd, void* data, size_t size, const std::optional<std::chrono::steady_clock::time_point>& deadline) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            pollfd readable{fd, POLLIN, 0};
            // Less than one whole millisecond left counts as expired, and poll is then not called.
            const int ready = left.count() > 0 ? poll(&readable, 1, int(left.count())) : 0;
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
        }
        // After poll the receive must not block, or it could outlast the deadline; EAGAIN then
        // just polls again. Without a deadline EAGAIN means the socket's timeout ran out and ends
        // the transfer.
        const ssize_t got = recv(fd, bytes, size, deadline ? MSG_DONTWAIT : 0);
        if (got < 0 && (errno == EINTR || (deadline && errno == EAGAIN)))
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

} // namespace

bool CGarvishSocket::ReceiveAll(int fd, void* data, size_t size) {
    return Receive(fd, data, size, std::nullopt);
}

bool CGarvishSocket::ReceiveAllBefore(int fd, void* data, size_t size,
                                      std::chrono::steady_clock::time_point deadline) {
    return Receive(fd, data, size, deadline);
}

bool CGarvishSocket::SendFrame(int fd, uint32_t first, const void* payload, uint32_t length) {
    uint32_t head[3] = {qToLittleEndian(first), qToLittleEndian(length), 0};
    static_assert(sizeof(head) == GarvishProtocol::kHeadSize);
    iovec parts[2] = {{head, sizeof(head)}, {const_cast<void*>(payload), length}};
    // An empty payload is left out of the send, so its pointer may be null.
    return SendVector(fd, parts, length > 0 ? 2 : 1);
}

// The third word is read but ignored, and length is handed on as received, with no upper limit
// applied here.
bool CGarvishSocket::ReceiveHead(int fd, uint32_t& first, uint32_t& length) {
    uint32_t head[3];
    if (!ReceiveAll(fd, head, sizeof(head)))
        return false;
    first = qFromLittleEndian(head[0]);
    length = qFromLittleEndian(head[1]);
    return true;
}

bool CGarvishSocket::Skip(int fd, uint32_t length) {
    char sink[4096];
    while (length > 0) {
        // A length of 10000 is read as 4096, 4096 and 1808 bytes.
        const uint32_t part = std::min<uint32_t>(length, sizeof(sink));
        if (!ReceiveAll(fd, sink, part))
            return false;
        length -= part;
    }
    return true;
}

void CGarvishSocket::Configure(int fd, int timeoutMs) {
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000. Zero would
    // mean no timeout at all.
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}
