/*
 * Checks that a save replaces a file completely or not at all, and that a load tells missing,
 * damaged and unreadable files apart. A damaged file is moved aside to a .bad copy and noted; the
 * notes and the memory of bad names are shared by the whole program, so tests empty the notes with
 * TakeProblems. What a load found also decides later saves: a name found bad is closed to
 * automatic saves, and an unreadable one to any save tried here. Failures are brought about for
 * real, by writers that give up, size limits, folder permissions and a full disk.
 */
#include "common/SafeFile.h"

#include "support/FileSizeLimit.h"
#include "support/SmallDisk.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using SafeFile::LoadResult;
using Kind = SafeFile::Problem::Kind;

const QByteArray kOld = "old contents";

mode_t ModeBits(const QString& path) {
    struct stat info {};
    // info starts zeroed, so if stat fails the result is 0, which does not pass for the 0600 the
    // tests expect.
    stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

TEST(SafeFileTest, SaveReplacesTheFileAndLeavesNoTemporary) {
    TempProgramFolder folder;
    folder.Write("data.dat", kOld);
    ASSERT_TRUE(SafeFile::SaveBytes(folder.File("data.dat"), "new"));
    EXPECT_EQ(folder.Read("data.dat"), "new");
    // The listing must hold exactly this one name, so a temporary left in the folder fails the
    // test.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"data.dat"});
}

TEST(SafeFileTest, FailedSaveLeavesTheOldFileWhole) {
    TempProgramFolder folder;
    const QString path = folder.File("data.dat");
    const struct {
        const char* name;
        std::function<bool()> save;
    } cases[] = {
        {"writer returns false",
         [&] {
             return SafeFile::Save(path, [](QIODevice& device) {
                 // Writes something before giving up, so there is partial content that must not
                 // reach the file.
                 device.write("partial");
                 return false;
             });
         }},
        {"writer throws",
         [&] {
             try {
                 // The exception may leave Save, so cleaning up has to work while the stack
                 // unwinds too. The case turns it into false to fit the table.
                 return SafeFile::Save(path, [](QIODevice& device) -> bool {
                     device.write("partial");
                     throw std::runtime_error("writer failed");
                 });
             } catch (const std::runtime_error&) {
                 return false;
             }
         }},
        {"disk full",
         [&] {
             // The limit ends with this lambda, so the old contents can be read and rewritten
             // normally afterwards.
             const FileSizeLimit limit(4);
             return SafeFile::SaveBytes(path, QByteArray(100000, 'x'));
         }},
    };
    for (const auto& c : cases) {
        folder.Write("data.dat", kOld);
        EXPECT_FALSE(c.save()) << c.name;
        EXPECT_EQ(folder.Read("data.dat"), kOld) << c.name;
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"data.dat"}) << c.name;
    }
}

TEST(SafeFileTest, SaveIntoReadOnlyFolderFails) {
    TempProgramFolder folder;
    folder.Write("ro/data.dat", kOld);
    const QString dir = folder.File("ro");
    // Without write permission on the folder, no file can be created in it or renamed into place.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Asked before the save, while the folder is still read-only: a user such as root may write
    // regardless, and then the failure cannot be brought about.
    const bool canStillWrite = access(QFile::encodeName(dir).constData(), W_OK) == 0;
    const bool saved = SafeFile::SaveBytes(folder.File("ro/data.dat"), "new");
    // Restored before anything can end the test, so that the temporary folder can be removed.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (canStillWrite)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_FALSE(saved);
    EXPECT_EQ(folder.Read("ro/data.dat"), kOld);
}

TEST(SafeFileTest, OwnerOnlyFilesAreReadableByTheOwnerOnly) {
    TempProgramFolder folder;
    const QString path = folder.File("secret.dat");
    folder.Write("secret.dat", kOld);
    // Starts from a file that group and others can read (0644), so the 0600 below cannot simply be
    // carried over from the old file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    ASSERT_TRUE(SafeFile::SaveBytes(path, "pass", true));
    EXPECT_EQ(ModeBits(path), 0600);
    // The same for a name that did not exist before, where there is no old mode to replace.
    ASSERT_TRUE(SafeFile::SaveBytes(folder.File("new.dat"), "pass", true));
    EXPECT_EQ(ModeBits(folder.File("new.dat")), 0600);
}

