/*
 * Checks how stored Windows paths and free texts become local paths. ToLocal looks up the drive in
 * drives.ini or falls back to a folder under drives, ResolveCaseInsensitive finds the real
 * spelling of names on disk, and CleanComponent makes a text usable as one file name. Each test
 * needs a TempProgramFolder first, as the static functions work from the current program folder.
 * The tables hold input and expected result side by side.
 */
#include "common/PathMapper.h"

#include "common/ProgramFolder.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
TEST(PathMapperTest, MapsStoredWindowsPaths) {
    TempProgramFolder folder;
    // The entries are untidy on purpose: a lower-case letter, spaces around the value and a
    // closing backslash must not reach the result, so "D:" gives plain /srv/record.
    folder.Write("drives.ini", "[Drives]\r\n"
                               "d = /srv/record\\ \r\n"
                               "E=archive\r\n"
                               "R=/\r\n");
    const QString program = folder.Path();
    // C and F have no entry and go to drives/C and drives/F, with the letter in upper case. A path
    // without a drive stays relative, and a share gives an empty text.
    const struct {
        QString stored;
        QString expected;
    } cases[] = {
        {"D:\\Record\\ch1.mp4", "/srv/record/Record/ch1.mp4"},
        {"d:/Record/ch1.mp4", "/srv/record/Record/ch1.mp4"},
        {"D:", "/srv/record"},
        {"D:Record", "/srv/record/Record"},
        {"E:\\x", program + "/archive/x"}, // relative entries are below the program folder
        {"R:\\tmp\\x", "/tmp/x"},
        {"C:\\Windows\\x.ini", program + "/drives/C/Windows/x.ini"},
        {"c:\\x", program + "/drives/C/x"},
        {u"F:\\录像\\通道1.mp4"_qs, program + u"/drives/F/录像/通道1.mp4"_qs},
        {"Skin\\Default\\main.bmp", "Skin/Default/main.bmp"},
        {"/var/lib/x", "/var/lib/x"}, // inside R:
        {"\\\\server\\share\\x", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPathMapper::ToLocal(c.stored), c.expected) << qPrintable(c.stored);
    EXPECT_TRUE(QFileInfo(program + "/drives/C").isDir()); // made on first use
    // D has an entry, so no folder is made for it.
    EXPECT_FALSE(folder.Exists("drives/D"));
}

// A stored path cannot reach beyond the drive folders: ".." stops at the
// drive's root, a path rooted without a drive is on drive C, a share maps to
// nothing; local paths inside the program or a drive folder stay as they are.
TEST(PathMapperTest, MappedPathsNeverLeaveTheDriveFolders) {
    TempProgramFolder folder;
    folder.Write("drives.ini", "[DRIVES]\r\nD=/srv/record\r\n");
    const QString program = folder.Path();
    const QString driveC = program + "/drives/C";
    // ".." at a drive's root is dropped, so "D:\..\..\etc\passwd" ends in /srv/record/etc/passwd.
    // Local paths are cleaned before they are compared: /srv/record/../../etc is really /etc and
    // goes to drive C. Whole components count, so /srv/recordings is not inside /srv/record.
    const struct {
        QString stored;
        QString expected;
    } cases[] = {
        {"D:\\..\\..\\etc\\passwd", "/srv/record/etc/passwd"},
        {"D:\\Record\\..\\x\\.\\y", "/srv/record/x/y"},
        {"D:..", "/srv/record"},
        {"C:\\Vexo\\..\\..\\..", driveC},
        {"\\Vexo\\", driveC + "/Vexo"},
        {"/etc/passwd", driveC + "/etc/passwd"},
        {"/srv/recordings/x", driveC + "/srv/recordings/x"},
        {program + "/../x", driveC + program.section('/', 0, -2) + "/x"},
        {"/srv/record/../../etc", driveC + "/etc"},
        {"/srv/record/a/b", "/srv/record/a/b"},
        {program + "/skin/a.bmp", program + "/skin/a.bmp"},
        {program + "/drives/../skin/a.bmp", program + "/skin/a.bmp"},
        {"..\\..\\etc\\passwd", "etc/passwd"},
        {"Skin\\..\\..\\x", "x"},
        {"./Skin/a.bmp", "Skin/a.bmp"},
        {"\\\\server\\share\\x", ""},
        {"//server/share", ""},
        {"\\\\?\\C:\\x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPathMapper::ToLocal(c.stored), c.expected) << qPrintable(c.stored);

    // Comes after the table because it changes the program folder for the calls that follow. The
    // new path names the same folder, so the clean path must still count as inside it.
    CProgramFolder::SetPath(program + "/drives/.."); // a program folder given uncleaned
    EXPECT_EQ(CPathMapper::ToLocal(program + "/skin/a.bmp"), program + "/skin/a.bmp");
}

TEST(PathMapperTest, ResolvesExistingComponentsIgnoringCase) {
    TempProgramFolder folder;
    // The files must really exist, because the spelling is taken from the names on disk.
    folder.Write("Skin/Default/Main.bmp", "x");
    folder.Write("Lang/English.lng", "x");
    folder.Write("Lang/english.LNG", "x"); // an exact match wins over another spelling
    const QString base = folder.Path();
    // Both slashes separate components. Doubled and closing slashes disappear while "." stays, so
    // "skin//./default/" gives /Skin/./Default.
    const struct {
        QString relative;
        QString expected;
    } cases[] = {
        {"skin/default/main.bmp", "/Skin/Default/Main.bmp"},
        {"SKIN\\DEFAULT\\MAIN.BMP", "/Skin/Default/Main.bmp"},
        {"lang/english.LNG", "/Lang/english.LNG"},
        {"skin/Missing/main.bmp", "/Skin/Missing/main.bmp"}, // kept as given from the first missing one
        {"skin//./default/", "/Skin/./Default"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPathMapper::ResolveCaseInsensitive(base, c.relative), base + c.expected) << qPrintable(c.relative);
    EXPECT_EQ(CProgramFolder::File("SKIN/default/main.BMP"), base + "/Skin/Default/Main.bmp");
}

TEST(PathMapperTest, CleansTextsForUseAsOneComponent) {
    // Slashes, backslashes, colons and control characters each become one "_", so "C:\Windows"
    // gives C__Windows. Dots are replaced just where they are the whole text; "a..b" is an
    // ordinary name.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {u"前门 Cam-1"_qs, u"前门 Cam-1"_qs},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"..", "__"},
        {".", "_"},
        {"a..b", "a..b"},
        {"C:\\Windows", "C__Windows"},
        {QString("a\nb\tc") + QChar(0x7F), "a_b_c_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPathMapper::CleanComponent(c.text), c.expected) << qPrintable(c.text);
}
} // namespace
