/*
 * Drives CSysLogWriter against real files, with a manual clock and a test context supplying the
 * time, user and size limit. A record passes from WriteLog to a file named by day and number, and
 * the tests read it back or check file sizes, where 410 bytes are one record. Rotation, locking,
 * purging, listing and deletion are tested on the same kind of folder. Tests that put several
 * cases on the same files either clear the logs in each round or depend on the order of the cases.
 */
#include "SysLogTestSupport.h"
#include "support/FileSizeLimit.h"
#include "support/TempProgramFolder.h"

#include "common/ManualClock.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <future>
#include <set>
#include <thread>

namespace {

// The writer is declared last, so it is destroyed first, while the folder, context and clock it
// works with still exist. Tests change the user, size limit and time after construction and expect
// the next write to follow.
class SysLogWriterTest : public ::testing::Test {
protected:
    SysLogWriterTest() : clock(QDateTime(QDate(2020, 3, 25), QTime(14, 30, 5))), writer(context, clock) {
        QDir().mkpath(folder.File(QStringLiteral("logs")));
        writer.SetLogFolder(folder.File(QStringLiteral("logs")));
    }

    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString LogFile(const QString& name) const { return writer.LocalFolder() + QLatin1Char('/') + name; }
    // A file of that size (sparse), standing for a fixture of earlier records.
    void MakeFile(const QString& name, qint64 size) const {
        // The fixture itself creates only logs, not Vexo below it, and opening a QFile creates no
        // folders. A failed ASSERT below leaves just this helper; the calling test goes on.
        QDir().mkpath(writer.LocalFolder());
        QFile file(LogFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }
    // Day and number are zero-padded, so for day files the order by name is also the order by age,
    // and first() is the oldest.
    QStringList LogNames() const {
        return QDir(writer.LocalFolder()).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    }

    TempProgramFolder folder;
    TestSysLogContext context;
    CManualClock clock;
    CSysLogWriter writer;
};

TEST_F(SysLogWriterTest, FolderIsVexoUnderTheLogPathAndDrivesMapThroughThePathMapper) {
    EXPECT_EQ(writer.LogFolder(), folder.File(QStringLiteral("logs")) + QStringLiteral("\\Vexo\\"));
    EXPECT_EQ(writer.LocalFolder(), folder.File(QStringLiteral("logs/Vexo")));

    // A second writer shows the default folder before any SetLogFolder call. Drive C maps to
    // drives/C in the temporary folder, so the record is expected there.
    CSysLogWriter fresh(context, clock);
    EXPECT_EQ(fresh.LogFolder(), QStringLiteral("C:\\Vexo\\"));
    fresh.SetLogFolder(QStringLiteral("C:\\"));
    fresh.WriteLog(SYSLOG_OPERATION, QString(), 0, QStringLiteral("x"));
    EXPECT_TRUE(folder.Exists(QStringLiteral("drives/C/Vexo/2020_03_25_0000.log")));
}

TEST_F(SysLogWriterTest, AnEmptyOrRefusedLogPathGivesTheDefaultFolder) {
    for (const QString& logPath : {QString(), QStringLiteral("\\\\server\\share")}) {
        SCOPED_TRACE(logPath.toStdString());
        writer.SetLogFolder(logPath);
        EXPECT_EQ(writer.LogFolder(), QStringLiteral("C:\\Vexo\\"));
        EXPECT_EQ(writer.LocalFolder(), folder.File(QStringLiteral("drives/C/Vexo")));
    }
}

// A writer made without a clock follows the default clock of each moment and
// keeps nothing of one that was the default when it was made.
TEST_F(SysLogWriterTest, TheDefaultClockIsTakenAtEachWrite) {
    auto earlier = std::make_unique<CManualClock>(QDateTime(QDate(2019, 1, 2), QTime(3, 4, 5)));
    IClock* previous = SetDefaultClock(earlier.get());
    CSysLogWriter fresh(context);
    fresh.SetLogFolder(folder.File(QStringLiteral("logs")));
    // The default moves to the fixture's clock before the first one is destroyed. A writer that
    // had kept the first would now hold a dangling pointer.
    SetDefaultClock(&clock);
    earlier.reset();

    fresh.WriteLog(SYSLOG_OPERATION, QString(), 0, QStringLiteral("login"));
    // Put back before the ASSERT, which can end the test early; the fixture's clock must not stay
    // the default after the fixture is gone.
    SetDefaultClock(previous);
    const auto records = ReadRecords(LogFile(QStringLiteral("2020_03_25_0000.log")));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].time, "2020-03-25 14-30-05");
}

