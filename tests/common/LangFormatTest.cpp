/*
 * Checks the printf-like formatter used for translated texts, whose format comes from a file and
 * may not fit the arguments. Conversions reduces a format to its list of argument types,
 * SameConversions compares two such lists, and Format builds the text from typed values. A
 * mismatch must give a defined result rather than read a wrong argument.
 */
#include "common/LangFormat.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(LangFormatTest, ConversionsOfAFormat) {
    struct Case {
        const char* format;
        QStringList tokens;
    };
    // Flags and fixed widths or precisions are dropped, but a star stays because it takes an
    // argument of its own. %i is listed as d, %% gives no token, and an unknown or unfinished
    // conversion gives "?".
    const Case cases[] = {
        {"当前%d/%d 共%d条记录", {"d", "d", "d"}},
        {"下载完成:%d%%", {"d"}},
        {"%-5.2s|%05i|%lu|%I64d|%*d|%.*f", {"s", "d", "lu", "I64d", "*d", ".*f"}},
        {"no conversions 100%%", {}},
        {"%n", {"?"}},
        {"dangling %", {"?"}},
        {"%y", {"?"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LangFormat::Conversions(QString::fromUtf8(c.format)), c.tokens) << c.format;
    EXPECT_TRUE(LangFormat::SameConversions(QStringLiteral("Page %d/%d, %d records"), QStringLiteral("第%d/%d页 %i")));
    EXPECT_FALSE(LangFormat::SameConversions(QStringLiteral("%s"), QStringLiteral("%d")));
    EXPECT_FALSE(LangFormat::SameConversions(QStringLiteral("%d %d"), QStringLiteral("%d")));
}

TEST(LangFormatTest, FormatsLikePrintf) {
    struct Case {
        const char* format;
        std::vector<LangArg> args;
        const char* expected;
    };
    // Length prefixes cut the value as in C: 70000 as %hd is 70000 - 65536 = 4464, and 300 as %hhu
    // is 300 - 256 = 44. In "%*d|%.*f" the stars take 4 and 2, leaving 7 and 1.005 as values;
    // 1.005 is stored slightly below itself and so rounds to 1.00.
    const Case cases[] = {
        {"%d|%5d|%-5d|%05d", {42, 42, 42, -42}, "42|   42|42   |-0042"},
        {"%u %x %X %o", {-1, 255, 255, 8}, "4294967295 ff FF 10"},
        {"%lld %I64d", {int64_t(1) << 40, int64_t(-5)}, "1099511627776 -5"},
        {"%hd %hhu", {70000, 300}, "4464 44"},
        {"%.1f %e %g", {36.25, 1500.0, 0.5}, "36.2 1.500000e+03 0.5"},
        {"%s|%5s|%-5s|%.2s", {QStringLiteral("摄像机"), QStringLiteral("ab"), QStringLiteral("ab"), QStringLiteral("abc")},
         "摄像机|   ab|ab   |ab"},
        {"(%c)", {QChar('C')}, "(C)"},
        {"%*d|%.*f", {4, 7, 2, 1.005}, "   7|1.00"},
        {"%d%%", {100}, "100%"},
        {"%d and %d", {1}, "1 and "},    // a missing value formats as nothing
        {"%s", {17}, ""},                // a number is never taken for a text
        {"%d", {QStringLiteral("x")}, "0"},
        {"a%nb", {1}, "ab"},
        {"%y %", {1}, "%y %"},
        {"%s|%s|%.1s", {"\xd6\xd0\xce\xc4", "\x80", "\xc7\xb0\xc3\xc5"}, "中文|€|前"}, // char texts are code page
        // reals taken as integers: NaN is 0, the rest stops at the 64-bit ends
        {"%lld|%lld|%lld|%d|%I64d", {1e300, -1e300, kNaN, kNaN, -kInfinity},
         "9223372036854775807|-9223372036854775808|0|0|-9223372036854775808"},
        {"%lld|%d", {-9.2233720368547758e18, -2.9}, "-9223372036854775808|-2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LangFormat::Format(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected)) << c.format;
}

TEST(LangFormatTest, HugeWidthsAreBounded) {
    // Width and precision both stop at 1024, so a format cannot demand a huge buffer.
    EXPECT_EQ(LangFormat::Format(QStringLiteral("%999999999d"), {1}).size(), 1024);
    EXPECT_EQ(LangFormat::Format(QStringLiteral("%.999999999s"), {QString(2000, 'a')}).size(), 1024);
}

} // namespace
