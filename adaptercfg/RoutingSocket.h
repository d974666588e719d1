#pragma once
#include "adaptercfg/NetlinkMessage.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

namespace adaptercfg {

// A routing (rtnetlink) socket of the calling thread's network namespace.
// Requests go one at a time; every result is 0 or an errno.
class CRoutingSocket {
public:
    using MessageHandler = std::function<void(const nlmsghdr&)>;

    CRoutingSocket();
    ~CRoutingSocket();
    CRoutingSocket(const CRoutingSocket&) = delete;
    CRoutingSocket& operator=(const CRoutingSocket&) = delete;

    // Asks for all objects of one kind (a request with NLM_F_DUMP) and hands
    // every answer to onMessage.
    int Dump(CNetlinkMessage request, const MessageHandler& onMessage);

    // Sends one change and waits for the kernel's acknowledgement.
    int Change(CNetlinkMessage request);

private:
    int Send(CNetlinkMessage& request);
    int Receive(const MessageHandler& onMessage);
    int ReadAnswers(const MessageHandler& onMessage, std::exception_ptr& failure);

    // Answers are read here: allocated up front, so that no allocation can
    // fail between a request and its answers.
    std::vector<std::uint32_t> buffer_;  // aligned for nlmsghdr
    int fd_ = -1;
    int openError_ = 0;
    unsigned sequence_ = 0;
};

}  // namespace adaptercfg
