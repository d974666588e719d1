#include "adaptercfg/StaticAddress.h"

#include <arpa/inet.h>
#include <linux/capability.h>
#include <net/if.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace adaptercfg {

namespace {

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

}  // namespace

std::vector<ToolCommand> StaticAddressCommands(const char* adapterName, const char* address,
                                               const char* mask, const char* gateway)
{
    const std::optional<int> prefix = PrefixLength(mask);
    if (!IsInterfaceName(adapterName) || !ParseDottedAddress(address) || !prefix ||
        !ParseDottedAddress(gateway))
        return {};
    const std::string name = adapterName;
    return {
        {"ip", "-4", "address", "flush", "dev", name},
        {"ip", "address", "add", std::string(address) + "/" + std::to_string(*prefix), "brd", "+",
         "dev", name},
        {"ip", "route", "replace", "default", "via", gateway, "dev", name, "metric", "1"},
    };
}

bool MayChangeAddresses()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_NET_ADMIN / 32].effective & (1u << (CAP_NET_ADMIN % 32))) != 0;
}

}  // namespace adaptercfg
