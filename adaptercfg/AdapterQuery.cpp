#include "adaptercfg/AdapterQuery.h"

// <net/if.h> before the kernel headers, which then leave its definitions alone.
#include <net/if.h>

#include "adaptercfg/RoutingSocket.h"

#include <arpa/inet.h>
#include <linux/ethtool.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <net/if_arp.h>
#include <net/route.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace adaptercfg {

namespace {

struct LinkEntry {
    int index = 0;
    unsigned short linkType = 0;
    unsigned flags = 0;
    std::string name;
    std::string hardwareAddress;
};

struct AddressEntry {
    int index = 0;
    in_addr address{};
    int prefixLength = 0;
};

LinkEntry ParseLink(const nlmsghdr& header)
{
    const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(&header));
    LinkEntry link;
    link.index = info->ifi_index;
    link.linkType = info->ifi_type;
    link.flags = info->ifi_flags;
    int length = static_cast<int>(IFLA_PAYLOAD(&header));
    // RTA_NEXT also lowers length by the size of the attribute it leaves, which is what lets
    // RTA_OK end the loop.
    for (auto* attribute = IFLA_RTA(info); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        const char* data = static_cast<const char*>(RTA_DATA(attribute));
        const std::size_t size = RTA_PAYLOAD(attribute);
        // The name's payload includes its terminating zero, so strnlen cuts it there. A hardware
        // address is raw bytes that may contain zeros and is taken at full size.
        if (attribute->rta_type == IFLA_IFNAME)
            link.name.assign(data, strnlen(data, size));
        else if (attribute->rta_type == IFLA_ADDRESS)
            link.hardwareAddress.assign(data, size);
    }
    return link;
}

AddressEntry ParseAddress(const nlmsghdr& header)
{
    const auto* info = static_cast<const ifaddrmsg*>(NLMSG_DATA(&header));
    AddressEntry entry;
    entry.index = static_cast<int>(info->ifa_index);
    entry.prefixLength = info->ifa_prefixlen;
    bool haveLocal = false;
    int length = static_cast<int>(IFA_PAYLOAD(&header));
    for (auto* attribute = IFA_RTA(info); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        const bool local = attribute->rta_type == IFA_LOCAL;
        const bool usable = local || (attribute->rta_type == IFA_ADDRESS && !haveLocal);
        // The size check keeps memcpy from reading past an attribute shorter than the four address
        // bytes.
        if (usable && RTA_PAYLOAD(attribute) == sizeof entry.address) {
            std::memcpy(&entry.address, RTA_DATA(attribute), sizeof entry.address);
            haveLocal = haveLocal || local;
        }
    }
    return entry;
}

std::string DottedText(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

std::string MaskText(int prefixLength)
{
    // Prefix 24 shifts the ones left by 8, giving 0xFFFFFF00 or 255.255.255.0. Prefix 0 needs its
    // own case, since shifting a 32-bit value by 32 is undefined, and min keeps the shift from
    // going negative above 32.
    const std::uint32_t bits = prefixLength <= 0 ? 0 : ~std::uint32_t{0} << (32 - std::min(prefixLength, 32));
    return DottedText(in_addr{htonl(bits)});
}

std::string MacText(const std::string& bytes)
{
    std::string text;
    for (const char byte : bytes) {
        char pair[3];
        // Without the cast a byte such as 0xFF could be negative where char is signed and print as
        // FFFFFFFF, too long for pair. Bytes 00 1A FF give "00-1A-FF"; no bytes give an empty
        // text.
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(byte));
        if (!text.empty())
            text += '-';
        text += pair;
    }
    return text;
}

// Ioctl requests about one interface on a plain socket of the current namespace.
class InterfaceProbe {
public:
    // A socket that cannot be opened leaves fd_ negative; the methods check for that and answer
    // empty or false.
    InterfaceProbe() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~InterfaceProbe()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    // Not copyable, because two owners would close the same descriptor twice.
    InterfaceProbe(const InterfaceProbe&) = delete;
    InterfaceProbe& operator=(const InterfaceProbe&) = delete;

    std::string DriverName(const std::string& name) const
    {
        ethtool_drvinfo info{};
        info.cmd = ETHTOOL_GDRVINFO;
        ifreq request{};
        // Copies at most IFNAMSIZ - 1 characters into the zeroed request, so the name stays
        // zero-terminated.
        std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
        // The kernel writes its answer through this pointer into info, which therefore has to live
        // until the ioctl returns.
        request.ifr_data = reinterpret_cast<char*>(&info);
        if (fd_ < 0 || ioctl(fd_, SIOCETHTOOL, &request) != 0)
            return {};
        return std::string(info.driver, strnlen(info.driver, sizeof info.driver));
    }

