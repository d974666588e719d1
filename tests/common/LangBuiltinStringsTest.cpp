/*
 * Checks the built-in table of numbered texts and the English language file that translates it.
 * The parser is tried on a small table first, then chosen entries of the real one are compared
 * word for word. The last test goes through the whole table and looks up each id in the file under
 * its LangKeys key, so a text added to the table without a translation fails here.
 */
#include "common/IniFile.h"
#include "common/LangBuiltinStrings.h"
#include "common/LangFormat.h"
#include "common/LangKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(LangBuiltinStringsTest, ParsesNumberedQuotedTextsWithEscapes) {
    const QByteArray table = "# comment\n"
                             "\n"
                             "101 \"关于 \"\r\n"
                             "680 \"失败\\n行号:%d\"\n"
                             "7 \"a \\\"quoted\\\" \\\\ path\\t\"\n"
                             "notanumber \"x\"\n"
                             "8 unquoted\n"
                             "9 \"\"\n";
    // Comments, blank lines, a line without a number and an unquoted text are skipped without
    // ending the parse. Id 9 stays, with an empty text, and the space before the closing quote of
    // 101 is kept.
    const auto parsed = CLangBuiltinStrings::Parse(table);
    const std::map<unsigned, QString> expected = {
        {101, QStringLiteral("关于 ")},
        {680, QStringLiteral("失败\n行号:%d")},
        {7, QStringLiteral("a \"quoted\" \\ path\t")},
        {9, QString()},
    };
    EXPECT_EQ(parsed, expected);
}

TEST(LangBuiltinStringsTest, TheTableHoldsTheTextsAsTheProgramQuotesThem) {
    struct Case {
        unsigned id;
        QString text;
    };
    const Case cases[] = {
        {101, QStringLiteral("关于 ")},
        {241, QStringLiteral("%s %s ")},
        {277, QStringLiteral("登录系统")},
        {319, QStringLiteral("没有权限")},
        {513, QStringLiteral("系统时间在1970年~2038年之外,不允许启动程序")},
        {888, QStringLiteral("主屏已开启对讲!")},
        {891, QStringLiteral("主屏已开启音频!")},
        {173, QStringLiteral("当前%d/%d 共%d条记录")},
        {680, QStringLiteral("状态:轮巡配置文件升级失败,没有指定的通道\n出错行号:%d,错误号:%d")},
        {1017, QStringLiteral("Alarm muted")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLangBuiltinStrings::Text(c.id), c.text) << c.id;
    // An absent id also reads as an empty text, so only Contains tells it from an entry that is
    // empty.
    EXPECT_FALSE(CLangBuiltinStrings::Contains(1));
    EXPECT_TRUE(CLangBuiltinStrings::Text(1).isEmpty());
    EXPECT_GT(CLangBuiltinStrings::All().size(), 550u);
}

// The English language file that the build places in the program folder.
QString EnglishFile() {
    // Built from the folder of the test executable, so the working directory does not matter.
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("../bin/lang_OstrelClient/English.ini"));
}

TEST(LangBuiltinStringsTest, TheEnglishFileTranslatesEveryTextWithTheSameConversions) {
    // A missing file reads as defaults instead of failing, so its presence is checked before
    // anything else.
    ASSERT_TRUE(QFileInfo::exists(EnglishFile())) << EnglishFile().toStdString();
    const CIniFile english(EnglishFile());
    EXPECT_EQ(english.GetString(QStringLiteral("LANGINFO"), QStringLiteral("LanguageName")), QStringLiteral("english"));
    EXPECT_FALSE(english.GetString(QStringLiteral("LANGINFO"), QStringLiteral("LanguageShowName")).isEmpty());
    EXPECT_FALSE(english.GetString(QLatin1String(LangKeys::kSection), LangKeys::Title()).isEmpty());

    const auto entries = english.Entries(QLatin1String(LangKeys::kSection));
    std::map<QString, QString> values(entries.begin(), entries.end());
    for (const auto& [id, chinese] : CLangBuiltinStrings::All()) {
        const auto found = values.find(LangKeys::Text(static_cast<int>(id)));
        // The iterator is dereferenced below, so the first missing id ends the test.
        ASSERT_NE(found, values.end()) << id;
        EXPECT_FALSE(found->second.isEmpty()) << id;
        // Arguments are matched to conversions by position. Text 173 takes three %d, so its
        // translation needs three as well, or values would be lost or misread.
        EXPECT_TRUE(LangFormat::SameConversions(found->second, chinese)) << id;
    }
    // Trailing blanks survive through quotes.
    EXPECT_EQ(values[LangKeys::Text(101)], QStringLiteral("About "));
}

} // namespace
