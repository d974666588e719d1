/*
 * Pins the shared helpers for temperatures, code page text, URL hosts, IPv4 addresses and user
 * rights, mostly by walking tables of inputs and expected results. Each failed row prints its
 * input, so one run shows every bad row. The last test differs in that it reads shared state: it
 * fills the global g_CurUser and has to put it back before it ends.
 */
#include "common/CurrentUser.h"
#include "common/GlobalHelpers.h"

#include <gtest/gtest.h>

#include <cwchar>

TEST(GlobalHelpers, TemperatureConversions) {
    struct Case {
        float celsius;
        float fahrenheit;
    };
    // Both directions run on each row: 37.5 * 9 / 5 + 32 = 99.5 and back. At -40 the two scales
    // meet, so a wrong offset or factor shows there. Values such as 98.6 have no exact float,
    // hence the comparison with a tolerance.
    const Case cases[] = {{37.5f, 99.5f}, {37.0f, 98.6f}, {0.0f, 32.0f}, {-40.0f, -40.0f}, {100.0f, 212.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CelsiusToFahrenheit(c.celsius), c.fahrenheit) << c.celsius;
        EXPECT_FLOAT_EQ(FahrenheitToCelsius(c.fahrenheit), c.celsius) << c.fahrenheit;
    }
}

TEST(GlobalHelpers, AnsiToWideDecodesTheCodePage) {
    // Null gives null, while an empty text gives a real buffer holding just the terminator, so a
    // caller can tell the two apart.
    EXPECT_EQ(AnsiToWide(nullptr), nullptr);

    const auto empty = AnsiToWide("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], L'\0');

    // "通道1" in GBK: two double-byte characters and an ASCII digit.
    const auto wide = AnsiToWide("\xCD\xA8\xB5\xC0" "1");
    ASSERT_NE(wide, nullptr);
    EXPECT_STREQ(wide.get(), L"\u901A\u9053" L"1");
}

TEST(GlobalHelpers, GetUrlHost) {
    const std::pair<const char*, const char*> cases[] = {
        {"rtsp://10.0.0.5:554/live", "10.0.0.5"},
        {"rtsp://camera/x", "camera"},
        {"http://host:80/a:b", "host"},
        {"http://host/a:b", "host"},
        {"rtsp://10.0.0.5:554", ""},
        {"rtsp://camera", ""},
        {"camera/x", ""},
        {"", ""},
    };
    for (const auto& [url, host] : cases)
        EXPECT_EQ(GetUrlHost(QString::fromLatin1(url)), QString::fromLatin1(host)) << url;
}

TEST(GlobalHelpers, IsValidIpAddress) {
    struct Case {
        const char* text;
        int mode;
        bool valid;
    };
    const Case cases[] = {
        {"10.0.0.1", kHostAddress, true},
        {"192.168.1.254", kHostAddress, true},
        {"0.1.2.3", kHostAddress, false},
        {"10.0.0.0", kHostAddress, false},
        {"10.0.0.255", kHostAddress, false},
        {"010.0.0.1", kHostAddress, false},
        {"10.0.0", kHostAddress, false},
        {"10.0.0.1.5", kHostAddress, false},
        {" 10.0.0.1", kHostAddress, false},
        {"10.0.0.1 ", kHostAddress, false},
        {"10.0.0.256", kHostAddress, false},
        {"10..0.1", kHostAddress, false},
        {"a.b.c.d", kHostAddress, false},
        {"", kHostAddress, false},
        {"255.255.255.0", kNetmask, true},
        {"255.255.240.0", kNetmask, true},
        {"128.0.0.0", kNetmask, true},
        {"0.0.0.0", kNetmask, true},
        {"255.255.255.254", kNetmask, true},
        {"255.0.255.0", kNetmask, false},
        {"255.255.0.255", kNetmask, false},
        {"255.255.255.255", kNetmask, false},
        {"0.0.0.0", 2, true},
        {"10.0.0.255", 2, true},
        {"255.255.255.255", 2, false},
        {"01.0.0.0", 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidIpAddress(QString::fromLatin1(c.text), c.mode), c.valid) << c.text << " mode " << c.mode;
}

TEST(GlobalHelpers, CheckIpFormat) {
    // Looser than IsValidIpAddress in host mode: leading zeros and a last number of 255 pass here.
    // A first or last number of 0 is still refused.
    const std::pair<const char*, bool> cases[] = {
        {"192.168.1.10", true},
        {"1.2.3.4", true},
        {"010.001.002.003", true},
        {"255.255.255.255", true},
        {"0.1.2.3", false},
        {"1.2.3.0", false},
        {"1.2.3.256", false},
        {"1.2.3", false},
        {"1.2.3.4a", false},
        {"1.2.3.4.5", false},
        {"10..22.33", false},
        {"1.2.3.", false},
        {"1.2.3 .4", false},
        {"", false},
        {"192.168.100.1000", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(CheckIpFormat(QString::fromLatin1(text)), valid) << text;
}

TEST(GlobalHelpers, GetUserRightReadsRightsOneToThirteen) {
    // The rights are global to the process, so the whole struct is copied first. The checks below
    // are EXPECT, not ASSERT, so that a failure still reaches the restore.
    const CURRENT_USER saved = g_CurUser;
    for (int i = 0; i < 14; ++i)
        g_CurUser.rights[i] = 100 + i;

    // Slot 0 holds 100 at this point, so the 0 comes from the range check and not from the array.
    EXPECT_EQ(GetUserRight(0), 0);
    EXPECT_EQ(GetUserRight(1), 101);
    EXPECT_EQ(GetUserRight(13), 113);
    EXPECT_EQ(GetUserRight(14), 0);
    EXPECT_EQ(GetUserRight(-1), 0);

    g_CurUser = saved;
}