// A second damage never replaces the copy of the first.
TEST(SafeFileTest, KeepDamagedNumbersItsCopies) {
    TempProgramFolder folder;
    const QString path = folder.File("data.dat");
    // With no file there is nothing to keep, which an empty path tells.
    EXPECT_TRUE(SafeFile::KeepDamaged(path).isEmpty());
    EXPECT_FALSE(SafeFile::HasDamagedCopy(path));
    const QByteArray damages[] = {"first", "second", "third"};
    // The first copy has no number; counting starts at 2.
    const QString copies[] = {"data.dat.bad", "data.dat.bad2", "data.dat.bad3"};
    for (int i = 0; i < 3; ++i) {
        folder.Write("data.dat", damages[i]);
        EXPECT_EQ(SafeFile::KeepDamaged(path), folder.File(copies[i]));
        EXPECT_FALSE(folder.Exists("data.dat"));
    }
    // Read back after the third round, so a later copy that overwrote an earlier one would show.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(folder.Read(copies[i]), damages[i]);
    EXPECT_TRUE(SafeFile::HasDamagedCopy(path));
    // Begins like a copy's name but goes on with letters instead of a number, so it must not
    // count.
    folder.Write("other.dat.badge", "not a copy");
    EXPECT_FALSE(SafeFile::HasDamagedCopy(folder.File("other.dat")));
}

TEST(SafeFileTest, LoadTellsMissingDamagedAndLoaded) {
    TempProgramFolder folder;
    const QString path = folder.File("data.dat");
    QByteArray seen;
    // The reader can reject a file in two ways, by returning false or by throwing; both must come
    // out as Damaged and not as an exception.
    const auto reader = [&seen](QIODevice& device) {
        seen = device.readAll();
        if (seen == "throw")
            throw std::runtime_error("damaged");
        return seen.startsWith("OK");
    };
    EXPECT_EQ(SafeFile::Load(path, reader), LoadResult::Missing);
    EXPECT_FALSE(folder.Exists("data.dat.bad"));

    folder.Write("data.dat", "OK data");
    EXPECT_EQ(SafeFile::Load(path, reader), LoadResult::Loaded);
    EXPECT_EQ(seen, "OK data");
    EXPECT_TRUE(folder.Exists("data.dat"));

    const struct {
        QByteArray damaged;
        const char* copy;
    } cases[] = {{"bad magic", "data.dat.bad"}, {"throw", "data.dat.bad2"}};
    for (const auto& c : cases) {
        folder.Write("data.dat", c.damaged);
        EXPECT_EQ(SafeFile::Load(path, reader), LoadResult::Damaged) << c.damaged.constData();
        EXPECT_FALSE(folder.Exists("data.dat"));
        EXPECT_EQ(folder.Read(c.copy), c.damaged);
    }
    // Empties the notes these damages left, so that they do not turn up in another test.
    SafeFile::TakeProblems();
}

// Damaged and unreadable files are noted for the operator with the copy's
// place; an unreadable file is never replaced during the run.
TEST(SafeFileTest, LoadNotesDamagedAndUnreadableFiles) {
    TempProgramFolder folder;
    SafeFile::TakeProblems();
    const auto reader = [](QIODevice& device) { return device.readAll() == "good"; };
    folder.Write("damaged.dat", "bad");
    // Writing a file inside makes unreadable.dat a folder, which cannot be opened as a file
    // whatever rights the test runs with.
    folder.Write("unreadable.dat/inside", "a folder cannot be read as a file");
    const QString damaged = folder.File("damaged.dat");
    const QString unreadable = folder.File("unreadable.dat");

    EXPECT_EQ(SafeFile::Load(damaged, reader), LoadResult::Damaged);
    EXPECT_EQ(SafeFile::Load(unreadable, reader), LoadResult::Unreadable);
    EXPECT_EQ(SafeFile::Load(folder.File("missing.dat"), reader), LoadResult::Missing);
    // The notes come in the order of the loads. The unreadable file has no copy, so its place is
    // empty, and the missing one is not noted at all.
    const std::vector<SafeFile::Problem> expected{{Kind::Damaged, damaged, folder.File("damaged.dat.bad")},
                                                  {Kind::Unreadable, unreadable, {}}};
    EXPECT_EQ(SafeFile::TakeProblems(), expected);
    EXPECT_TRUE(SafeFile::FoundBad(damaged));
    EXPECT_TRUE(SafeFile::FoundBad(unreadable));
    EXPECT_FALSE(SafeFile::FoundBad(folder.File("missing.dat")));

    // Refused even without AutomaticSaves, and the refusal adds no new note.
    EXPECT_FALSE(SafeFile::SaveBytes(unreadable, "defaults"));
    EXPECT_TRUE(QFileInfo(unreadable).isDir());
    EXPECT_TRUE(SafeFile::TakeProblems().empty());

    // A file the caller chose is its business: left as it is, not noted.
    folder.Write("chosen.dat", "bad");
    folder.Write("chosen-folder/inside", "x");
    EXPECT_EQ(SafeFile::Load(folder.File("chosen.dat"), reader, SafeFile::OnDamage::LeaveAsIs), LoadResult::Damaged);
    EXPECT_EQ(SafeFile::Load(folder.File("chosen-folder"), reader, SafeFile::OnDamage::LeaveAsIs),
              LoadResult::Unreadable);
    EXPECT_EQ(folder.Read("chosen.dat"), "bad");
    EXPECT_TRUE(SafeFile::TakeProblems().empty());
    EXPECT_FALSE(SafeFile::FoundBad(folder.File("chosen.dat")));
}

