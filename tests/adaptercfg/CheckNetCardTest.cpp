/*
 * Runs CheckNetCard in a child process inside a fresh network namespace and compares its result,
 * its printed text and its er.log with exact strings. The code under test runs in the lambda given
 * to Run, while the expectations run in the parent on the outcome sent back. Conditions such as
 * refused sockets or a covered /sys/class/net are made inside the lambda, so that they touch the
 * child alone.
 */
#include "NamespaceTest.h"
#include "SyscallRefusal.h"

#include "adaptercfg/AdapterCfg.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

using CheckNetCardTest = NamespaceTest;

// The one default route of the setup shows up as the gateway of both address blocks.
const char* const kTwoAddressListing =
    "\nname:qv0\ndesc:veth\nmac:02-00-00-00-00-01\ncardtype:ETHERNET\n"
    "-----\nIP:10.77.0.2\nSUBMASK:255.255.255.0\nGATEWAY:10.77.0.1\n-----\n"
    "-----\nIP:10.77.0.3\nSUBMASK:255.255.255.0\nGATEWAY:10.77.0.1\n-----\n"
    "\n";

TEST_F(CheckNetCardTest, PrintsOneNameBlockAndAnAddressBlockPerAddressWithTheGateway)
{
    const NamespaceOutcome outcome =
        Run(TwoAddressesAndGateway(), [] { return std::to_string(CheckNetCard(true)); });
    EXPECT_EQ(outcome.payload, "0");
    EXPECT_EQ(outcome.standardOutput, kTwoAddressListing);
    EXPECT_EQ(outcome.erLog, "er get:0ld\n");
}

TEST_F(CheckNetCardTest, QuietCallsPrintNothingButEachAppendsItsLogLine)
{
    const NamespaceOutcome outcome = Run(TwoAddressesAndGateway(), [] {
        const int first = CheckNetCard(false);
        return std::to_string(first) + " " + std::to_string(CheckNetCard(false));
    });
    EXPECT_EQ(outcome.payload, "0 0");
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_EQ(outcome.erLog, "er get:0ld\ner get:0ld\n");
}

TEST_F(CheckNetCardTest, AFailedQueryIsLoggedTwiceAndReportedOnStandardOutput)
{
    const NamespaceOutcome outcome = Run(TwoAddressesAndGateway(), [] {
        // The refusal comes after the setup has run, because the ip tool needs routing sockets
        // too.
        RefuseRoutingSockets();
        return std::to_string(CheckNetCard(true));
    });
    EXPECT_EQ(outcome.payload, "-1");
    EXPECT_EQ(outcome.standardOutput, "error getadapter:13ld\n");
    EXPECT_EQ(outcome.erLog, "er get:13ld\ner:13ld\n");
}

TEST_F(CheckNetCardTest, ListsAdaptersInInterfaceOrderWithOrWithoutAddressesAndGateway)
{
    const NamespaceOutcome outcome = Run(
        {{"link", "add", "qvbr0", "address", "02:00:00:00:00:02", "type", "bridge"},
         {"address", "add", "10.78.1.2/16", "dev", "qvbr0"}},
        [] { return std::to_string(CheckNetCard(true)); });
    EXPECT_EQ(outcome.payload, "0");
    EXPECT_EQ(outcome.standardOutput,
              "\nname:qv0\ndesc:veth\nmac:02-00-00-00-00-01\ncardtype:ETHERNET\n\n"
              "\nname:qvbr0\ndesc:bridge\nmac:02-00-00-00-00-02\ncardtype:ETHERNET\n"
              "-----\nIP:10.78.1.2\nSUBMASK:255.255.0.0\nGATEWAY:0.0.0.0\n-----\n\n");
}

// Lays a folder of made-up interface attributes over /sys/class/net, seen by
// this process alone: qv0 gets the given entry ("" for none). Wireless
// drivers show a "wireless" folder or a "phy80211" link to their phy.
void ShowQv0AttributeEntry(const std::string& entry)
{
    // The relative name is resolved against the child's current folder, which is its temporary
    // one, so the made-up tree is removed together with that folder.
    const std::filesystem::path attributes = std::filesystem::absolute("class-net");
    std::filesystem::create_directories(attributes / "qv0");
    std::filesystem::create_directories(attributes / "phy0");
    if (entry == "phy80211")
        std::filesystem::create_directory_symlink(attributes / "phy0", attributes / "qv0" / entry);
    else if (!entry.empty())
        std::filesystem::create_directory(attributes / "qv0" / entry);
    // The order matters: a new mount namespace can still share mount events with the one it was
    // copied from, so everything under / is made private before the folder is laid over
    // /sys/class/net.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(attributes.c_str(), "/sys/class/net", nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error(std::string("cannot lay a folder over /sys/class/net: ") +
                                 std::strerror(errno));
}

struct CardTypeCase {
    const char* entry;
    const char* cardType;
};

const CardTypeCase kCardTypes[] = {
    {"phy80211", ""},
    {"wireless", ""},
    {"", "ETHERNET"},
};

TEST_F(CheckNetCardTest, AWirelessAdapterHasAnEmptyCardType)
{
    for (const CardTypeCase& entry : kCardTypes) {
        // Each case gets a child of its own, since the cover over /sys/class/net stays in place
        // for the rest of the process that made it.
        const NamespaceOutcome outcome = Run({}, [&] {
            ShowQv0AttributeEntry(entry.entry);
            return std::to_string(CheckNetCard(true));
        });
        EXPECT_EQ(outcome.payload, "0") << entry.entry;
        EXPECT_EQ(outcome.standardOutput,
                  std::string("\nname:qv0\ndesc:veth\nmac:02-00-00-00-00-01\ncardtype:") +
                      entry.cardType + "\n\n")
            << entry.entry;
    }
}

}  // namespace