// The viewer holds the writer's lock around an extraction and may delete or
// list files on the same thread meanwhile.
TEST_F(SysLogWriterTest, TheLockMayBeTakenAgainOnTheSameThread) {
    writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("a"));
    // The work runs on its own thread so that a deadlock becomes a failure after 10 seconds
    // instead of a hang. The promise is shared because a detached thread may outlast this
    // function.
    auto done = std::make_shared<std::promise<size_t>>();
    std::thread viewer([this, done] {
        writer.Lock();
        std::vector<std::unique_ptr<CSysLogFile>> files;
        writer.ListLogFiles(files);
        // Filter 0 deletes the whole file, so record b starts a new one: one file was listed, and
        // one record remains, not two.
        for (const auto& file : files)
            writer.DeleteLogFile(*file, 0);
        writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("b"));
        writer.Unlock();
        done->set_value(files.size());
    });
    auto listed = done->get_future();
    if (listed.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        viewer.detach(); // deadlocked: leave it behind
        FAIL() << "the writer's lock is not recursive";
    }
    viewer.join();
    EXPECT_EQ(listed.get(), 1u);
    EXPECT_EQ(ReadRecords(LogFile(QStringLiteral("2020_03_25_0000.log"))).size(), 1u);
}

TEST_F(SysLogWriterTest, RecordIsWrittenByteExact) {
    context.SetUser(QStringLiteral("管理员"));
    writer.WriteLog(SYSLOG_ALARM, QStringLiteral("大门_1"), 3, QStringLiteral("视频移动报警"));

    SYSLOG_RECORD expected;
    // The comparison covers all 410 bytes, so the unused end of each field has to be zero here as
    // in the file.
    std::memset(&expected, 0, sizeof expected);
    expected.type = 1;
    expected.channel = 3;
    std::strcpy(expected.time, "2020-03-25 14-30-05");
    const QByteArray user = TextCodec::Encode(QStringLiteral("管理员"));
    const QByteArray text = TextCodec::Encode(QStringLiteral("视频移动报警"));
    const QByteArray name = TextCodec::Encode(QStringLiteral("大门_1"));
    std::memcpy(expected.user, user.constData(), user.size());
    std::memcpy(expected.text, text.constData(), text.size());
    std::memcpy(expected.name, name.constData(), name.size());

    QFile file(LogFile(QStringLiteral("2020_03_25_0000.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), RecordBytes(expected));
}

// Rule: appends are whole records. A part of a record left by an earlier
// failed write is cut off before the next record; a write that fails is cut
// back, so every later record of the day stays on its place.
TEST_F(SysLogWriterTest, AppendsAreWholeRecords) {
    const QString day = LogFile(QStringLiteral("2020_03_25_0000.log"));
    writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("first"));
    QFile file(day);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The file is now 510 bytes long. The next write has to cut it to 410 and then append, which
    // gives 820.
    file.write(QByteArray(100, 'x'));
    file.close();
    writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("second"));
    const QByteArray beforeFailure = Bytes(day);
    ASSERT_EQ(beforeFailure.size(), 2 * 410);
    EXPECT_STREQ(ReadRecords(day)[1].text, "second");
    {
        // A third record would end at 1230 bytes and the limit is 920, so at most 100 bytes of it
        // fit. That part has to be removed again, back to 820.
        const FileSizeLimit full(2 * 410 + 100);
        writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("third"));
    }
    EXPECT_EQ(Bytes(day), beforeFailure);
}

