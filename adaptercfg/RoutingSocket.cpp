#include "adaptercfg/RoutingSocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace adaptercfg {

namespace {

constexpr std::size_t kBufferWords = 16384;  // 64 KiB

// Hands one answer to onMessage unless an earlier answer failed there; keeps
// the first failure.
void Deliver(const CRoutingSocket::MessageHandler& onMessage, const nlmsghdr& answer,
             std::exception_ptr& failure)
{
    if (failure)
        return;
    try {
        onMessage(answer);
    } catch (...) {
        failure = std::current_exception();
    }
}

}  // namespace

CRoutingSocket::CRoutingSocket()
    : buffer_(kBufferWords),
      fd_(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)),
      openError_(fd_ < 0 ? errno : 0)
{
}

CRoutingSocket::~CRoutingSocket()
{
    if (fd_ >= 0)
        close(fd_);
}

int CRoutingSocket::Dump(CNetlinkMessage request, const MessageHandler& onMessage)
{
    request.Header().nlmsg_flags |= NLM_F_REQUEST | NLM_F_DUMP;
    const int sent = Send(request);
    return sent != 0 ? sent : Receive(onMessage);
}

int CRoutingSocket::Change(CNetlinkMessage request)
{
    request.Header().nlmsg_flags |= NLM_F_REQUEST | NLM_F_ACK;
    const int sent = Send(request);
    return sent != 0 ? sent : Receive([](const nlmsghdr&) {});
}

int CRoutingSocket::Send(CNetlinkMessage& request)
{
    if (fd_ < 0)
        return openError_;
    request.Header().nlmsg_seq = ++sequence_;
    request.Header().nlmsg_pid = 0;
    const nlmsghdr& header = request.Header();
    for (;;) {
        if (send(fd_, &header, header.nlmsg_len, 0) >= 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

// The kernel answers one request of a socket at a time (a dump left unread
// makes the next one fail with EBUSY), so the answers are read to their end
// even when onMessage throws; the exception goes on from there.
int CRoutingSocket::Receive(const MessageHandler& onMessage)
{
    std::exception_ptr failure;
    const int result = ReadAnswers(onMessage, failure);
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

// Reads the answers to the last request up to their end: NLMSG_DONE after a
// dump, the error message (0 for success) after a change.
int CRoutingSocket::ReadAnswers(const MessageHandler& onMessage, std::exception_ptr& failure)
{
    for (;;) {
        iovec part{buffer_.data(), buffer_.size() * sizeof buffer_[0]};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        const ssize_t received = recvmsg(fd_, &message, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received < 0)
            return errno;
        if (message.msg_flags & MSG_TRUNC)
            return EMSGSIZE;
        int remaining = static_cast<int>(received);
        for (auto* header = reinterpret_cast<const nlmsghdr*>(buffer_.data());
             NLMSG_OK(header, remaining); header = NLMSG_NEXT(header, remaining)) {
            if (header->nlmsg_seq != sequence_)
                continue;
            if (header->nlmsg_type == NLMSG_DONE)
                return 0;
            if (header->nlmsg_type == NLMSG_ERROR)
                return -static_cast<const nlmsgerr*>(NLMSG_DATA(header))->error;
            Deliver(onMessage, *header, failure);
        }
    }
}

}  // namespace adaptercfg
