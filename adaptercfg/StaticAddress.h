#pragma once
#include <string>
#include <vector>

namespace adaptercfg {

using ToolCommand = std::vector<std::string>;

// The ip commands, in order, that give the adapter one static IPv4 address with
// its mask in place of its IPv4 addresses, and the default gateway. Empty when
// an argument is malformed: address, mask and gateway must be dotted-decimal
// IPv4 texts, the mask contiguous, and the adapter name an interface name
// (1 to 15 bytes) without a double quote.
std::vector<ToolCommand> StaticAddressCommands(const char* adapterName, const char* address,
                                               const char* mask, const char* gateway);

// Whether this process has the right to change network addresses (CAP_NET_ADMIN in effect).
bool MayChangeAddresses();

}  // namespace adaptercfg