    bool IsLoopback(const std::string& name) const
    {
        ifreq request{};
        std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
        // False also covers an unknown interface or a failed ioctl, not just an interface without
        // the loopback flag.
        return fd_ >= 0 && ioctl(fd_, SIOCGIFFLAGS, &request) == 0 &&
               (request.ifr_flags & IFF_LOOPBACK) != 0;
    }

private:
    int fd_;
};

// Wireless drivers show a "wireless" folder (wireless extensions) or a
// "phy80211" link (cfg80211) among the interface's attributes.
bool IsWireless(const std::string& name)
{
    const std::filesystem::path attributes = std::filesystem::path("/sys/class/net") / name;
    // The overloads taking an error code do not throw on a file system error; such an error counts
    // as not wireless.
    std::error_code ignored;
    return std::filesystem::exists(attributes / "wireless", ignored) ||
           std::filesystem::exists(attributes / "phy80211", ignored);
}

std::string TypeText(unsigned short linkType, bool wireless)
{
    switch (linkType) {
    case ARPHRD_ETHER:
        // Wireless interfaces commonly report the Ethernet link type too, so the type alone cannot
        // tell them apart; they get an empty text.
        return wireless ? "" : "ETHERNET";
    case ARPHRD_IEEE802:
    case ARPHRD_IEEE802_TR:
        return "TOKENRING";
    case ARPHRD_FDDI:
        return "FDDI";
    case ARPHRD_PPP:
        return "PPP";
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
    case ARPHRD_SLIP6:
    case ARPHRD_CSLIP6:
        return "SLIP";
    default:
        return "UNKNOWN";
    }
}

// Each interface's first default gateway from the routing table.
std::map<std::string, std::string> FirstGateways()
{
    std::map<std::string, std::string> gateways;
    std::ifstream table("/proc/net/route");
    std::string line;
    std::getline(table, line);  // column heads
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string name;
        std::uint32_t destination = 0, gateway = 0, mask = 0;
        unsigned flags = 0, ignored = 0;
        fields >> name >> std::hex >> destination >> gateway >> flags >> std::dec >> ignored >>
            ignored >> ignored >> std::hex >> mask;
        // Zero destination and zero mask together mean a default route. A row that failed to parse
        // is skipped, and so is a route without a gateway.
        if (fields && destination == 0 && mask == 0 && (flags & RTF_GATEWAY))
            gateways.emplace(name, DottedText(in_addr{gateway}));
    }
    return gateways;
}

}  // namespace

// Appends to adapters without clearing it, so callers pass an empty vector. Both dumps finish
// before the first entry is added, and a failed one therefore leaves the vector as it was.
int QueryAdapters(std::vector<ADAPTER_RECORD>& adapters)
{
    CRoutingSocket routing;
    std::vector<LinkEntry> links;
    int result = routing.Dump(CNetlinkMessage(RTM_GETLINK, 0, ifinfomsg{}),
                              [&](const nlmsghdr& header) { links.push_back(ParseLink(header)); });
    if (result != 0)
        return result;
    std::vector<AddressEntry> addresses;
    ifaddrmsg ipv4Only{};
    ipv4Only.ifa_family = AF_INET;
    result = routing.Dump(CNetlinkMessage(RTM_GETADDR, 0, ipv4Only), [&](const nlmsghdr& header) {
        if (header.nlmsg_type == RTM_NEWADDR)
            addresses.push_back(ParseAddress(header));
    });
    if (result != 0)
        return result;

    // Sorting by index gives the promised interface order, independent of the order in the dump.
    std::sort(links.begin(), links.end(),
              [](const LinkEntry& a, const LinkEntry& b) { return a.index < b.index; });
    const std::map<std::string, std::string> gateways = FirstGateways();
    const InterfaceProbe probe;
    for (const LinkEntry& link : links) {
        if (link.flags & IFF_LOOPBACK)
            continue;
        ADAPTER_RECORD adapter;
        adapter.name = link.name;
        adapter.description = probe.DriverName(link.name);
        if (adapter.description.empty())
            adapter.description = link.name;
        adapter.type = TypeText(link.linkType, IsWireless(link.name));
        adapter.mac = MacText(link.hardwareAddress);
        const auto gateway = gateways.find(link.name);
        // An adapter without IPv4 addresses still enters the list with an empty address vector;
        // its gateway is then not recorded, as gateways are stored in the address records.
        for (const AddressEntry& entry : addresses) {
            if (entry.index == link.index)
                adapter.addresses.push_back({DottedText(entry.address), MaskText(entry.prefixLength),
                                             gateway == gateways.end() ? "0.0.0.0" : gateway->second});
        }
        adapters.push_back(std::move(adapter));
    }
    return 0;
}

bool IsLoopbackAdapter(const std::string& name)
{
    return InterfaceProbe().IsLoopback(name);
}

}  // namespace adaptercfg
