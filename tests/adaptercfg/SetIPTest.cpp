/*
 * Checks SetIP against the kernel's own network state. Run() prepares a namespace from the given
 * link and address commands, executes the lambda there and hands back the string it returns as
 * payload and what it printed as standardOutput. Most lambdas reduce the outcome to SetIP's result
 * plus NetworkState(), so one string comparison covers return value, addresses and default routes.
 * Steps that cripple the process, such as dropping a capability, are taken inside the lambda, once
 * the namespace is set up.
 */
#include "AllocationFailure.h"
#include "NamespaceTest.h"
#include "SyscallRefusal.h"

#include "adaptercfg/AdapterCfg.h"
#include "adaptercfg/AdapterQuery.h"

#include <arpa/inet.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using SetIPTest = NamespaceTest;

const char* const kDeniedMessage = "elevation of administrator rights is denied!\n";

// The state TwoAddressesAndGateway() leaves, as NetworkState() shows it.
const char* const kTwoAddressState =
    "qv0 10.77.0.2/255.255.255.0\n"
    "qv0 10.77.0.3/255.255.255.0\n"
    "default via 10.77.0.1 dev qv0 metric 0\n";

// Clears one bit in the effective set of the calling thread (pid 0) and keeps the other
// capabilities by reading them first. Version 3 spreads a set over two 32-bit words; CAP_NET_ADMIN
// is 12, so bit 12 of word 0 is cleared. The kernel then denies changes to addresses and routes.
void DropTheRightToChangeAddresses()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        throw std::runtime_error("capget failed");
    data[CAP_NET_ADMIN / 32].effective &= ~(1u << (CAP_NET_ADMIN % 32));
    if (syscall(SYS_capset, &header, data) != 0)
        throw std::runtime_error("capset failed");
}

// The default routes of the main table, one line each, in the kernel's order.
std::string DefaultRoutes()
{
    std::ifstream table("/proc/net/route");
    std::string line;
    std::getline(table, line);  // column heads
    std::string routes;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string name;
        unsigned destination = 0, gateway = 0, flags = 0, references = 0, use = 0, metric = 0,
                 mask = 0;
        fields >> name >> std::hex >> destination >> gateway >> flags >> std::dec >> references >>
            use >> metric >> std::hex >> mask;
        if (destination == 0 && mask == 0) {
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &gateway, text, sizeof text);
            routes += "default via " + std::string(text) + " dev " + name + " metric " +
                      std::to_string(metric) + "\n";
        }
    }
    return routes;
}

// Every adapter's IPv4 addresses, then the default routes.
std::string NetworkState()
{
    std::vector<adaptercfg::ADAPTER_RECORD> adapters;
    // This text equals none of the expected states, so a failed query cannot pass for an adapter
    // without addresses.
    if (adaptercfg::QueryAdapters(adapters) != 0)
        return "the query failed\n";
    std::string state;
    for (const adaptercfg::ADAPTER_RECORD& adapter : adapters) {
        for (const adaptercfg::ADDRESS_RECORD& address : adapter.addresses)
            state += adapter.name + " " + address.ip + "/" + address.mask + "\n";
    }
    return state + DefaultRoutes();
}

// The arguments of one SetIP call. Refused cases may pass null for an argument, and their state is
// null and not read.
struct SetIPCase {
    const char* adapter;
    const char* address;
    const char* mask;
    const char* gateway;
    const char* state;  // NetworkState() afterwards, for the cases that succeed
};

std::string Described(const SetIPCase& entry)
{
    // Building a std::string from a null pointer is undefined, so null arguments are spelled out.
    const auto text = [](const char* value) { return value ? value : "null"; };
    return std::string(text(entry.adapter)) + " " + text(entry.address) + " " +
           text(entry.mask) + " " + text(entry.gateway);
}

// From TwoAddressesAndGateway(). The adapter keeps only the new address and
// the new default route; no program is started on the way.
const SetIPCase kChanges[] = {
    {"qv0", "10.88.0.5", "255.255.255.0", "10.88.0.1",
     "qv0 10.88.0.5/255.255.255.0\ndefault via 10.88.0.1 dev qv0 metric 1\n"},
    // the old primary's removal takes its subnet's secondaries along
    {"qv0", "10.77.0.5", "255.255.255.0", "10.77.0.1",
     "qv0 10.77.0.5/255.255.255.0\ndefault via 10.77.0.1 dev qv0 metric 1\n"},
    {"qv0", "10.77.0.3", "255.255.255.0", "10.77.0.9",
     "qv0 10.77.0.3/255.255.255.0\ndefault via 10.77.0.9 dev qv0 metric 1\n"},
    {"qv0", "10.77.0.2", "255.255.0.0", "10.77.200.1",
     "qv0 10.77.0.2/255.255.0.0\ndefault via 10.77.200.1 dev qv0 metric 1\n"},
    {"qv0", "10.88.0.4", "255.255.255.254", "10.88.0.5",
     "qv0 10.88.0.4/255.255.255.254\ndefault via 10.88.0.5 dev qv0 metric 1\n"},
};