TEST_F(SysLogWriterTest, FieldsAreCutToTheirSizeLessOneOnCharacterBoundaries) {
    struct Case {
        const char* what;
        QString text, name, user, time;
        int textBytes, nameBytes, userBytes, timeBytes;
    };
    const QString wide128 = QString(128, QChar(0x62A5)); // 256 bytes encoded
    // In the double-byte case 128 characters make 256 bytes, one over the 255 allowed; half a
    // character may not stay, so 254 remain. In the same way 50 characters, 100 bytes, go to 98,
    // and 16 characters, 32 bytes, go to 30.
    const Case cases[] = {
        {"ascii over the limits", QString(300, 'a'), QString(120, 'n'), QString(40, 'u'), QString(25, 't'), 255, 99, 31, 19},
        {"exactly at the limits", QString(255, 'a'), QString(99, 'n'), QString(31, 'u'), QString(19, 't'), 255, 99, 31, 19},
        {"double-byte text never split", wide128, QString(50, QChar(0x95E8)), QString(16, QChar(0x7BA1)),
         QStringLiteral("2020-01-01 00-00-00"), 254, 98, 30, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writer.DeleteAllLogs();
        context.SetUser(c.user);
        // This type takes the caller's time, which the time column needs; SYSLOG_OPERATION would
        // get the clock's.
        writer.WriteLog(SYSLOG_ABNORMAL_EXIT, c.name, 0, c.text, c.time);
        const auto records = ReadRecords(LogFile(QStringLiteral("2020_03_25_0000.log")));
        ASSERT_EQ(records.size(), 1u);
        const SYSLOG_RECORD& r = records[0];
        EXPECT_EQ(static_cast<int>(strnlen(r.text, sizeof r.text)), c.textBytes);
        EXPECT_EQ(static_cast<int>(strnlen(r.name, sizeof r.name)), c.nameBytes);
        EXPECT_EQ(static_cast<int>(strnlen(r.user, sizeof r.user)), c.userBytes);
        EXPECT_EQ(static_cast<int>(strnlen(r.time, sizeof r.time)), c.timeBytes);
        // A character cut in half would decode to something that is not in the original, and
        // startsWith would fail.
        EXPECT_TRUE(c.text.startsWith(TextCodec::DecodeField(r.text, sizeof r.text)));
        EXPECT_TRUE(c.name.startsWith(TextCodec::DecodeField(r.name, sizeof r.name)));
        EXPECT_TRUE(c.time.startsWith(TextCodec::DecodeField(r.time, sizeof r.time)));
    }
}

TEST_F(SysLogWriterTest, OnlyTheAbnormalExitRecordTakesTheCallersTime) {
    writer.WriteLog(SYSLOG_ABNORMAL_EXIT, QString(), 0, QStringLiteral("exit"), QStringLiteral("2020-03-24 09-00-00"));
    writer.WriteLog(SYSLOG_OPERATION, QString(), 0, QStringLiteral("login"), QStringLiteral("2020-03-24 09-00-00"));
    const auto records = ReadRecords(LogFile(QStringLiteral("2020_03_25_0000.log")));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[0].time, "2020-03-24 09-00-00");
    EXPECT_STREQ(records[1].time, "2020-03-25 14-30-05");
}

TEST_F(SysLogWriterTest, AFullFileRotatesToTheNextNumberOfTheDay) {
    context.logSizeMb = 5;
    // Whole records: 12488 fill 5 MB, 12487 do not.
    MakeFile(QStringLiteral("2020_03_25_0000.log"), 12488 * 410);
    // The two sizes are 5,120,080 and 5,119,670 bytes, on either side of 5 * 1,024,000 =
    // 5,120,000. One more record brings the second file to 12488 records and so makes it full.
    MakeFile(QStringLiteral("2020_03_25_0001.log"), 12487 * 410);
    writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("a"));
    EXPECT_EQ(QFileInfo(LogFile(QStringLiteral("2020_03_25_0000.log"))).size(), 12488 * 410);
    EXPECT_EQ(QFileInfo(LogFile(QStringLiteral("2020_03_25_0001.log"))).size(), 12488 * 410);

    // Now the second is full as well: the third is started.
    writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("b"));
    EXPECT_EQ(QFileInfo(LogFile(QStringLiteral("2020_03_25_0002.log"))).size(), 410);
}

