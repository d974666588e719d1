#include "StorageFixture.h"

#include <gtest/gtest.h>

namespace {

int64_t At(int day, int hour) {
    return QDateTime(QDate(2024, 3, day), QTime(hour, 0), Qt::LocalTime).toSecsSinceEpoch();
}

void Touch(const QString& path, int day, int hour) {
    StorageFixture::WriteFile(path, "media");
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime(QDate(2024, 3, day), QTime(hour, 0), Qt::LocalTime), QFileDevice::FileModificationTime);
}

// A recording with its frame index, registered in the folder's indexrec.
void Recording(const QString& folder, const QString& name, int64_t start, int64_t end, int flags = 0,
               bool file = true) {
    StorageFixture::AddEntry(folder + QStringLiteral("/indexrec"), name, 0, 1, start, end, flags);
    if (file) {
        StorageFixture::WriteFile(folder + QLatin1Char('/') + name, "media");
        StorageFixture::WriteFile(folder + QLatin1Char('/') + QString(name).replace(QStringLiteral(".mp4"),
                                                                                     QStringLiteral(".idx")),
                                  "index");
    }
}

int32_t FlagsOf(const QString& indexPath, int entry) {
    const QByteArray bytes = StorageFixture::ReadFile(indexPath);
    return qFromLittleEndian<int32_t>(bytes.constData() + 1024 + entry * 788 + 784);
}

} // namespace