TEST_F(SetIPTest, ReplacesTheAddressesAndTheDefaultRouteWithoutStartingPrograms)
{
    for (const SetIPCase& entry : kChanges) {
        const NamespaceOutcome outcome = Run(TwoAddressesAndGateway(), [&] {
            // A seccomp filter cannot be lifted again, so it is installed inside the run of this
            // one case.
            RefuseProgramStarts();
            const int result = SetIP(entry.adapter, entry.address, entry.mask, entry.gateway);
            return std::to_string(result) + "\n" + NetworkState();
        });
        EXPECT_EQ(outcome.payload, std::string("0\n") + entry.state) << Described(entry);
    }
}

TEST_F(SetIPTest, TheListingShowsTheNewAddressAndGateway)
{
    const NamespaceOutcome outcome = Run(TwoAddressesAndGateway(), [] {
        const int result = SetIP("qv0", "10.88.0.5", "255.255.255.0", "10.88.0.1");
        CheckNetCard(true);
        return std::to_string(result);
    });
    EXPECT_EQ(outcome.payload, "0");
    EXPECT_EQ(outcome.standardOutput,
              "\nname:qv0\ndesc:veth\nmac:02-00-00-00-00-01\ncardtype:ETHERNET\n"
              "-----\nIP:10.88.0.5\nSUBMASK:255.255.255.0\nGATEWAY:10.88.0.1\n-----\n\n");
}

// Malformed texts, and settings that are no sound host address with a
// gateway in its prefix.
const SetIPCase kRefused[] = {
    {nullptr, "10.0.0.5", "255.255.255.0", "10.0.0.1", nullptr},
    {"qv0", nullptr, "255.255.255.0", "10.0.0.1", nullptr},
    {"qv0", "10.0.0.5", nullptr, "10.0.0.1", nullptr},
    {"qv0", "10.0.0.5", "255.255.255.0", nullptr, nullptr},
    {"qv0", "10.0.0", "255.255.255.0", "10.0.0.1", nullptr},
    {"qv0", "10.0.0.256", "255.255.255.0", "10.0.0.1", nullptr},
    {"qv0", "10.0.0.5 ", "255.255.255.0", "10.0.0.1", nullptr},
    {"qv0", "10.0.0.5;reboot", "255.255.255.0", "10.0.0.1", nullptr},
    {"qv0", "a.b.c.d", "255.255.255.0", "10.0.0.1", nullptr},
    {"qv0", "", "255.255.255.0", "10.0.0.1", nullptr},
    {"qv0", "10.0.0.5", "255.0.255.0", "10.0.0.1", nullptr},
    {"qv0", "10.0.0.5", "24", "10.0.0.1", nullptr},
    {"qv0", "10.0.0.5", "255.255.255.0", "10.0.0.x", nullptr},
    {"qv0", "10.0.0.5", "255.255.255.0", "10.0.0.1 metric 9", nullptr},
    {"q\"v0", "10.0.0.5", "255.255.255.0", "10.0.0.1", nullptr},
    {"", "10.0.0.5", "255.255.255.0", "10.0.0.1", nullptr},
    {"adapternameis16c", "10.0.0.5", "255.255.255.0", "10.0.0.1", nullptr},
    {"qvnone", "10.88.0.5", "255.255.255.0", "10.88.0.1", nullptr},
    {"lo", "10.88.0.5", "255.255.255.0", "10.88.0.1", nullptr},        // no adapter of the list
    {"qv0", "10.88.0.5", "255.255.255.0", "10.99.0.1", nullptr},     // gateway outside
    {"qv0", "10.88.0.5", "255.255.255.0", "10.88.0.5", nullptr},     // gateway = address
    {"qv0", "10.88.0.5", "255.255.255.0", "10.88.0.255", nullptr},   // gateway = broadcast
    {"qv0", "10.88.0.5", "255.255.255.0", "10.88.0.0", nullptr},     // gateway = network
    {"qv0", "10.88.0.5", "255.255.255.255", "10.88.0.1", nullptr},   // no room for a gateway
    {"qv0", "10.88.0.0", "255.255.255.0", "10.88.0.1", nullptr},     // network address
    {"qv0", "10.88.0.255", "255.255.255.0", "10.88.0.1", nullptr},   // broadcast address
    {"qv0", "224.0.0.5", "255.255.255.0", "224.0.0.1", nullptr},     // multicast
    {"qv0", "240.0.0.5", "255.255.255.0", "240.0.0.1", nullptr},     // reserved
    {"qv0", "255.255.255.254", "255.255.255.252", "255.255.255.253", nullptr},
    {"qv0", "0.0.0.5", "255.255.255.0", "0.0.0.1", nullptr},         // "this network"
    {"qv0", "127.0.0.5", "255.0.0.0", "127.0.0.1", nullptr},         // loopback
};

