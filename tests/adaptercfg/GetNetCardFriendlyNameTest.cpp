/*
 * Checks which adapter GetNetCardFriendlyName picks for a description and when it gives an error
 * instead. The table is walked twice: the namespace child makes the calls and returns one line per
 * case, then the parent compares those lines in the same order and can name the case that differs.
 */
#include "NamespaceTest.h"
#include "SyscallRefusal.h"

#include "adaptercfg/AdapterCfg.h"

#include <sstream>

namespace {

using GetNetCardFriendlyNameTest = NamespaceTest;

struct FriendlyNameCase {
    const char* description;
    const char* address;
    int result;
    const char* out;  // "untouched" when nothing is copied
};

// qv0 (veth, 10.77.0.2) comes first, qvbr0 (bridge, 10.78.0.2) second.
const FriendlyNameCase kCases[] = {
    {"veth", nullptr, 0, "qv0"},
    {"ve", nullptr, 0, "qv0"},
    {"bridge", nullptr, 0, "qvbr0"},
    {"", nullptr, 0, "qv0"},
    {"veth", "10.77.0.2", -105, "untouched"},
    {"bridge", "10.78.0.2", -105, "untouched"},
    {"veth", "10.78.0.2", 0, "qv0"},
    {"veth", "10.77.0", 0, "qv0"},
    {"veth0", nullptr, -1, "untouched"},
    {"wifi", "10.77.0.2", -1, "untouched"},
};

TEST_F(GetNetCardFriendlyNameTest, FindsTheFirstAdapterByDescriptionUnlessItHasTheAddress)
{
    const NamespaceOutcome outcome =
        Run({{"address", "add", "10.77.0.2/24", "dev", "qv0"},
             {"link", "add", "qvbr0", "type", "bridge"},
             {"address", "add", "10.78.0.2/24", "dev", "qvbr0"}},
            [] {
                std::string results;
                for (const FriendlyNameCase& entry : kCases) {
                    char out[64] = "untouched";
                    const int result = GetNetCardFriendlyName(entry.description, out, entry.address);
                    results += std::to_string(result) + " " + out + "\n";
                }
                return results;
            });
    std::istringstream results(outcome.payload);
    for (const FriendlyNameCase& entry : kCases) {
        // Stays empty when the child returned fewer lines than there are cases, so the missing
        // ones fail.
        std::string line;
        std::getline(results, line);
        EXPECT_EQ(line, std::to_string(entry.result) + " " + entry.out)
            << "description \"" << entry.description << "\", address "
            << (entry.address ? entry.address : "null");
    }
}

TEST_F(GetNetCardFriendlyNameTest, AFailedQueryGivesMinusThree)
{
    const NamespaceOutcome outcome = Run({}, [] {
        RefuseRoutingSockets();
        char out[64] = "untouched";
        const int result = GetNetCardFriendlyName("veth", out, nullptr);
        return std::to_string(result) + " " + out;
    });
    EXPECT_EQ(outcome.payload, "-3 untouched");
}

TEST(GetNetCardFriendlyNameArguments, MissingDescriptionOrOutGivesMinusOne)
{
    char out[64] = "untouched";
    EXPECT_EQ(GetNetCardFriendlyName(nullptr, out, nullptr), -1);
    EXPECT_EQ(GetNetCardFriendlyName("veth", nullptr, nullptr), -1);
    EXPECT_STREQ(out, "untouched");
}

}  // namespace