// The program's own saves leave the name of a damaged file alone; the
// operator's save writes it.
TEST(SafeFileTest, AutomaticSavesLeaveDamagedNamesAlone) {
    TempProgramFolder folder;
    const QString path = folder.File("data.dat");
    folder.Write("data.dat", "bad");
    // The load moved the file to its .bad copy. The name is now free on disk, yet it is still
    // remembered as bad.
    EXPECT_EQ(SafeFile::Load(path, [](QIODevice&) { return false; }), LoadResult::Damaged);
    {
        // In force while the object lives. Other names can still be saved; just the one found bad
        // is refused.
        const SafeFile::AutomaticSaves automatic;
        EXPECT_FALSE(SafeFile::SaveBytes(path, "defaults"));
        EXPECT_TRUE(SafeFile::SaveBytes(folder.File("other.dat"), "defaults"));
    }
    EXPECT_FALSE(folder.Exists("data.dat"));
    // Outside the block this counts as the operator's save. It succeeds and also clears the bad
    // mark, which is why the automatic save further down is accepted.
    EXPECT_TRUE(SafeFile::SaveBytes(path, "operator's"));
    EXPECT_EQ(folder.Read("data.dat"), "operator's");
    EXPECT_FALSE(SafeFile::FoundBad(path));
    const SafeFile::AutomaticSaves automatic;
    EXPECT_TRUE(SafeFile::SaveBytes(path, "program's"));
    SafeFile::TakeProblems();
}

// On a really full file system every save fails, is noted, and leaves the
// old file whole and no temporary behind.
TEST(SafeFileTest, SavesOnAFullDiskFailCleanly) {
    TempProgramFolder folder;
    const QString disk = folder.File("disk");
    QDir().mkpath(disk);
    // The checks run inside the callback and hand back one text, compared at the end. No value
    // means the disk could not be set up, and the test is skipped.
    const std::optional<std::string> outcome = RunOnSmallDisk(disk, 64, [&disk]() -> std::string {
        const QString path = disk + QStringLiteral("/data.dat");
        if (!SafeFile::SaveBytes(path, kOld))
            return "the first save failed";
        QFile filler(disk + QStringLiteral("/filler"));
        filler.open(QIODevice::WriteOnly);
        // flush pushes each block out of QFile's buffer, so the loop ends when the disk really has
        // no room left.
        while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
        }
        filler.close();
        SafeFile::TakeProblems();
        std::string result;
        // From a single byte to far more than a block, since a small save might fail at another
        // step than a large one.
        for (const int size : {1, 4096, 100000}) {
            result += SafeFile::SaveBytes(path, QByteArray(size, 'n')) ? "saved " : "failed ";
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            result += file.readAll() == kOld ? "whole " : "changed ";
        }
        result += std::to_string(QDir(disk).entryList(QDir::Files).size()) + " files, ";
        result += std::to_string(SafeFile::TakeProblems().size()) + " noted";
        return result;
    });
    if (!outcome)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // The two files are data.dat and the filler, so no temporary is left. Three failed saves of
    // one path give a single note.
    EXPECT_EQ(*outcome, "failed whole failed whole failed whole 2 files, 1 noted");
}

} // namespace
