#pragma once
#include <string>
#include <vector>

namespace adaptercfg {

struct ADDRESS_RECORD {
    std::string ip;       // dotted address
    std::string mask;     // dotted mask
    std::string gateway;  // the adapter's first gateway, the same for all its addresses
};

struct ADAPTER_RECORD {
    std::string name;         // interface name
    std::string description;  // driver name (the interface name when the driver does not tell)
    std::string type;         // type text by link type
    std::string mac;          // "%02X" byte pairs joined by "-"
    std::vector<ADDRESS_RECORD> addresses;  // IPv4 addresses in the system's order
};

// The adapters in interface order, loopback left out.
// Returns 0, or the errno of the failed query.
int QueryAdapters(std::vector<ADAPTER_RECORD>& adapters);

// Whether the named interface is a loopback one, which the adapter list leaves out.
bool IsLoopbackAdapter(const std::string& name);

}  // namespace adaptercfg