// The cleanup deletes the oldest recordings of all disks, count by count,
// keeping what it must: entries marked to keep, open recordings, folders
// whose index cannot be read, files no index knows that are not media.
// A folder goes only when nothing but index files is left in it.
TEST(RecordCleanup, DeletesOldestAndKeepsWhatItMust) {
    StorageFixture fixture;
    auto admin = fixture.MakeAdmin({CRecordDisk::Make(QStringLiteral("D:"), 500),
                                    CRecordDisk::Make(QStringLiteral("E:"), 500, QStringLiteral("E:\\Record"))});
    const QString d = fixture.D();
    const QString e = fixture.program.File(QStringLiteral("e/Record"));
    const QString day1 = d + QStringLiteral("/20240301/Pfront_gate");
    Recording(day1, QStringLiteral("a1.mp4"), At(1, 8), At(1, 9));
    Recording(day1, QStringLiteral("a2.mp4"), At(1, 1), At(1, 2), CRecordIndex::kKeep);
    Recording(day1, QStringLiteral("a3.mp4"), At(1, 2), 0);
    Recording(day1, QStringLiteral("gone.mp4"), At(1, 3), At(1, 4), 0, false);
    Recording(day1, QStringLiteral("del.mp4"), At(1, 4), At(1, 5), CRecordIndex::kDeleted);
    const QString loose = d + QStringLiteral("/20240301/Pold_x");
    Touch(loose + QStringLiteral("/x1.jpg"), 1, 7);
    Touch(loose + QStringLiteral("/x1.mp4"), 1, 9);
    Touch(loose + QStringLiteral("/x1.idx"), 1, 9);
    Touch(loose + QStringLiteral("/readme.txt"), 1, 0);
    const QString day2 = d + QStringLiteral("/20240302/Pfront_gate");
    Recording(day2, QStringLiteral("b1.mp4"), At(2, 8), At(2, 9));
    Recording(day2, QStringLiteral("b2.mp4"), At(2, 10), At(2, 11));
    const QString bad = d + QStringLiteral("/20240302/Pbad_y");
    StorageFixture::WriteFile(bad + QStringLiteral("/indexrec"), QByteArray(1024 + 788, 'z'));
    Touch(bad + QStringLiteral("/y.mp4"), 1, 0);
    const QString other = e + QStringLiteral("/20240302/Pfront_gate");
    Recording(other, QStringLiteral("e1.mp4"), At(2, 9), At(2, 10));
    const QString empty = d + QStringLiteral("/20240303/Pempty_z");
    Recording(empty, QStringLiteral("z.mp4"), At(3, 8), At(3, 9), 0, false);
    const QString notDay = d + QStringLiteral("/2024030/Pfront_gate");
    Recording(notDay, QStringLiteral("n.mp4"), At(1, 0), At(1, 1));

    struct Step {
        int count;
        int deleted;
        QStringList gone;  // below d or e
        QStringList kept;
    };
    const std::vector<Step> steps = {
        {-1, 0, {}, {day1 + "/a1.mp4"}},
        {50001, 0, {}, {day1 + "/a1.mp4"}},
        {3,
         3,
         {loose + "/x1.jpg", day1 + "/a1.mp4", day1 + "/a1.idx", loose + "/x1.mp4", loose + "/x1.idx",
          day1 + "/del.mp4", day1 + "/del.idx", empty, d + "/20240303"},
         {day1 + "/a2.mp4", day1 + "/a3.mp4", day1 + "/a3.idx", loose + "/readme.txt", day2 + "/b1.mp4",
          bad + "/y.mp4", other + "/e1.mp4", notDay + "/n.mp4"}},
        {2, 2, {day2 + "/b1.mp4", other + "/e1.mp4"}, {day2 + "/b2.mp4", other}},
        {5,
         1,
         {day2 + "/b2.mp4", day2, other, e + "/20240302"},
         {bad + "/y.mp4", bad + "/indexrec", day1 + "/a2.mp4", day1 + "/a3.mp4", loose + "/readme.txt",
          notDay + "/n.mp4"}},
        {5, 0, {}, {bad + "/y.mp4", day1 + "/a2.mp4", day1 + "/a3.mp4", loose, day1 + "/indexrec"}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        EXPECT_EQ(admin->DeleteOldestFiles(true, step.count), step.deleted) << "step " << i;
        for (const QString& path : step.gone)
            EXPECT_FALSE(QFileInfo::exists(path)) << "step " << i << " " << qPrintable(path);
        for (const QString& path : step.kept)
            EXPECT_TRUE(QFileInfo::exists(path)) << "step " << i << " " << qPrintable(path);
    }
    // Deleted entries stay, marked; the kept and open ones are unmarked.
    EXPECT_EQ(FlagsOf(day1 + "/indexrec", 0), CRecordIndex::kDeleted);
    EXPECT_EQ(FlagsOf(day1 + "/indexrec", 1), CRecordIndex::kKeep);
    EXPECT_EQ(FlagsOf(day1 + "/indexrec", 2), 0);
    EXPECT_TRUE(fixture.log.isEmpty()) << qPrintable(fixture.log.join('\n'));
}

// A recording that cannot be deleted is logged (text 511) when asked and its
// entry is marked all the same; a later scan deletes it once it can.
TEST(RecordCleanup, FailedDeletionIsLoggedAndRetriedByLaterScans) {
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    StorageFixture fixture;
    auto admin = fixture.MakeAdmin({CRecordDisk::Make(QStringLiteral("D:"), 500)});
    const QString folder = fixture.D() + QStringLiteral("/20240301/Pfront_gate");
    Recording(folder, QStringLiteral("a.mp4"), At(1, 8), At(1, 9));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(admin->DeleteOldestFiles(true, 1), 0);
    EXPECT_TRUE(QFileInfo::exists(folder + "/a.mp4"));
    ASSERT_EQ(fixture.log.size(), 1);
    EXPECT_TRUE(fixture.log[0].startsWith("5|" + folder + "/a.mp4|")) << qPrintable(fixture.log[0]);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(FlagsOf(folder + "/indexrec", 0), CRecordIndex::kDeleted);
    EXPECT_EQ(admin->DeleteOldestFiles(true, 1), 0);
    EXPECT_FALSE(QFileInfo::exists(folder + "/a.mp4"));
}

// A recording still being written is not touched, even when the writer has
// already given the entry an end time, but the closed recordings beside it
// go (overwrite mode goes on while the server records); once the writer has
// closed it the recording is an ordinary candidate.
TEST(RecordCleanup, OnlyTheRecordingBeingWrittenIsLeftAlone) {
    StorageFixture fixture;
    fixture.clock.SetLocalTime(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    auto admin = fixture.MakeAdmin({CRecordDisk::Make(QStringLiteral("D:"), 500)});
    CDiskAdmin::NewFile running;
    ASSERT_TRUE(admin->CreateRecordFile(QStringLiteral("gate"), QStringLiteral("Xfront"), 0, 1, running));
    ASSERT_TRUE(admin->UpdateRecordTimes(running.indexPath, running.entryOffset, 0, At(1, 9)));
    StorageFixture::WriteFile(running.frameIndexPath, "index");
    const QString old = QFileInfo(running.path).path() + QStringLiteral("/old.mp4");
    Recording(QFileInfo(running.path).path(), QStringLiteral("old.mp4"), At(1, 1), At(1, 2));

    EXPECT_EQ(admin->DeleteOldestFiles(true, 5), 1);
    EXPECT_TRUE(QFileInfo::exists(running.path));
    EXPECT_TRUE(QFileInfo::exists(running.frameIndexPath));
    EXPECT_FALSE(QFileInfo::exists(old));
    admin->CloseRecordFile(running.path);
    EXPECT_EQ(admin->DeleteOldestFiles(true, 5), 1);
    EXPECT_FALSE(QFileInfo::exists(running.path));
    EXPECT_FALSE(QFileInfo::exists(running.frameIndexPath));
}