TEST_F(SysLogWriterTest, WhenEveryNumberOfTheDayIsFullRecordsGoToTheLastOne) {
    context.logSizeMb = 0; // every existing file counts as full
    // Numbers run from 0000 to 9998, and 9999 stays unused. As the files are empty, the 410 bytes
    // found afterwards are exactly the one record, written although its file counts as full.
    for (int n = 0; n <= 9998; ++n)
        MakeFile(QString::asprintf("2020_03_25_%04d.log", n), 0);
    writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("a"));
    EXPECT_EQ(QFileInfo(LogFile(QStringLiteral("2020_03_25_9998.log"))).size(), 410);
    EXPECT_FALSE(QFileInfo::exists(LogFile(QStringLiteral("2020_03_25_9999.log"))));
}

TEST_F(SysLogWriterTest, DiskRecordsSearchFromTheFirstFileAndMoveTheRememberedNumber) {
    context.logSizeMb = 1;
    // At 1 MB a file of 1,024,000 bytes is full, so files 0 and 1 are passed over, and file 2 is
    // started and remembered.
    MakeFile(QStringLiteral("2020_03_25_0000.log"), 1024000);
    MakeFile(QStringLiteral("2020_03_25_0001.log"), 1024000);
    writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("to 2"));
    EXPECT_EQ(QFileInfo(LogFile(QStringLiteral("2020_03_25_0002.log"))).size(), 410);

    // Room again in file 1: other types stay with the remembered file 2,
    // a disk record takes the first file with room and is remembered.
    QFile::resize(LogFile(QStringLiteral("2020_03_25_0001.log")), 0);
    writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("still 2"));
    EXPECT_EQ(QFileInfo(LogFile(QStringLiteral("2020_03_25_0002.log"))).size(), 820);
    // File 0 is still full, so the search from the start stops at file 1. The alarm after it goes
    // there too, which makes two records, 820 bytes; otherwise file 2 would have grown to 1230.
    writer.WriteLog(SYSLOG_DISK, QString(), 0, QStringLiteral("disk to 1"));
    writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("now 1"));
    EXPECT_EQ(QFileInfo(LogFile(QStringLiteral("2020_03_25_0001.log"))).size(), 820);
}

// The writer keeps the day's file open between records: whatever happens to
// the file or the date meanwhile, the next record lands in the file that
// bears the day's name.
TEST_F(SysLogWriterTest, TheNextRecordFollowsTheFileOfTheDay) {
    const QString day = QStringLiteral("2020_03_25_0000.log");
    struct Case {
        const char* what;
        std::function<void(const QString& path, CManualClock& clock)> change;
        const char* expectedFile;
        qint64 expectedSize;
    };
    // After a deletion the new file holds just the second record, 410 bytes; a replacing copy
    // already holds the first, so 820; a new date starts its own file, 410. Writing through the
    // old open handle would add to a file no longer found under the expected name.
    const Case cases[] = {
        {"deleted", [](const QString& path, CManualClock&) { QFile::remove(path); },
         "2020_03_25_0000.log", 410},
        {"replaced by a copy",
         [](const QString& path, CManualClock&) {
             // QFile::rename does not replace an existing file, so the C function puts the copy
             // over the path, which then names a different file from the one held open.
             QFile::copy(path, path + QStringLiteral(".new"));
             ::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData());
         },
         "2020_03_25_0000.log", 820},
        {"next day", [](const QString&, CManualClock& clock) { clock.SetLocalTime(QDateTime(QDate(2020, 3, 26), QTime(0, 0, 1))); },
         "2020_03_26_0000.log", 410},
    };
    for (const Case& c : cases) {
        writer.DeleteAllLogs();
        clock.SetLocalTime(QDateTime(QDate(2020, 3, 25), QTime(14, 30, 5)));
        writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("first"));
        ASSERT_EQ(QFileInfo(LogFile(day)).size(), 410) << c.what;
        c.change(LogFile(day), clock);
        writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("second"));
        EXPECT_EQ(QFileInfo(LogFile(QString::fromLatin1(c.expectedFile))).size(), c.expectedSize) << c.what;
        const auto records = ReadRecords(LogFile(QString::fromLatin1(c.expectedFile)));
        ASSERT_FALSE(records.empty()) << c.what;
        EXPECT_EQ(TextCodec::DecodeField(records.back().text, sizeof records.back().text), QStringLiteral("second"))
            << c.what;
    }
}

