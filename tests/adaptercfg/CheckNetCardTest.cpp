#include "NamespaceTest.h"
#include "SyscallRefusal.h"

#include "adaptercfg/AdapterCfg.h"

namespace {

using CheckNetCardTest = NamespaceTest;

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

}  // namespace
