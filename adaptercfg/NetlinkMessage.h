#pragma once
#include <linux/netlink.h>

#include <linux/rtnetlink.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace adaptercfg {

// One routing netlink request built in an aligned buffer: a header, a fixed
// body and attributes appended after it.
class CNetlinkMessage {
public:
    template <typename Body>
    CNetlinkMessage(std::uint16_t type, std::uint16_t flags, const Body& body)
    {
        Start(type, flags, &body, sizeof body);
    }

    // A copy of a received message (header, body and attributes).
    explicit CNetlinkMessage(const nlmsghdr& received);

    void SetType(std::uint16_t type, std::uint16_t flags);
    void AddAttribute(std::uint16_t type, const void* data, std::size_t size);
    template <typename Value>
    void AddAttribute(std::uint16_t type, const Value& value)
    {
        AddAttribute(type, &value, sizeof value);
    }

    nlmsghdr& Header();
    const nlmsghdr& Header() const;
    template <typename Body>
    Body& BodyAs()
    {
        return *static_cast<Body*>(NLMSG_DATA(&Header()));
    }

private:
    void Start(std::uint16_t type, std::uint16_t flags, const void* body, std::size_t size);
    void Grow(std::size_t length);

    std::vector<std::uint32_t> buffer_;  // 4-byte aligned, as nlmsghdr and attributes need
};

// The value of the first attribute of the given type in a received message
// whose fixed body is Body, when its payload is exactly a Value.
template <typename Body, typename Value>
std::optional<Value> FindAttribute(const nlmsghdr& message, unsigned short type)
{
    if (message.nlmsg_len < NLMSG_LENGTH(sizeof(Body)))
        return std::nullopt;
    int length = static_cast<int>(message.nlmsg_len - NLMSG_LENGTH(sizeof(Body)));
    const char* body = static_cast<const char*>(NLMSG_DATA(&message));
    for (auto* attribute = reinterpret_cast<const rtattr*>(body + NLMSG_ALIGN(sizeof(Body)));
         RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == type && RTA_PAYLOAD(attribute) == sizeof(Value)) {
            Value value;
            std::memcpy(&value, RTA_DATA(attribute), sizeof value);
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace adaptercfg