TEST_F(SysLogWriterTest, RecordsFromManyThreadsAreNeverTorn) {
    context.logSizeMb = 1; // about 2,500 records a file: the threads rotate too
    constexpr int kThreads = 8;
    constexpr int kPerThread = 600;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i)
                writer.WriteLog(SYSLOG_CONNECTION, QStringLiteral("摄像机%1").arg(t), static_cast<uint8_t>(t),
                                QStringLiteral("线程 %1 记录 %2").arg(t).arg(i));
        });
    }
    for (auto& thread : threads)
        thread.join();

    // Each record carries its thread number in channel, name and text, so a mix of two records
    // shows as a mismatch. The pair of thread and index is unique: a failed insert means a
    // duplicate, and 4800 pairs at the end mean that none was lost.
    std::set<std::pair<int, int>> seen;
    const QStringList names = LogNames();
    // 4800 records make 1,968,000 bytes, more than the 1,024,000 that fill one file, so at least
    // two files are expected.
    EXPECT_GE(names.size(), 2);
    for (const QString& name : names) {
        EXPECT_EQ(QFileInfo(LogFile(name)).size() % 410, 0) << name.toStdString();
        for (const SYSLOG_RECORD& r : ReadRecords(LogFile(name))) {
            const QStringList parts = TextCodec::DecodeField(r.text, sizeof r.text).split(QLatin1Char(' '));
            ASSERT_EQ(parts.size(), 4);
            const int t = parts[1].toInt();
            EXPECT_EQ(r.channel, t);
            EXPECT_EQ(TextCodec::DecodeField(r.name, sizeof r.name), QStringLiteral("摄像机%1").arg(t));
            EXPECT_TRUE(seen.emplace(t, parts[3].toInt()).second);
        }
    }
    EXPECT_EQ(seen.size(), size_t(kThreads * kPerThread));
}

TEST_F(SysLogWriterTest, PurgeKeepsTheNewestDays) {
    // Five days of records, two files on the second day.
    for (int day = 21; day <= 25; ++day) {
        clock.SetLocalTime(QDateTime(QDate(2020, 3, day), QTime(8, 0)));
        writer.WriteLog(SYSLOG_OPERATION, QString(), 0, QStringLiteral("login"));
    }
    // The second file on day 22 separates days from files: keeping 5 days must leave 6 files.
    MakeFile(QStringLiteral("2020_03_22_0001.log"), 410);
    MakeFile(QStringLiteral("notes.txt"), 10);
    const QStringList all = LogNames();

    struct Case {
        int keepDays;
        int expectedFiles;
        const char* oldestKept;
    };
    // The rounds work on what earlier ones left, so those that delete nothing come first. Zero and
    // negative values purge nothing. Keeping 3 days leaves the 23rd to the 25th, and keeping 1
    // leaves the 25th.
    const Case cases[] = {{0, 6, "2020_03_21_0000.log"}, {5, 6, "2020_03_21_0000.log"}, {-1, 6, "2020_03_21_0000.log"},
                          {3, 3, "2020_03_23_0000.log"}, {1, 1, "2020_03_25_0000.log"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keepDays);
        writer.PurgeOldDays(c.keepDays);
        const QStringList left = LogNames();
        EXPECT_EQ(left.size(), c.expectedFiles);
        ASSERT_FALSE(left.isEmpty());
        EXPECT_EQ(left.first(), QLatin1String(c.oldestKept));
    }
    EXPECT_TRUE(QFileInfo::exists(LogFile(QStringLiteral("notes.txt"))));
}

