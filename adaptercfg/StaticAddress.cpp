/*
 * Checks the texts of an IPv4 setting and turns them into numbers, and asks the kernel whether the
 * caller may apply such a setting. ParseStaticAddress converts all texts first, then tests host,
 * gateway and prefix against each other with bit masks. These masks work only because
 * ParseDottedAddress returns host byte order.
 */
#include "adaptercfg/StaticAddress.h"

#include <arpa/inet.h>
#include <linux/capability.h>
#include <net/if.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <bit>
#include <cstring>

namespace adaptercfg {

namespace {

// Prefixes longer than this have no network or broadcast address of their own.
constexpr int kLongestPrefixWithBroadcast = 30;

std::optional<std::uint32_t> ParseDottedAddress(const char* text)
{
    in_addr address{};
    if (inet_pton(AF_INET, text, &address) != 1)
        return std::nullopt;
    return ntohl(address.s_addr);
}

// The prefix length of a contiguous mask.
std::optional<int> PrefixLength(const char* mask)
{
    const std::optional<std::uint32_t> bits = ParseDottedAddress(mask);
    if (!bits)
        return std::nullopt;
    const std::uint32_t hostBits = ~*bits;
    if ((hostBits & (hostBits + 1)) != 0)
        return std::nullopt;
    return std::popcount(*bits);
}

bool IsInterfaceName(const char* name)
{
    const std::size_t length = std::strlen(name);
    return length > 0 && length < IFNAMSIZ && !std::strchr(name, '"');
}

std::uint32_t MaskBits(int prefixLength)
{
    // Prefix 0 needs its own case, since shifting a 32-bit value by 32 is undefined. Prefix 24
    // gives 0xFFFFFF00.
    return prefixLength == 0 ? 0 : ~std::uint32_t{0} << (32 - prefixLength);
}

bool IsUnicast(std::uint32_t address)
{
    const std::uint32_t firstByte = address >> 24;
    return firstByte != 0 && firstByte != 127 && firstByte < 224;
}

bool IsHostOfPrefix(std::uint32_t address, int prefixLength)
{
    if (!IsUnicast(address))
        return false;
    // For /31 and /32 every unicast address counts as a host, because no host part is set aside.
    if (prefixLength > kLongestPrefixWithBroadcast)
        return true;
    const std::uint32_t hostPart = address & ~MaskBits(prefixLength);
    return hostPart != 0 && hostPart != ~MaskBits(prefixLength);
}

}  // namespace

std::optional<STATIC_ADDRESS> ParseStaticAddress(const char* adapterName, const char* address,
                                                 const char* mask, const char* gateway)
{
    const std::optional<int> prefix = PrefixLength(mask);
    const std::optional<std::uint32_t> host = ParseDottedAddress(address);
    const std::optional<std::uint32_t> router = ParseDottedAddress(gateway);
    if (!IsInterfaceName(adapterName) || !prefix || !host || !router)
        return std::nullopt;
    const bool sameNetwork = ((*host ^ *router) & MaskBits(*prefix)) == 0;
    if (!IsHostOfPrefix(*host, *prefix) || !IsHostOfPrefix(*router, *prefix) || !sameNetwork ||
        *host == *router)
        return std::nullopt;
    return STATIC_ADDRESS{adapterName, *host, *prefix, *router};
}

std::optional<std::uint32_t> BroadcastAddress(const STATIC_ADDRESS& setting)
{
    if (setting.prefixLength > kLongestPrefixWithBroadcast)
        return std::nullopt;
    return setting.address | ~MaskBits(setting.prefixLength);
}

bool MayChangeAddresses()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface spreads the capability bits over several 32-bit words, and capget
    // fills that many elements, so the array must have this size. Pid 0 in the header means the
    // caller itself.
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_NET_ADMIN / 32].effective & (1u << (CAP_NET_ADMIN % 32))) != 0;
}

}  // namespace adaptercfg
