/*
 * Checks how skin layout entries become screen rectangles and colours: text is split into up to
 * four integers, rectangles are scaled from the 1024 x 768 design size, and colours are cut down
 * to bytes. The parsing and scaling rules are tested first on fixed tables. The file readers are
 * then tested on small INI files, including absent keys and files.
 */
#include "support/TempProgramFolder.h"
#include "controls/SkinLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using Numbers = std::array<int, 4>;

TEST(SkinLayout, ParsesFieldsLikeAtoi) {
    struct Case {
        const char* value;
        int count;
        Numbers numbers;
    };
    // Text after the digits is ignored, a field without a number gives 0, and missing or uncounted
    // fields stay 0. Ten digits are cut to the first nine, which still fit an int.
    const Case cases[] = {
        {"100,100,50,20", 4, {100, 100, 50, 20}},
        {"10,20,30,40,99", 4, {10, 20, 30, 40}},
        {"10,20,30,40abc", 4, {10, 20, 30, 40}},
        {" 5,+6,7,8", 4, {5, 6, 7, 8}},
        {"a,b,c,d", 4, {0, 0, 0, 0}},
        {"-1,-2,3,4", 4, {-1, -2, 3, 4}},
        {"1234567890,1,2,3", 4, {123456789, 1, 2, 3}},
        {"0,0,0,0", 4, {0, 0, 0, 0}},
        {"1,2", 4, {1, 2, 0, 0}},
        {"255,128,7", 3, {255, 128, 7, 0}},
        {"1,2,3,4", 3, {1, 2, 3, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSkinNumbers(QString::fromLatin1(c.value), c.count), c.numbers) << c.value;
}

TEST(SkinLayout, ScalesFromTheDesignScreenWithSinglePrecisionRounding) {
    struct Case {
        QSize screen;
        Numbers design;
        Numbers scaled;
    };
    // On 1920 x 1080 the factors are 1.875 and 1.40625, so 100, 100 gives 187.5 and 140.6, rounded
    // to 188 and 141. Rounding adds a half and truncates towards zero, which is why, at factor 1,
    // -1 becomes 0 and -2 becomes -1.
    const Case cases[] = {
        {{1920, 1080}, {100, 100, 50, 20}, {188, 141, 94, 28}},
        {{1024, 768}, {100, 100, 50, 20}, {100, 100, 50, 20}},
        {{1024, 768}, {-1, -1, -2, -2}, {0, 0, -1, -1}},
        {{1280, 1024}, {100, 700, 40, 30}, {125, 933, 50, 40}},
        {{1280, 1024}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleSkinRect(c.design, c.screen), c.scaled) << c.screen.width() << "x" << c.screen.height();
}

TEST(SkinLayout, ReadSkinRectReadsTheSectionAndScalesToTheScreen) {
    TempProgramFolder folder;
    folder.Write("facepic.ini", "[BUTTONINFO]\r\nclose=100,100,50,20\r\n[VIDEO_WND]\r\ntreepos=8,16,32,64\r\n");
    const QString file = folder.File("facepic.ini");
    // The screen size depends on the machine running the test, so the expected values go through
    // ScaleSkinRect instead of being constants.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();

    // Starting from -1 shows that the reader writes all four outputs; a missing key or file must
    // give zeros, not leave old values.
    int x = -1, y = -1, w = -1, h = -1;
    ReadSkinRect(file, "close", &x, &y, &w, &h);
    EXPECT_EQ((Numbers{x, y, w, h}), ScaleSkinRect({100, 100, 50, 20}, screen));
    // Section and key are matched without regard to case.
    ReadSkinRect(file, "TREEPOS", &x, &y, &w, &h, "video_wnd");
    EXPECT_EQ((Numbers{x, y, w, h}), ScaleSkinRect({8, 16, 32, 64}, screen));
    ReadSkinRect(file, "treepos", &x, &y, &w, &h); // not in BUTTONINFO
    EXPECT_EQ((Numbers{x, y, w, h}), (Numbers{0, 0, 0, 0}));
    ReadSkinRect(folder.File("missing.ini"), "close", &x, &y, &w, &h);
    EXPECT_EQ((Numbers{x, y, w, h}), (Numbers{0, 0, 0, 0}));
}

TEST(SkinLayout, ReadsColours) {
    TempProgramFolder folder;
    folder.Write("facepic.ini", "[BUTTONINFO]\r\ncamdesccolor=12,34,56,78\r\n"
                                "[TEXTCOLOR]\r\ntime_txt_color=300,0,0\r\ndate_txt_color=-1,2,3\r\n"
                                "time_date_bk_color=9, 8,7\r\nbroken=4;5;6\r\n");
    const QString file = folder.File("facepic.ini");

    int r = -1, g = -1, b = -1;
    // Only the first three numbers are used; the 78 is ignored.
    ReadSkinColor(file, "camdesccolor", &r, &g, &b);
    EXPECT_EQ((Numbers{r, g, b, 0}), (Numbers{12, 34, 56, 0}));
    ReadSkinColor(file, "missing", &r, &g, &b);
    EXPECT_EQ((Numbers{r, g, b, 0}), (Numbers{0, 0, 0, 0}));

    // Components keep their low byte: 300 becomes 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(ReadSkinTextColor(file, "time_txt_color", "255,255,255"), QColor(44, 0, 0));
    EXPECT_EQ(ReadSkinTextColor(file, "date_txt_color", "255,255,255"), QColor(255, 2, 3));
    EXPECT_EQ(ReadSkinTextColor(file, "time_date_bk_color", "1,56,90"), QColor(9, 8, 7));
    // The default text applies when the key is absent. A present but malformed value is parsed as
    // it stands, so 4;5;6 gives 4, 0, 0.
    EXPECT_EQ(ReadSkinTextColor(file, "missing", "1,56,90"), QColor(1, 56, 90));
    EXPECT_EQ(ReadSkinTextColor(file, "broken", "1,56,90"), QColor(4, 0, 0));
}