// Files without a date key, such as the disk manager's own log, are not days
// of the system log: they neither count nor go.
TEST_F(SysLogWriterTest, PurgeCountsOnlyDayNamedFiles) {
    for (int day = 23; day <= 25; ++day)
        MakeFile(QString::asprintf("2020_03_%02d_0000.log", day), 410);
    // Names such as a.log and diskadmin.log sort after the dates, so a purge that took them for
    // the newest days would delete real ones.
    const QStringList strays = {"diskadmin.log", "2020_03_diskadmin.log", "20200322.log", "a.log"};
    for (const QString& stray : strays)
        MakeFile(stray, 10);

    struct Case {
        int keepDays;
        const char* oldestDayKept;
    };
    for (const Case& c : {Case{3, "2020_03_23_0000.log"}, Case{2, "2020_03_24_0000.log"}}) {
        SCOPED_TRACE(c.keepDays);
        writer.PurgeOldDays(c.keepDays);
        QStringList days = LogNames();
        for (const QString& stray : strays)
            EXPECT_EQ(days.removeAll(stray), 1) << stray.toStdString();
        EXPECT_EQ(days.size(), c.keepDays);
        ASSERT_FALSE(days.isEmpty());
        EXPECT_EQ(days.first(), QLatin1String(c.oldestDayKept));
    }
}

TEST_F(SysLogWriterTest, ListsReadableRegularLogFilesOnly) {
    const QByteArray record = RecordBytes(TestRecord(0, 0, "t", "u", "x", "n"));
    // Each of the four gets one whole record, so it is the name and not the size that keeps the
    // last two off the list.
    for (const char* name : {"2020_03_25_0000.log", "2020_03_25_0001.log", "2020_03_diskadmin.log", "short.log"}) {
        MakeFile(QLatin1String(name), 0);
        QFile file(LogFile(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(record);
    }
    MakeFile(QStringLiteral("2020_03_24_0000.log"), 409); // shorter than a record

    std::vector<std::unique_ptr<CSysLogFile>> files;
    writer.ListLogFiles(files);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]->Name(), QStringLiteral("2020_03_25_0000"));
    EXPECT_EQ(files[1]->Name(), QStringLiteral("2020_03_25_0001"));
    EXPECT_EQ(files[1]->Path(), LogFile(QStringLiteral("2020_03_25_0001.log")));
}

TEST_F(SysLogWriterTest, DeletingByFilterRemovesOneTypeOrTheWholeFile) {
    for (uint8_t type : {0, 1, 5, 1})
        writer.WriteLog(type, QString(), 0, QStringLiteral("t%1").arg(type));
    CSysLogFile file;
    ASSERT_TRUE(file.Open(LogFile(QStringLiteral("2020_03_25_0000.log"))));

    writer.DeleteLogFile(file, 2); // type 1 only, unlike extraction
    const auto left = ReadRecords(file.Path());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].type, 0);
    EXPECT_EQ(left[1].type, 5);

    writer.DeleteLogFile(file, 0);
    EXPECT_FALSE(QFileInfo::exists(file.Path()));

    writer.WriteLog(SYSLOG_ALARM, QString(), 0, QStringLiteral("a"));
    // A one-byte file without a date, which a purge would leave alone, has to go here too.
    MakeFile(QStringLiteral("other.log"), 1);
    writer.DeleteAllLogs();
    EXPECT_TRUE(LogNames().isEmpty());
}

} // namespace
