/*
 * Swaps an adapter's IPv4 addresses and default routes for one new address and route, with a way
 * back. Apply records the present state in before_, adds what is new, removes the recorded old
 * entries and then checks again that the new ones are there. A failure after the recording leads
 * to Restore, which compares a fresh reading with before_ and evens out the differences. Entries
 * are kept as netlink messages, so an old one can be sent back as a delete or create request. They
 * are compared by short keys, in network byte order, instead of whole messages.
 */
#include "adaptercfg/AddressChange.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

namespace adaptercfg {

namespace {

// Part of the route's identity here: a default route through the same gateway with priority 100
// counts as old and is removed, while one with priority 1 is kept.
constexpr std::uint32_t kNewRoutePriority = 1;

// Nexthop states the kernel reports but refuses in a request.
constexpr unsigned kSettableRouteFlags = RTNH_F_ONLINK;

using AddressKey = std::pair<std::uint32_t, int>;  // local address, prefix length
using RouteKey = std::pair<std::uint32_t, std::uint32_t>;  // gateway, priority

AddressKey KeyOfAddress(const nlmsghdr& message)
{
    const auto* body = static_cast<const ifaddrmsg*>(NLMSG_DATA(&message));
    std::optional<std::uint32_t> local = FindAttribute<ifaddrmsg, std::uint32_t>(message, IFA_LOCAL);
    if (!local)
        local = FindAttribute<ifaddrmsg, std::uint32_t>(message, IFA_ADDRESS);
    return {local.value_or(0), body->ifa_prefixlen};
}

RouteKey KeyOfRoute(const nlmsghdr& message)
{
    // A missing attribute counts as 0, so a default route without a gateway still gets a usable
    // key.
    return {FindAttribute<rtmsg, std::uint32_t>(message, RTA_GATEWAY).value_or(0),
            FindAttribute<rtmsg, std::uint32_t>(message, RTA_PRIORITY).value_or(0)};
}

template <typename KeyOf>
bool Holds(const std::vector<CNetlinkMessage>& messages, const CNetlinkMessage& wanted,
           const KeyOf& keyOf)
{
    // Compares keys only, because other parts of a message, such as an address's remaining
    // lifetime, can differ between two readings of the same entry.
    return std::any_of(messages.begin(), messages.end(), [&](const CNetlinkMessage& message) {
        return keyOf(message.Header()) == keyOf(wanted.Header());
    });
}

// Results of a removal that found its object gone already (an address that
// went with its primary, a route that went with its address).
bool IsAlreadyGone(int result)
{
    return result == EADDRNOTAVAIL || result == ESRCH || result == ENOENT;
}

}  // namespace

// Keeps a reference to routing, which must outlive this object.
CAddressChange::CAddressChange(CRoutingSocket& routing, STATIC_ADDRESS setting, int adapterIndex)
    : routing_(routing), setting_(std::move(setting)), adapterIndex_(adapterIndex)
{
}

int CAddressChange::Apply()
{
    // Nothing has changed yet when this fails, so there is nothing to restore.
    if (const int read = Read(before_); read != 0)
        return read;
    int result = 0;
    try {
        result = EnsureNewAddressAndRoute();
        if (result == 0)
            result = RemoveOldRoutesAndAddresses();
        // Removing a primary address takes the secondaries of its subnet
        // along, the new address among them.
        if (result == 0)
            result = EnsureNewAddressAndRoute();
    } catch (const std::bad_alloc&) {
        // Caught here and not left to the caller, because Restore has to run once changes may have
        // been made.
        result = ENOMEM;
    }
    if (result != 0)
        Restore();
    // Returns the error of the step that failed; Restore reports no result of its own.
    return result;
}

int CAddressChange::Read(AdapterState& state)
{
    // Restore reads into the same object twice, so earlier entries must be dropped first.
    state = {};
    ifaddrmsg addressFilter{};
    addressFilter.ifa_family = AF_INET;
    int result = routing_.Dump(CNetlinkMessage(RTM_GETADDR, 0, addressFilter),
                               [&](const nlmsghdr& message) {
                                   // The request filters by family only; the choice of adapter is
                                   // made here.
                                   if (IsOwnAddress(message))
                                       state.addresses.emplace_back(message);
                               });
    if (result != 0)
        return result;
    rtmsg routeFilter{};
    routeFilter.rtm_family = AF_INET;
    return routing_.Dump(CNetlinkMessage(RTM_GETROUTE, 0, routeFilter), [&](const nlmsghdr& message) {
        if (IsOwnRoute(message))
            state.routes.emplace_back(message);
    });
}

bool CAddressChange::IsOwnAddress(const nlmsghdr& message) const
{
    const auto* body = static_cast<const ifaddrmsg*>(NLMSG_DATA(&message));
    return message.nlmsg_type == RTM_NEWADDR && body->ifa_family == AF_INET &&
           static_cast<int>(body->ifa_index) == adapterIndex_;
}

// A default unicast route of the main table through this adapter alone.
bool CAddressChange::IsOwnRoute(const nlmsghdr& message) const
{
    const auto* body = static_cast<const rtmsg*>(NLMSG_DATA(&message));
    // rtm_table has just eight bits, so RTA_TABLE, which holds the full table number, takes
    // precedence when present.
    const std::uint32_t table =
        FindAttribute<rtmsg, std::uint32_t>(message, RTA_TABLE).value_or(body->rtm_table);
    // A zero destination length marks a default route. A multipath route carries its interfaces
    // inside RTA_MULTIPATH and has no RTA_OIF, so the comparison with an empty optional is false
    // and such a route is left alone.
    return message.nlmsg_type == RTM_NEWROUTE && body->rtm_family == AF_INET &&
           body->rtm_dst_len == 0 && body->rtm_type == RTN_UNICAST && table == RT_TABLE_MAIN &&
           FindAttribute<rtmsg, int>(message, RTA_OIF) == adapterIndex_;
}

bool CAddressChange::IsNewAddress(const CNetlinkMessage& address) const
{
    return KeyOfAddress(address.Header()) == AddressKey{htonl(setting_.address), setting_.prefixLength};
}

bool CAddressChange::IsNewRoute(const CNetlinkMessage& route) const
{
    return KeyOfRoute(route.Header()) == RouteKey{htonl(setting_.gateway), kNewRoutePriority};
}

CNetlinkMessage CAddressChange::NewAddress() const
{
    ifaddrmsg body{};
    body.ifa_family = AF_INET;
    body.ifa_prefixlen = static_cast<unsigned char>(setting_.prefixLength);
    body.ifa_scope = RT_SCOPE_UNIVERSE;
    body.ifa_index = static_cast<unsigned>(adapterIndex_);
    CNetlinkMessage message(RTM_NEWADDR, NLM_F_CREATE | NLM_F_EXCL, body);
    // On an ordinary link both attributes hold the own address; they differ only when there is a
    // peer. The setting is in host byte order, hence htonl.
    message.AddAttribute(IFA_LOCAL, htonl(setting_.address));
    message.AddAttribute(IFA_ADDRESS, htonl(setting_.address));
    if (const std::optional<std::uint32_t> broadcast = BroadcastAddress(setting_))
        message.AddAttribute(IFA_BROADCAST, htonl(*broadcast));
    return message;
}

// Leaves rtm_dst_len at 0 and adds no destination attribute, which is what makes this a default
// route.
CNetlinkMessage CAddressChange::NewRoute() const
{
    rtmsg body{};
    body.rtm_family = AF_INET;
    body.rtm_table = RT_TABLE_MAIN;
    body.rtm_protocol = RTPROT_STATIC;
    body.rtm_scope = RT_SCOPE_UNIVERSE;
    body.rtm_type = RTN_UNICAST;
    // Put in front of any other default route of the same priority.
    CNetlinkMessage message(RTM_NEWROUTE, NLM_F_CREATE, body);
    message.AddAttribute(RTA_GATEWAY, htonl(setting_.gateway));
    message.AddAttribute(RTA_OIF, adapterIndex_);
    message.AddAttribute(RTA_PRIORITY, kNewRoutePriority);
    return message;
}

// Adds only what a fresh reading lacks, so calling it again with both entries in place changes
// nothing. The address goes first because the kernel refuses a gateway it cannot reach, and the
// gateway is reached through the new address's prefix. The first error skips the remaining step.
int CAddressChange::EnsureNewAddressAndRoute()
{
    AdapterState now;
    int result = Read(now);
    const auto isNewAddress = [&](const CNetlinkMessage& m) { return IsNewAddress(m); };
    if (result == 0 && std::none_of(now.addresses.begin(), now.addresses.end(), isNewAddress))
        result = routing_.Change(NewAddress());
    const auto isNewRoute = [&](const CNetlinkMessage& m) { return IsNewRoute(m); };
    if (result == 0 && std::none_of(now.routes.begin(), now.routes.end(), isNewRoute))
        result = routing_.Change(NewRoute());
    return result;
}

// Goes by before_ and not by a new reading, so entries that appeared after Apply began are not
// touched. Routes are removed before addresses, and an entry that has vanished in the meantime
// counts as removed.
int CAddressChange::RemoveOldRoutesAndAddresses()
{
    for (const CNetlinkMessage& route : before_.routes) {
        if (IsNewRoute(route))
            continue;
        const int result = Send(route, RTM_DELROUTE, 0);
        if (result != 0 && !IsAlreadyGone(result))
            return result;
    }
    for (const CNetlinkMessage& address : before_.addresses) {
        if (IsNewAddress(address))
            continue;
        const int result = Send(address, RTM_DELADDR, 0);
        if (result != 0 && !IsAlreadyGone(result))
            return result;
    }
    return 0;
}

// Sends a copy of a reported address or route as a request of the given kind.
int CAddressChange::Send(const CNetlinkMessage& message, std::uint16_t type, std::uint16_t flags)
{
    // Works on a copy, since before_ must stay unchanged for Restore.
    CNetlinkMessage request = message;
    request.SetType(type, flags);
    // Only route messages have an rtmsg body; address messages carry an ifaddrmsg and must not be
    // altered this way.
    if (type == RTM_NEWROUTE || type == RTM_DELROUTE)
        request.BodyAs<rtmsg>().rtm_flags &= kSettableRouteFlags;
    return routing_.Change(std::move(request));
}

// Best effort: takes away what is new and puts back what is missing, addresses
// before the routes that need them.
void CAddressChange::Restore()
{
    AdapterState now;
    // Without a reading of the present state it is not possible to tell what is new or missing, so
    // nothing is sent.
    if (Read(now) != 0)
        return;
    for (const CNetlinkMessage& route : now.routes) {
        // The results of these requests are ignored, so that one failure does not keep the
        // remaining entries from being handled.
        if (!Holds(before_.routes, route, KeyOfRoute))
            Send(route, RTM_DELROUTE, 0);
    }
    for (const CNetlinkMessage& address : now.addresses) {
        if (!Holds(before_.addresses, address, KeyOfAddress))
            Send(address, RTM_DELADDR, 0);
    }
    // Read again because removing an address can take other addresses and routes with it; the list
    // from before the removals would hide what now has to be put back.
    if (Read(now) != 0)
        return;
    for (const CNetlinkMessage& address : before_.addresses) {
        if (!Holds(now.addresses, address, KeyOfAddress))
            Send(address, RTM_NEWADDR, NLM_F_CREATE | NLM_F_EXCL);
    }
    for (const CNetlinkMessage& route : before_.routes) {
        if (!Holds(now.routes, route, KeyOfRoute))
            Send(route, RTM_NEWROUTE, NLM_F_CREATE | NLM_F_EXCL);
    }
}

}  // namespace adaptercfg
