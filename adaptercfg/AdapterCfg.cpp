/*
 * Implements the exported C functions as checks and result codes around the adapter query, the
 * address report and the address change. Work that may allocate runs inside WithNoMemoryResult, so
 * that running out of memory reaches a C caller as a number and not as an exception. The inner
 * results, errno values or optionals, are turned into small negative codes here. No state stays in
 * memory between calls; what remains on disk is er.log from CheckNetCard and the report file from
 * GetLanAdapterName.
 */
#include "adaptercfg/AdapterCfg.h"

#include "adaptercfg/AdapterQuery.h"
#include "adaptercfg/AddressChange.h"
#include "adaptercfg/AddressReport.h"
#include "adaptercfg/ReportSearch.h"
#include "adaptercfg/RoutingSocket.h"
#include "adaptercfg/StaticAddress.h"

#include <net/if.h>

#include <cstdio>
#include <cstring>
#include <new>

using namespace adaptercfg;

namespace {

constexpr int kAddressAlreadyOnAdapter = -105;

// Runs an export's body; an allocation failure becomes the given result.
template <typename Body>
int WithNoMemoryResult(int noMemoryResult, const Body& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return noMemoryResult;
    }
}

// One line "<label>:<value>ld" appended to er.log in the current folder; skipped
// when the file cannot be opened.
void AppendErLog(const char* label, unsigned value)
{
    if (FILE* log = std::fopen("er.log", "a")) {
        std::fprintf(log, "%s:%uld\n", label, value);
        std::fclose(log);
    }
}

void PrintAddressList(const std::vector<ADDRESS_RECORD>& addresses)
{
    for (const ADDRESS_RECORD& address : addresses)
        std::printf("-----\nIP:%s\nSUBMASK:%s\nGATEWAY:%s\n-----\n", address.ip.c_str(),
                    address.mask.c_str(), address.gateway.c_str());
}

void PrintAdapterList(const std::vector<ADAPTER_RECORD>& adapters)
{
    for (const ADAPTER_RECORD& adapter : adapters) {
        std::printf("\nname:%s\ndesc:%s\nmac:%s\ncardtype:%s\n", adapter.name.c_str(),
                    adapter.description.c_str(), adapter.mac.c_str(), adapter.type.c_str());
        PrintAddressList(adapter.addresses);
        std::printf("\n");
    }
}

int CheckNetCardImpl(bool print)
{
    std::vector<ADAPTER_RECORD> adapters;
    const int query = QueryAdapters(adapters);
    // Written on success as well: a query result of 0 leaves the line "er get:0ld".
    AppendErLog("er get", static_cast<unsigned>(query));
    int result = 0;
    if (query != 0) {
        std::printf("error getadapter:%uld\n", static_cast<unsigned>(query));
        AppendErLog("er", static_cast<unsigned>(query));
        result = -1;
    }
    // QueryAdapters adds entries only after both of its kernel queries succeeded, so after a
    // failure the list is empty and nothing is printed.
    if (print)
        PrintAdapterList(adapters);
    return result;
}

bool HasAddress(const ADAPTER_RECORD& adapter, const char* address)
{
    for (const ADDRESS_RECORD& record : adapter.addresses) {
        if (record.ip == address)
            return true;
    }
    return false;
}

// Copies a connection name with its terminating zero into out, which holds
// IFNAMSIZ bytes; false, with out untouched, for a longer name.
bool CopyConnectionName(const std::string& name, char* out)
{
    // IFNAMSIZ is 16 and includes the terminating zero: a 15-character name fills out exactly, a
    // 16-character one is refused.
    if (name.size() >= IFNAMSIZ)
        return false;
    std::memcpy(out, name.c_str(), name.size() + 1);
    return true;
}

int ApplyStaticAddress(const STATIC_ADDRESS& setting)
{
    const int index = static_cast<int>(if_nametoindex(setting.adapterName.c_str()));
    // if_nametoindex returns 0 for an unknown name; valid indexes start at 1.
    if (index == 0 || IsLoopbackAdapter(setting.adapterName))
        return -1;
    // Must outlive the change object, which keeps a reference to it.
    CRoutingSocket routing;
    return CAddressChange(routing, setting, index).Apply() == 0 ? 0 : -1;
}

}  // namespace

extern "C" {

int CheckNetCard(bool print)
{
    return WithNoMemoryResult(-2, [&] { return CheckNetCardImpl(print); });
}

int GetLanAdapterName(const char* match, const char* key, char* out, const char* stop)
{
    if (!match || !key || !out)
        return -1;
    return WithNoMemoryResult(-1, [&] {
        const std::string path = AddressReportPath();
        if (path.empty())
            return -1;
        const std::optional<std::string> report = WriteAddressReport(path);
        if (!report)
            return -1;
        std::string name;
        // The search runs on the returned text, so the file is not read back. Stopped and Found
        // both end in 0, but only Found writes to out.
        switch (SearchConnectionName(*report, match, key, stop, name)) {
        case SearchOutcome::Found:
            return CopyConnectionName(name, out) ? 0 : -1;
        case SearchOutcome::Stopped:
            return 0;
        case SearchOutcome::NotFound:
            break;
        }
        return -1;
    });
}

int GetNetCardFriendlyName(const char* description, char* out, const char* address)
{
    if (!description || !out)
        return -1;
    return WithNoMemoryResult(-2, [&] {
        std::vector<ADAPTER_RECORD> adapters;
        if (QueryAdapters(adapters) != 0)
            return -3;
        for (const ADAPTER_RECORD& adapter : adapters) {
            // rfind with position 0 can match only at the start, which makes this a prefix test:
            // "e1000" also accepts a driver called "e1000e", and an empty description accepts the
            // first adapter.
            if (adapter.description.rfind(description, 0) != 0)
                continue;
            if (address && HasAddress(adapter, address))
                return kAddressAlreadyOnAdapter;
            // The first match decides: a name too long for out ends in -1 without trying later
            // adapters.
            return CopyConnectionName(adapter.name, out) ? 0 : -1;
        }
        return -1;
    });
}

int SetIP(const char* adapterName, const char* address, const char* mask, const char* gateway)
{
    if (!adapterName || !address || !mask || !gateway)
        return -1;
    return WithNoMemoryResult(-1, [&] {
        const std::optional<STATIC_ADDRESS> setting =
            ParseStaticAddress(adapterName, address, mask, gateway);
        if (!setting)
            return -1;
        // Comes after parsing, so bad arguments give -1 whether or not the process has the rights.
        if (!MayChangeAddresses()) {
            std::printf("elevation of administrator rights is denied!\n");
            return 0;
        }
        return ApplyStaticAddress(*setting);
    });
}

}  // extern "C"
