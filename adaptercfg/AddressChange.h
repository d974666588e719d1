#pragma once
#include "adaptercfg/NetlinkMessage.h"
#include "adaptercfg/RoutingSocket.h"
#include "adaptercfg/StaticAddress.h"

#include <vector>

namespace adaptercfg {

// Gives one adapter a static IPv4 address and default gateway in place of its
// IPv4 addresses and its default routes of the main table. The new address
// and route come first, the old ones go after; when a step fails, the new
// ones are taken away and the old ones put back.
class CAddressChange {
public:
    CAddressChange(CRoutingSocket& routing, STATIC_ADDRESS setting, int adapterIndex);

    // 0 done; otherwise the errno of the failed step.
    int Apply();

private:
    // The adapter's IPv4 addresses and default routes as the kernel reports them.
    struct AdapterState {
        std::vector<CNetlinkMessage> addresses;
        std::vector<CNetlinkMessage> routes;
    };

    int Read(AdapterState& state);
    bool IsOwnAddress(const nlmsghdr& address) const;
    bool IsOwnRoute(const nlmsghdr& route) const;
    bool IsNewAddress(const CNetlinkMessage& address) const;
    bool IsNewRoute(const CNetlinkMessage& route) const;
    CNetlinkMessage NewAddress() const;
    CNetlinkMessage NewRoute() const;
    int EnsureNewAddressAndRoute();
    int RemoveOldRoutesAndAddresses();
    int Send(const CNetlinkMessage& message, std::uint16_t type, std::uint16_t flags);
    void Restore();

    CRoutingSocket& routing_;
    STATIC_ADDRESS setting_;
    int adapterIndex_;
    AdapterState before_;
};

}  // namespace adaptercfg
