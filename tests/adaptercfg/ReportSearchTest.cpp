/*
 * Runs a table of report texts through SearchConnectionName and checks both its outcome and what
 * it leaves in the caller's string. A row supplies report, match, key and an optional stop text;
 * the last key in front of the match marks where the name begins, and a colon ends it. Rows do not
 * depend on one another, and a failing one is told by its label.
 */
#include "adaptercfg/ReportSearch.h"

#include <gtest/gtest.h>

namespace {

using adaptercfg::SearchOutcome;

const char* const kReport =
    "Host Name . . . : box\n"
    "Ethernet adapter LAN 1:\n"
    "   Description . : Fast NIC\n"
    "Ethernet adapter LAN 2:\n"
    "   Description . : Slow NIC\n";

struct SearchCase {
    const char* what;
    const char* report;
    const char* match;
    const char* key;
    const char* stop;
    SearchOutcome outcome;
    const char* name;  // "untouched" unless found
};

// Without a key in front of the match, the search still skips the key's length from the report's
// start: with the 4-byte key "Slow" it passes "Host" and takes " Name . . . " up to the first
// colon.
const SearchCase kCases[] = {
    {"last key before the match", kReport, "Slow NIC", "adapter ", nullptr, SearchOutcome::Found,
     "LAN 2"},
    {"earlier block", kReport, "Fast NIC", "adapter ", nullptr, SearchOutcome::Found, "LAN 1"},
    {"stop text present", kReport, "Slow NIC", "adapter ", "Host Name", SearchOutcome::Stopped,
     "untouched"},
    {"stop wins over a missing match", kReport, "absent", "adapter ", "box",
     SearchOutcome::Stopped, "untouched"},
    {"stop text absent", kReport, "Slow NIC", "adapter ", "absent", SearchOutcome::Found, "LAN 2"},
    {"no match", kReport, "absent", "adapter ", nullptr, SearchOutcome::NotFound, "untouched"},
    {"match at the very start", kReport, "Host", "adapter ", nullptr, SearchOutcome::NotFound,
     "untouched"},
    {"key only after the match counts from the key's length", kReport, "Fast NIC", "Slow",
     nullptr, SearchOutcome::Found, " Name . . . "},
    {"key at the very start is the same as none", "ab:cd:ef", "ef", "ab", nullptr,
     SearchOutcome::Found, ""},
    {"no colon after the key", "x key tail", "tail", "key", nullptr, SearchOutcome::NotFound,
     "untouched"},
    {"empty report", "", "a", "b", "", SearchOutcome::NotFound, "untouched"},
    {"15 bytes, as long as an interface name", "key 123456789012345: m", "m", "key ", nullptr,
     SearchOutcome::Found, "123456789012345"},
    {"16 bytes are too long", "key 1234567890123456: m", "m", "key ", nullptr,
     SearchOutcome::NotFound, "untouched"},
    {"a line break inside", "key ab\ncd: m", "m", "key ", nullptr, SearchOutcome::NotFound,
     "untouched"},
    {"a carriage return inside", "key ab\r: m", "m", "key ", nullptr, SearchOutcome::NotFound,
     "untouched"},
    {"UTF-8 text", "名称 网卡 甲:\n描述: 千兆\n", "千兆", "网卡 ", nullptr, SearchOutcome::Found,
     "甲"},
};

TEST(ReportSearch, FindsTheConnectionNameInFrontOfTheMatch)
{
    for (const SearchCase& entry : kCases) {
        // Preset for each row, so a Stopped or NotFound result that still wrote to the string
        // would show, and an empty name that was found stays distinct from no name.
        std::string name = "untouched";
        EXPECT_EQ(adaptercfg::SearchConnectionName(entry.report, entry.match, entry.key,
                                                   entry.stop, name),
                  entry.outcome)
            << entry.what;
        EXPECT_EQ(name, entry.name) << entry.what;
    }
}

}  // namespace
