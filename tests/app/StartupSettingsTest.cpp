#include "app/startup/LanguageTable.h"
#include "app/startup/StartupSettings.h"
#include "common/ProgramFolder.h"
#include "common/TextCodec.h"
#include "controls/Skin.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QByteArray LangFile(const char* name) {
    return QByteArray("[LANGINFO]\r\nLanguageName=") + name + "\r\nLanguageShowName=" + name + " shown\r\n";
}

class StartupFolder : public ::testing::Test {
protected:
    TempProgramFolder folder;
};

// The year must lie within 1970-2038.
TEST(StartupClock, OnlyYearsFrom1970To2038Start) {
    const struct {
        int year;
        bool plausible;
    } cases[] = {{1969, false}, {1970, true}, {2026, true}, {2038, true}, {2039, false}};
    for (const auto& c : cases)
        EXPECT_EQ(StartupSettings::IsClockPlausible(QDate(c.year, 6, 1)), c.plausible) << c.year;
}

// Files without LanguageName and folders take no entry; names are matched
// without regard to case.
TEST_F(StartupFolder, LanguageTableSkipsNamelessFilesAndMatchesWithoutCase) {
    folder.Write("lang_OstrelClient/a_English.ini", LangFile("english"));
    folder.Write("lang_OstrelClient/b_Nameless.ini", "[LANGINFO]\r\nLanguageShowName=x\r\n");
    folder.Write("lang_OstrelClient/c_Folder.ini/inner.ini", LangFile("folder"));
    folder.Write("lang_OstrelClient/d_Tra.ini", LangFile("chinTra"));
    folder.Write("lang.ini", "[LANGUAGE]\r\nshowLang=ENGLISH\r\n");
    CLanguageTable table;
    table.Enumerate();
    EXPECT_EQ(table.Entries()[0].name, "english");
    EXPECT_EQ(table.Entries()[0].showName, "english shown");
    EXPECT_EQ(table.Entries()[1].name, "chinTra");
    EXPECT_TRUE(table.Entries()[2].name.isEmpty());
    EXPECT_EQ(table.Select(QString()), folder.File("lang_OstrelClient/a_English.ini"));
    EXPECT_EQ(CLanguageTable::LanguageIndex(table.Language()), 1);
    EXPECT_EQ(table.Select(QStringLiteral("CHINTRA")), folder.File("lang_OstrelClient/d_Tra.ini"));
    EXPECT_TRUE(table.Select(QStringLiteral("klingon")).isEmpty());
}

// An empty showLang meets the first unused entry: no language file.
TEST_F(StartupFolder, EmptyLanguageNameSelectsNoFile) {
    folder.Write("lang_OstrelClient/English.ini", LangFile("english"));
    folder.Write("lang.ini", "[LANGUAGE]\r\nshowLang=\r\n");
    CLanguageTable table;
    table.Enumerate();
    EXPECT_TRUE(table.Select(QString()).isEmpty());
}

// Without lang.ini the language is "chinese", index 0.
TEST_F(StartupFolder, MissingLangIniMeansChinese) {
    CLanguageTable table;
    table.Enumerate();
    table.Select(QString());
    EXPECT_EQ(table.Language(), "chinese");
    EXPECT_EQ(CLanguageTable::LanguageIndex(table.Language()), 0);
    EXPECT_EQ(CLanguageTable::LanguageIndex(QStringLiteral("ChinTra")), 2);
    EXPECT_EQ(CLanguageTable::LanguageIndex(QStringLiteral("deutsch")), 1);
}

// A skin named in playparam.ini is used only when its folder exists.
TEST_F(StartupFolder, SkinWithoutFolderFallsBackToDefault) {
    folder.Write("skin/Blue/facepic_pana.ini", "");
    folder.Write("playparam.ini", "[SKIN]\r\nDIRECTORY=Blue\r\n");
    CSkin::SetName(StartupSettings::ReadSkinName());
    EXPECT_EQ(CSkin::Name(), "Blue");
    folder.Write("playparam.ini", "[SKIN]\r\nDIRECTORY=Missing\r\n");
    CSkin::SetName(StartupSettings::ReadSkinName());
    EXPECT_EQ(CSkin::Name(), CSkin::kDefaultName);
}

// TV wall only for exactly 1; phone alarms for any non-zero number.
TEST_F(StartupFolder, FeatureSwitchesReadTheirOwnRules) {
    const struct {
        const char* value;
        bool phone;
        bool tvWall;
    } cases[] = {{"0", false, false}, {"1", true, true}, {"2", true, false}, {"", false, false}};
    for (const auto& c : cases) {
        folder.Write("ShowThing.ini", QByteArray("[PHONE_ALARM]\r\nbShow=") + c.value + "\r\n[TV_WALL]\r\nbShow=" +
                                          c.value + "\r\n");
        EXPECT_EQ(StartupSettings::ReadPhoneAlarmFlag(), c.phone) << c.value;
        EXPECT_EQ(StartupSettings::ReadTvWallFlag(), c.tvWall) << c.value;
    }
}

// Only the offered layouts are taken; any other value gives 16.
TEST_F(StartupFolder, ViewModeOutsideTheLayoutsIs16) {
    const struct {
        const char* value;
        int mode;
    } cases[] = {{"1", 1}, {"9", 9}, {"64", 64}, {"12", 16}, {"0", 16}, {"abc", 16}};
    for (const auto& c : cases) {
        folder.Write("DefaultParam.ini", QByteArray("[VIEWMODE]\r\nMode=") + c.value + "\r\n");
        EXPECT_EQ(StartupSettings::ReadViewMode(), c.mode) << c.value;
    }
    QFile::remove(folder.File("DefaultParam.ini"));
    EXPECT_EQ(StartupSettings::ReadViewMode(), 16);
}

} // namespace

// The patrol state of each screen comes from lang.ini as a number of at most
// nine characters; a missing key or file means taking part.
TEST_F(StartupFolder, PatrolScreenStateFromLangIni) {
    EXPECT_EQ(StartupSettings::ReadPatrolScreenState(0), 1) << "no lang.ini";
    folder.Write("lang.ini", "[LOOPSCREENSTATE]\r\nMainScreen=0\r\nscreen1=2x\r\nscreen2=1234567890123\r\nscreen3=\r\n");
    const struct {
        int screen;
        int state;
    } cases[] = {{0, 0}, {1, 2}, {2, 123456789}, {3, 0}, {4, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(StartupSettings::ReadPatrolScreenState(c.screen), c.state) << c.screen;
}
