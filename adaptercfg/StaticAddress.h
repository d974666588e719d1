#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace adaptercfg {

// A static IPv4 setting of one adapter; addresses in host byte order.
struct STATIC_ADDRESS {
    std::string adapterName;
    std::uint32_t address = 0;
    int prefixLength = 0;
    std::uint32_t gateway = 0;
};

// The setting when the texts make a sound one, nothing otherwise:
// - the adapter name is an interface name (1 to 15 bytes) without a double quote;
// - address, mask and gateway are dotted-decimal IPv4 texts, the mask contiguous;
// - address and gateway are unicast host addresses of the prefix: not in
//   0.0.0.0/8, 127.0.0.0/8 or 224.0.0.0/3, and, for prefixes up to /30, neither
//   its network nor its broadcast address;
// - the gateway lies inside the prefix and differs from the address.
std::optional<STATIC_ADDRESS> ParseStaticAddress(const char* adapterName, const char* address,
                                                 const char* mask, const char* gateway);

// The broadcast address that goes with the setting (prefixes up to /30).
std::optional<std::uint32_t> BroadcastAddress(const STATIC_ADDRESS& setting);

// Whether this process has the right to change network addresses (CAP_NET_ADMIN in effect).
bool MayChangeAddresses();

}  // namespace adaptercfg
