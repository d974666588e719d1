/*
 * Covers the skin lookup and the picture cache behind it. A skin name selects a folder, file names
 * in mixed spellings are resolved to the path on disk, and pictures are loaded from there,
 * optionally scaled. The current skin, the cached pictures and the read counter are shared across
 * the process, so tests restore the default name and compare counter differences.
 */
#include "ControlsFixtures.h"
#include "controls/Skin.h"
#include "controls/SkinBitmap.h"
#include "controls/SkinBitmapSet.h"

#include <gtest/gtest.h>

using ControlsFixtures::WriteSolidBmp;

class SkinTest : public ::testing::Test {
protected:
    // The name is static and would leak into the next test. This runs while the temporary folder
    // still exists, because members are destroyed after TearDown.
    void TearDown() override { CSkin::SetName(CSkin::kDefaultName); }
    TempProgramFolder folder;
};

TEST_F(SkinTest, ASkinWithoutAFolderFallsBackToTheDefault) {
    // Writing any file creates the Night folder, which is what makes the name acceptable.
    folder.Write("Skin/Night/facepic_pana.ini", "");
    CSkin::SetName("Night");
    EXPECT_EQ(CSkin::Name(), "Night");
    CSkin::SetName("Missing");
    EXPECT_EQ(CSkin::Name(), CSkin::kDefaultName);
    CSkin::SetName("");
    EXPECT_EQ(CSkin::Name(), CSkin::kDefaultName);
}

TEST_F(SkinTest, FindsSkinFilesWithoutRegardToCase) {
    WriteSolidBmp(folder, "skin/_Default/Close_Push.BMP", {4, 4}, Qt::red);
    folder.Write("skin/_Default/FacePic_Pana.INI", "");
    const QString expected = folder.File("skin/_Default/Close_Push.BMP");

    EXPECT_EQ(CSkin::File("close_push.bmp"), expected);
    EXPECT_EQ(CSkin::LayoutFile(), folder.File("skin/_Default/FacePic_Pana.INI"));
    // Doubled slashes, backslashes, other letter case and absolute paths must all lead to the one
    // spelling on disk.
    const QString forms[] = {
        "Skin//_Default//close_push.BMP",
        "SKIN\\_default\\CLOSE_PUSH.bmp",
        folder.Path() + "\\skin\\_DEFAULT\\close_push.bmp",
        folder.Path() + "/Skin/_Default/close_PUSH.BMP",
    };
    for (const QString& form : forms) {
        EXPECT_EQ(CSkin::ResolvePath(form), expected) << form.toStdString();
        EXPECT_FALSE(CSkinBitmap::Load(form).isNull()) << form.toStdString();
    }
}

TEST_F(SkinTest, LoadsPicturesAtTheirOwnOrTheGivenSize) {
    WriteSolidBmp(folder, "skin/_Default/key.bmp", {13, 14}, Qt::blue);
    const QString key = CSkin::File("key.bmp");
    EXPECT_EQ(CSkinBitmap::Load(key).size(), QSize(13, 14));
    EXPECT_EQ(CSkinBitmap::Load(key, 26, 7).size(), QSize(26, 7));
    // A zero dimension takes the picture's own value, so 20 x 0 gives 20 x 14.
    EXPECT_EQ(CSkinBitmap::Load(key, 20, 0).size(), QSize(20, 14));
    EXPECT_EQ(CSkinBitmap::Load(key, 26, 7).pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_TRUE(CSkinBitmap::Load(CSkin::File("none.bmp")).isNull());
    EXPECT_TRUE(CSkinBitmap::Load(QString()).isNull());
    folder.Write("skin/_Default/broken.bmp", "BM not a picture");
    EXPECT_TRUE(CSkinBitmap::Load(CSkin::File("broken.bmp")).isNull());
}

// Sixteen cells asking for the same pictures in the forms the windows use
// read each file once; a skin change makes the next load read it again.
TEST_F(SkinTest, EachPictureIsReadOncePerSkin) {
    WriteSolidBmp(folder, "skin/_Default/camerasel.bmp", {8, 8}, Qt::red);
    WriteSolidBmp(folder, "skin/_Default/Record_Off.BMP", {6, 6}, Qt::blue);
    folder.Write("skin/Night/facepic_pana.ini", "");
    // Earlier tests may have raised the counter, so only the difference from here counts.
    const int readsBefore = CSkinBitmap::FileReads();
    for (int cell = 0; cell < 16; ++cell) {
        CSkinBitmapSet camera;
        ASSERT_TRUE(camera.Load({"Skin//_Default//camerasel.bmp", "SKIN\\_default\\CAMERASEL.BMP"}, 2, 10, 10));
        EXPECT_EQ(camera.Size(), QSize(10, 10));
        EXPECT_EQ(CSkinBitmap::Load(CSkin::File("record_off.bmp"), 10, 10).size(), QSize(10, 10));
        EXPECT_EQ(CSkinBitmap::Load(CSkin::File("record_off.bmp")).size(), QSize(6, 6));
        EXPECT_TRUE(CSkinBitmap::Load(CSkin::File("missing.bmp")).isNull());
    }
    // Sixteen rounds of five requests make 80, yet the counter rises by just 3.
    EXPECT_EQ(CSkinBitmap::FileReads() - readsBefore, 3);

    // Replacing the file does not touch the cached copy, so the picture stays red. Switching the
    // skin away and back discards it, and the fourth read finds green.
    WriteSolidBmp(folder, "skin/_Default/camerasel.bmp", {8, 8}, Qt::green);
    EXPECT_EQ(CSkinBitmap::Load(CSkin::File("camerasel.bmp")).pixelColor(1, 1), QColor(Qt::red));
    CSkin::SetName("Night");
    CSkin::SetName(CSkin::kDefaultName);
    EXPECT_EQ(CSkinBitmap::Load(CSkin::File("camerasel.bmp")).pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(CSkinBitmap::FileReads() - readsBefore, 4);
}