// The refused cases share one run, since none may alter the state that the next one starts from. A
// result other than -1 adds a line to the payload; with none added, the payload is just the final
// NetworkState(), which must still be the setup's.
TEST_F(SetIPTest, RefusedSettingsGiveMinusOneAndChangeNothing)
{
    std::vector<IpArguments> setup = TwoAddressesAndGateway();
    // With the loopback link up, the "lo" case cannot be refused merely because a down link takes
    // no route.
    setup.push_back({"link", "set", "lo", "up"});
    const NamespaceOutcome outcome = Run(setup, [] {
        std::string results;
        for (const SetIPCase& entry : kRefused) {
            const int result = SetIP(entry.adapter, entry.address, entry.mask, entry.gateway);
            if (result != -1)
                results += std::to_string(result) + " from " + Described(entry) + "\n";
        }
        return results + NetworkState();
    });
    EXPECT_EQ(outcome.payload, kTwoAddressState);
}

TEST_F(SetIPTest, AFailedStepUndoesTheEarlierOnes)
{
    // A down link takes the new address but refuses a route through it.
    std::vector<IpArguments> setup = TwoAddressesAndGateway();
    // Taking the link down also removes its default route, which is why neither expected state has
    // a default line.
    setup.push_back({"link", "set", "qv0", "down"});
    const NamespaceOutcome outcome = Run(setup, [] {
        const std::string before = NetworkState();
        const int result = SetIP("qv0", "10.88.0.5", "255.255.255.0", "10.88.0.1");
        return std::to_string(result) + "\n" + before + "after:\n" + NetworkState();
    });
    EXPECT_EQ(outcome.payload,
              "-1\nqv0 10.77.0.2/255.255.255.0\nqv0 10.77.0.3/255.255.255.0\n"
              "after:\nqv0 10.77.0.2/255.255.255.0\nqv0 10.77.0.3/255.255.255.0\n");
}

// Each allocation that one SetIP makes fails in turn, each in a run of its own.
TEST_F(SetIPTest, AnAllocationFailureAtAnyStepLeavesTheAdapterAsItWas)
{
    const SetIPCase& change = kChanges[0];
    const auto setIP = [&] { return SetIP(change.adapter, change.address, change.mask, change.gateway); };
    const NamespaceOutcome counted = Run(TwoAddressesAndGateway(), [&] {
        const long before = AllocationCount();
        setIP();
        return std::to_string(AllocationCount() - before);
    });
    // The leading zero turns an empty payload into 0, which the assertion then reports, where
    // std::stol would throw. It does not alter a number: "037" is read in base 10 as 37.
    const long allocations = std::stol("0" + counted.payload);
    ASSERT_GT(allocations, 0);
    for (long failing = 1; failing <= allocations; ++failing) {
        const NamespaceOutcome outcome = Run(TwoAddressesAndGateway(), [&] {
            FailAllocation(failing);
            const int result = setIP();
            // Read right after the call; the failure is then disarmed before the strings and
            // NetworkState() below make allocations of their own.
            const bool failed = AllocationFailed();
            FailAllocation(0);
            // A failure that was hit must give -1 and the old state. If this run made fewer
            // allocations than the counted one, the failure is not hit and an ordinary success is
            // expected; nothing in between is accepted.
            const std::string expected =
                failed ? std::string("-1\n") + kTwoAddressState : std::string("0\n") + change.state;
            const std::string state = std::to_string(result) + "\n" + NetworkState();
            return state == expected ? "as expected" : state + "expected:\n" + expected;
        });
        EXPECT_EQ(outcome.payload, "as expected") << "allocation " << failing << " of " << allocations;
    }
}

TEST_F(SetIPTest, WithoutTheRightToChangeAddressesItReportsTheRefusalAndChangesNothing)
{
    const NamespaceOutcome outcome = Run(TwoAddressesAndGateway(), [] {
        DropTheRightToChangeAddresses();
        const int result = SetIP("qv0", "10.88.0.5", "255.255.255.0", "10.88.0.1");
        CheckNetCard(true);
        return std::to_string(result) + "\n" + NetworkState();
    });
    // SetIP returns 0 here although nothing changed: the denial shows in its message, printed
    // ahead of the listing, and not in the result. Malformed settings, by contrast, give -1.
    EXPECT_EQ(outcome.payload, std::string("0\n") + kTwoAddressState);
    EXPECT_EQ(outcome.standardOutput,
              std::string(kDeniedMessage) +
                  "\nname:qv0\ndesc:veth\nmac:02-00-00-00-00-01\ncardtype:ETHERNET\n"
                  "-----\nIP:10.77.0.2\nSUBMASK:255.255.255.0\nGATEWAY:10.77.0.1\n-----\n"
                  "-----\nIP:10.77.0.3\nSUBMASK:255.255.255.0\nGATEWAY:10.77.0.1\n-----\n\n");
}

}  // namespace
