#include "app/services/ServiceLogin.h"

#include <gtest/gtest.h>

namespace {

using ServiceLogin::Pair;
using ServiceLogin::RelayPairs;

// The first pair that matches in name and password, case included, gives
// the level; an empty configured name never matches a client's name.
TEST(ServiceLogin, RelayLevels) {
    const RelayPairs configured{{"613027", "613027"}, {"508197", "508197"}, {"730946", "730946"}};
    const RelayPairs seniorOnly{{"", ""}, {"Senior", "pw"}, {"", ""}};
    const struct {
        const RelayPairs* pairs;
        const char* user;
        const char* password;
        int level;
    } cases[] = {
        {&configured, "613027", "613027", 1},
        {&configured, "613027", "508197", 0},
        {&configured, "508197", "508197", 2},
        {&configured, "730946", "730946", 3},
        {&configured, "", "", 0},
        {&seniorOnly, "Senior", "pw", 2},
        {&seniorOnly, "senior", "pw", 0},
        {&seniorOnly, "anyone", "", 0},
        {&seniorOnly, "", "", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServiceLogin::RelayLevel(*c.pairs, QString::fromUtf8(c.user), QString::fromUtf8(c.password)),
                  c.level)
            << c.user << "/" << c.password;
}

// The file service takes its one pair exactly; an empty user accepts nobody.
TEST(ServiceLogin, FileServicePair) {
    const struct {
        Pair configured;
        const char* user;
        const char* password;
        bool accepted;
    } cases[] = {
        {{"613027", "613027"}, "613027", "613027", true},
        {{"Files", "pw"}, "files", "pw", false},
        {{"Files", "pw"}, "Files", "PW", false},
        {{"", ""}, "", "", false},
        {{"", ""}, "anyone", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServiceLogin::FileServiceAccepts(c.configured, QString::fromUtf8(c.user),
                                                   QString::fromUtf8(c.password)),
                  c.accepted)
            << c.user << "/" << c.password;
}

// A connect names the client and the user; a disconnect only the client.
TEST(ServiceLogin, RelayLogTexts) {
    EXPECT_EQ(ServiceLogin::RelayLogText(QStringLiteral("10.0.0.9"), true, QStringLiteral("guard")),
              QStringLiteral("10.0.0.9 建立连接 用户名:guard"));
    EXPECT_EQ(ServiceLogin::RelayLogText(QStringLiteral("10.0.0.9"), false, QStringLiteral("guard")),
              QStringLiteral("10.0.0.9 断开连接"));
    EXPECT_EQ(ServiceLogin::FileServiceLogText(QStringLiteral("10.0.0.9"), false),
              QStringLiteral("10.0.0.9 用户名密码错误!"));
}

} // namespace
