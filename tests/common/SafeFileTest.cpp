#include "common/SafeFile.h"

#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using SafeFile::LoadResult;

const QByteArray kOld = "old contents";

// Makes writes beyond a few bytes fail like a full disk for one scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

mode_t ModeBits(const QString& path) {
    struct stat info {};
    stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

TEST(SafeFileTest, SaveReplacesTheFileAndLeavesNoTemporary) {
    TempProgramFolder folder;
    folder.Write("data.dat", kOld);
    ASSERT_TRUE(SafeFile::SaveBytes(folder.File("data.dat"), "new"));
    EXPECT_EQ(folder.Read("data.dat"), "new");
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
                 device.write("partial");
                 return false;
             });
         }},
        {"writer throws",
         [&] {
             try {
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
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool canStillWrite = access(QFile::encodeName(dir).constData(), W_OK) == 0;
    const bool saved = SafeFile::SaveBytes(folder.File("ro/data.dat"), "new");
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
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    ASSERT_TRUE(SafeFile::SaveBytes(path, "pass", true));
    EXPECT_EQ(ModeBits(path), 0600);
    ASSERT_TRUE(SafeFile::SaveBytes(folder.File("new.dat"), "pass", true));
    EXPECT_EQ(ModeBits(folder.File("new.dat")), 0600);
}

TEST(SafeFileTest, KeepDamagedReplacesAnOlderBadFile) {
    TempProgramFolder folder;
    EXPECT_FALSE(SafeFile::KeepDamaged(folder.File("data.dat")));
    folder.Write("data.dat", "first");
    ASSERT_TRUE(SafeFile::KeepDamaged(folder.File("data.dat")));
    folder.Write("data.dat", "second");
    ASSERT_TRUE(SafeFile::KeepDamaged(folder.File("data.dat")));
    EXPECT_FALSE(folder.Exists("data.dat"));
    EXPECT_EQ(folder.Read("data.dat.bad"), "second");
}

TEST(SafeFileTest, LoadTellsMissingDamagedAndLoaded) {
    TempProgramFolder folder;
    const QString path = folder.File("data.dat");
    QByteArray seen;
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

    for (const QByteArray& damaged : {QByteArray("bad magic"), QByteArray("throw")}) {
        folder.Write("data.dat", damaged);
        EXPECT_EQ(SafeFile::Load(path, reader), LoadResult::Damaged) << damaged.constData();
        EXPECT_FALSE(folder.Exists("data.dat"));
        EXPECT_EQ(folder.Read("data.dat.bad"), damaged);
    }
}
} // namespace
