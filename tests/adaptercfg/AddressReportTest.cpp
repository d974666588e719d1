/*
 * Feeds made-up interface reports to WithPlainAdapterNames and compares the whole returned text
 * with the expected one. The table pairs each input with its output, and a lookup over a fixed map
 * of indexes and names stands in for the system's adapters, so no network interface is needed. The
 * cases that expect their input back matter as much as the ones that change: they pin down what
 * must not be rewritten.
 */
#include "adaptercfg/AddressReport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct HeadingCase {
    const char* what;
    const char* report;
    const char* plain;
};

// Adapters by index: 2 eth0, 3 qv0, 4 v@x (names may hold "@"), 5 qvbr0.
const std::map<unsigned, std::string> kNames = {{2, "eth0"}, {3, "qv0"}, {4, "v@x"}, {5, "qvbr0"}};

const HeadingCase kCases[] = {
    {"peer in another namespace", "3: qv0@if2: <BROADCAST> mtu 1500\n",
     "3: qv0: <BROADCAST> mtu 1500\n"},
    {"link by name, a name with @", "4: v@x@eth0: <UP>\n", "4: v@x: <UP>\n"},
    {"link to none", "3: qv0@NONE: <>", "3: qv0: <>"},
    {"a plain name stays", "4: v@x: <UP>\n", "4: v@x: <UP>\n"},
    {"an unknown index stays", "7: ghost@if2: <UP>\n", "7: ghost@if2: <UP>\n"},
    {"another adapter's name stays", "5: qv0@if2: <UP>\n", "5: qv0@if2: <UP>\n"},
    {"only heading lines change",
     "3: qv0@if2: <UP>\n    link/ether 02:00:00:00:00:01 brd ff:ff:ff:ff:ff:ff link-netnsid 0\n"
     "    inet 10.77.0.2/24 scope global qv0@if2\ndefault via 10.77.0.1 dev qv0\n",
     "3: qv0: <UP>\n    link/ether 02:00:00:00:00:01 brd ff:ff:ff:ff:ff:ff link-netnsid 0\n"
     "    inet 10.77.0.2/24 scope global qv0@if2\ndefault via 10.77.0.1 dev qv0\n"},
    {"every block", "2: eth0: <UP>\n3: qv0@if9: <UP>\n5: qvbr0@qv0: <UP>\n",
     "2: eth0: <UP>\n3: qv0: <UP>\n5: qvbr0: <UP>\n"},
    {"no colon after the name", "3: qv0@if2 <UP>\n", "3: qv0@if2 <UP>\n"},
    {"no digits in front", ": qv0@if2: <UP>\n", ": qv0@if2: <UP>\n"},
    {"empty", "", ""},
};

TEST(AddressReport, HeadingLinesShowPlainAdapterNames)
{
    // An index missing from the map gives an empty name; this is how index 7 reaches the case
    // whose heading must stay as it is.
    const auto nameOfIndex = [](unsigned index) {
        const auto name = kNames.find(index);
        return name == kNames.end() ? std::string() : name->second;
    };
    for (const HeadingCase& entry : kCases)
        EXPECT_EQ(adaptercfg::WithPlainAdapterNames(entry.report, nameOfIndex), entry.plain)
            << entry.what;
}

}  // namespace
