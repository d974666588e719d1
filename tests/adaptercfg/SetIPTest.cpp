#include "NamespaceTest.h"

#include "adaptercfg/AdapterCfg.h"
#include "adaptercfg/StaticAddress.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

using SetIPTest = NamespaceTest;

const char* const kDeniedMessage = "elevation of administrator rights is denied!\n";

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

TEST_F(SetIPTest, ReplacesTheAddressesAndTheGateway)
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

TEST_F(SetIPTest, AFailedChangeGivesMinusOne)
{
    const NamespaceOutcome outcome = Run({}, [] {
        return std::to_string(SetIP("qvnone", "10.88.0.5", "255.255.255.0", "10.88.0.1"));
    });
    EXPECT_EQ(outcome.payload, "-1");
}

TEST_F(SetIPTest, WithoutTheRightToChangeAddressesItReportsTheRefusalAndChangesNothing)
{
    const NamespaceOutcome outcome = Run(TwoAddressesAndGateway(), [] {
        DropTheRightToChangeAddresses();
        const int result = SetIP("qv0", "10.88.0.5", "255.255.255.0", "10.88.0.1");
        CheckNetCard(true);
        return std::to_string(result);
    });
    EXPECT_EQ(outcome.payload, "0");
    EXPECT_EQ(outcome.standardOutput,
              std::string(kDeniedMessage) +
                  "\nname:qv0\ndesc:veth\nmac:02-00-00-00-00-01\ncardtype:ETHERNET\n"
                  "-----\nIP:10.77.0.2\nSUBMASK:255.255.255.0\nGATEWAY:10.77.0.1\n-----\n"
                  "-----\nIP:10.77.0.3\nSUBMASK:255.255.255.0\nGATEWAY:10.77.0.1\n-----\n\n");
}

// Puts a stand-in "ip" first in PATH that records each call's arguments, one
// line per call, and restores PATH afterwards.
class FakeIpTool {
public:
    FakeIpTool()
    {
        char pattern[] = "/tmp/qv-fake-ip-XXXXXX";
        folder_ = mkdtemp(pattern);
        std::ofstream(folder_ / "ip") << "#!/bin/sh\nprintf '%s|' \"$@\" >> \"$0.log\"\necho >> \"$0.log\"\n";
        chmod((folder_ / "ip").c_str(), 0700);
        oldPath_ = std::getenv("PATH");
        setenv("PATH", (folder_.string() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeIpTool()
    {
        setenv("PATH", oldPath_.c_str(), 1);
        std::filesystem::remove_all(folder_);
    }
    FakeIpTool(const FakeIpTool&) = delete;
    FakeIpTool& operator=(const FakeIpTool&) = delete;

    std::string Calls() const
    {
        std::ifstream log(folder_ / "ip.log");
        return {std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path folder_;
    std::string oldPath_;
};

struct SetIPCase {
    const char* adapter;
    const char* address;
    const char* mask;
    const char* gateway;
};

const SetIPCase kMalformed[] = {
    {nullptr, "10.0.0.5", "255.255.255.0", "10.0.0.1"},
    {"qv0", nullptr, "255.255.255.0", "10.0.0.1"},
    {"qv0", "10.0.0.5", nullptr, "10.0.0.1"},
    {"qv0", "10.0.0.5", "255.255.255.0", nullptr},
    {"qv0", "10.0.0", "255.255.255.0", "10.0.0.1"},
    {"qv0", "10.0.0.256", "255.255.255.0", "10.0.0.1"},
    {"qv0", "10.0.0.5 ", "255.255.255.0", "10.0.0.1"},
    {"qv0", "10.0.0.5;reboot", "255.255.255.0", "10.0.0.1"},
    {"qv0", "a.b.c.d", "255.255.255.0", "10.0.0.1"},
    {"qv0", "", "255.255.255.0", "10.0.0.1"},
    {"qv0", "10.0.0.5", "255.0.255.0", "10.0.0.1"},
    {"qv0", "10.0.0.5", "24", "10.0.0.1"},
    {"qv0", "10.0.0.5", "255.255.255.0", "10.0.0.x"},
    {"qv0", "10.0.0.5", "255.255.255.0", "10.0.0.1 metric 9"},
    {"q\"v0", "10.0.0.5", "255.255.255.0", "10.0.0.1"},
    {"", "10.0.0.5", "255.255.255.0", "10.0.0.1"},
    {"adapternameis16c", "10.0.0.5", "255.255.255.0", "10.0.0.1"},
};

TEST(SetIPArguments, MalformedArgumentsGiveMinusOneWithoutStartingAnything)
{
    FakeIpTool ip;
    for (const SetIPCase& entry : kMalformed) {
        EXPECT_EQ(SetIP(entry.adapter, entry.address, entry.mask, entry.gateway), -1)
            << (entry.adapter ? entry.adapter : "null") << " "
            << (entry.address ? entry.address : "null") << " "
            << (entry.mask ? entry.mask : "null") << " "
            << (entry.gateway ? entry.gateway : "null");
    }
    EXPECT_EQ(ip.Calls(), "");
}

TEST(SetIPArguments, WellFormedArgumentsRunIpWithArgumentLists)
{
    if (!adaptercfg::MayChangeAddresses())
        GTEST_SKIP() << "this process may not change addresses, so SetIP starts nothing";
    FakeIpTool ip;
    EXPECT_EQ(SetIP("qv0", "10.0.0.5", "255.255.0.0", "10.0.0.1"), 0);
    EXPECT_EQ(ip.Calls(),
              "-4|address|flush|dev|qv0|\n"
              "address|add|10.0.0.5/16|brd|+|dev|qv0|\n"
              "route|replace|default|via|10.0.0.1|dev|qv0|metric|1|\n");
}

}  // namespace
