/*
 * Builds a netlink message in a growing vector of 32-bit words. Start makes room for the header
 * and body, and AddAttribute appends behind them. Grow keeps nlmsg_len equal to the bytes in use,
 * so the header itself tells where the next attribute belongs.
 */
#include "adaptercfg/NetlinkMessage.h"

#include <linux/rtnetlink.h>

#include <cstring>

namespace adaptercfg {

CNetlinkMessage::CNetlinkMessage(const nlmsghdr& received)
{
    Grow(received.nlmsg_len);
    std::memcpy(buffer_.data(), &received, received.nlmsg_len);
}

void CNetlinkMessage::Start(std::uint16_t type, std::uint16_t flags, const void* body,
                            std::size_t size)
{
    Grow(NLMSG_LENGTH(size));
    std::memcpy(NLMSG_DATA(&Header()), body, size);
    SetType(type, flags);
}

void CNetlinkMessage::SetType(std::uint16_t type, std::uint16_t flags)
{
    Header().nlmsg_type = type;
    Header().nlmsg_flags = flags;
}

void CNetlinkMessage::AddAttribute(std::uint16_t type, const void* data, std::size_t size)
{
    // Attributes start on 4-byte boundaries. A 5-byte payload gives rta_len 9, and the next
    // attribute starts 12 bytes after this one.
    const std::size_t offset = NLMSG_ALIGN(Header().nlmsg_len);
    Grow(offset + RTA_LENGTH(size));
    // Taken only after Grow, since resizing can move the buffer; references from Header or BodyAs
    // go stale the same way.
    auto* attribute = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(buffer_.data()) + offset);
    attribute->rta_type = type;
    attribute->rta_len = static_cast<unsigned short>(RTA_LENGTH(size));
    std::memcpy(RTA_DATA(attribute), data, size);
}

nlmsghdr& CNetlinkMessage::Header()
{
    return *reinterpret_cast<nlmsghdr*>(buffer_.data());
}

const nlmsghdr& CNetlinkMessage::Header() const
{
    return *reinterpret_cast<const nlmsghdr*>(buffer_.data());
}

// Sets the message length, zero-filling new bytes.
void CNetlinkMessage::Grow(std::size_t length)
{
    buffer_.resize((length + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t), 0);
    Header().nlmsg_len = static_cast<std::uint32_t>(length);
}

}  // namespace adaptercfg
