/*
 * Pins the keys under which language files store their texts. The numbers are joined as plain
 * decimals without separators or padding, so changing how a key is built would lose existing
 * translations.
 */
#include "common/LangKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(LangKeysTest, KeysAreNumbersWrittenOneAfterAnother) {
    const int popupPath[] = {1, 0, 12};
    struct Case {
        QString key;
        const char* expected;
    };
    const Case cases[] = {
        {LangKeys::Title(), "0000000000"},
        {LangKeys::Text(277), "100000277"},
        {LangKeys::Text(5), "1000005"},
        {LangKeys::Control(174, 1080), "1011741080"},
        {LangKeys::Control(174, 0), "1011740"},
        {LangKeys::MenuCommand(128, 32773), "10212832773"},
        {LangKeys::Popup(128, popupPath, 0), "1021281"},
        {LangKeys::Popup(128, popupPath, 1), "10212810"},
        {LangKeys::Popup(128, popupPath, 2), "1021281012"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, QLatin1String(c.expected));
}

TEST(LangKeysTest, KeysAreCutToTheKeyBuffer) {
    // Twenty levels of four digits after "102128" would make 86 characters; the key stops at 51.
    int deep[20];
    std::fill(std::begin(deep), std::end(deep), 9999);
    EXPECT_EQ(LangKeys::Popup(128, deep, 19).size(), 51);
}

} // namespace
