/*
 * Runs CDebugLog on a manual clock in a temporary program folder and checks the exact bytes of its
 * files. An entry is a 24-character time stamp, a NUL and the message, and one NUL closes the
 * file. The next entry overwrites that closing NUL, so a message runs straight into the following
 * stamp. The time also names each file, which is why the tests move the clock by hand.
 */
#include "support/TempProgramFolder.h"

#include "common/DebugLog.h"
#include "common/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

// The attribute lets the compiler check the arguments from the third on against the format, which
// is the second.
void Write(CDebugLog& log, const char* format, ...) __attribute__((format(printf, 2, 3)));
// CDebugLog::Write takes a va_list, so this wrapper packs the arguments for it and ends the list
// after the call.
void Write(CDebugLog& log, const char* format, ...) {
    va_list args;
    va_start(args, format);
    log.Write(format, args);
    va_end(args);
}

class DebugLogTest : public ::testing::Test {
protected:
    DebugLogTest() : clock(QDateTime(QDate(2020, 3, 25), QTime(14, 30, 5))), log(clock) {}

    QString LogFolder() const { return folder.File(QStringLiteral("drives/C/Vexo/ClientLog")); }
    // A file that can't be opened gives empty bytes, so a missing log fails the comparison instead
    // of stopping the test.
    QByteArray Contents(const QString& name) const {
        QFile file(LogFolder() + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The order matters: members are built from top to bottom and destroyed in reverse, so the
    // log, which is given the clock, goes before the clock and the folder do.
    TempProgramFolder folder;
    CManualClock clock;
    CDebugLog log;
};

TEST_F(DebugLogTest, EntriesAreStampNulMessageAndTheFileEndsWithOneNul) {
    Write(log, "RemoveDirectoriesEx FindFirstFile ErrorCode: %d \n", 3);
    clock.Advance(1000);
    Write(log, "second");
    EXPECT_EQ(log.FilePath(), LogFolder() + QStringLiteral("/20200325143005.log"));
    // The length is given as a sum because the text holds NULs that would cut it short. The 49
    // counts the first message with its line end, which grew from \n to \r\n. The file keeps the
    // name of the first write although the second comes a second later.
    EXPECT_EQ(Contents(QStringLiteral("20200325143005.log")),
              QByteArray("Wed Mar 25 14:30:05 2020\0RemoveDirectoriesEx FindFirstFile ErrorCode: 3 \r\n"
                         "Wed Mar 25 14:30:06 2020\0second\0",
                         24 + 1 + 49 + 24 + 1 + 6 + 1));
}

TEST_F(DebugLogTest, LongMessagesAreCutTo1023Characters) {
    const std::string message(1500, 'm');
    Write(log, "%s", message.c_str());
    const QByteArray contents = Contents(QStringLiteral("20200325143005.log"));
    // Stamp, NUL, the 1023 characters that are kept and the closing NUL make 1049 bytes.
    EXPECT_EQ(contents.size(), 24 + 1 + 1023 + 1);
    EXPECT_TRUE(contents.endsWith(QByteArray(1023, 'm') + QByteArray(1, '\0')));
}

TEST_F(DebugLogTest, AFileOf512000BytesIsFollowedByANewOneNamedByTheTime) {
    ASSERT_EQ(log.Open(), 0);
    const QString first = log.FilePath();
    // One byte below the limit, so the next entry still goes into this file and carries it past
    // 512000. The size is looked at before an entry is written, not after.
    ASSERT_TRUE(QFile::resize(first, 511999));
    clock.Advance(61000);
    Write(log, "still first");
    EXPECT_EQ(log.FilePath(), first);

    clock.Advance(1000);
    Write(log, "new file"); // the first one has grown past the limit
    // 14:30:05 plus 61 seconds and one more is 14:31:07.
    EXPECT_EQ(log.FilePath(), LogFolder() + QStringLiteral("/20200325143107.log"));
    EXPECT_TRUE(Contents(QStringLiteral("20200325143107.log")).startsWith("Wed Mar 25 14:31:07 2020"));
}

TEST_F(DebugLogTest, AnExistingFileOfTheSameSecondIsContinued) {
    QDir().mkpath(LogFolder());
    QFile existing(LogFolder() + QStringLiteral("/20200325143005.log"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // Ends with a NUL like a real log. The new stamp takes the place of that NUL, so the expected
    // text has none after "earlier".
    existing.write(QByteArray("earlier\0", 8));
    existing.close();
    Write(log, "later");
    EXPECT_EQ(Contents(QStringLiteral("20200325143005.log")),
              QByteArray("earlier", 7) + QByteArray("Wed Mar 25 14:30:05 2020\0later\0", 24 + 1 + 5 + 1));
}

TEST_F(DebugLogTest, EntriesFromManyThreadsDoNotInterleave) {
    constexpr int kThreads = 6;
    constexpr int kEntries = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEntries; ++i)
                Write(log, "thread %d entry %d", t, i);
        });
    for (auto& thread : threads)
        thread.join();
    // stamp NUL message stamp NUL message ... NUL: each message is followed
    // by the next stamp, which replaced the NUL that ended it.
    const QByteArray stamp = "Wed Mar 25 14:30:05 2020";
    const QList<QByteArray> parts = Contents(QStringLiteral("20200325143005.log")).split('\0');
    // Splitting 1200 entries at the NULs gives 1202 parts: the first stamp, the 1200 messages and
    // an empty part after the last NUL.
    ASSERT_EQ(parts.size(), kThreads * kEntries + 2);
    EXPECT_EQ(parts.first(), stamp);
    EXPECT_EQ(parts.last(), QByteArray());
    const QRegularExpression message(QStringLiteral("^thread (\\d) entry (\\d+)$"));
    std::set<std::pair<int, int>> seen;
    for (int i = 1; i <= kThreads * kEntries; ++i) {
        QByteArray part = parts[i];
        // All messages but the last have the next stamp attached, which has to come off before the
        // pattern is matched.
        if (i < kThreads * kEntries) {
            ASSERT_TRUE(part.endsWith(stamp)) << part.constData();
            part.chop(stamp.size());
        }
        const auto match = message.match(QString::fromLatin1(part));
        ASSERT_TRUE(match.hasMatch()) << part.constData();
        // The insertion fails for a pair seen before, so together with the final count this shows
        // that each entry arrived exactly once.
        EXPECT_TRUE(seen.emplace(match.captured(1).toInt(), match.captured(2).toInt()).second);
    }
    EXPECT_EQ(seen.size(), size_t(kThreads * kEntries));
}

// A log made without a clock follows the default clock of each moment and
// keeps nothing of one that was the default when it was made.
TEST_F(DebugLogTest, TheDefaultClockIsTakenAtEachWrite) {
    auto earlier = std::make_unique<CManualClock>(QDateTime(QDate(2019, 1, 2), QTime(3, 4, 5)));
    IClock* previous = SetDefaultClock(earlier.get());
    CDebugLog fresh;
    SetDefaultClock(&clock);
    // The clock that was the default at construction is freed before the write, so a log that had
    // kept its address would now use dead memory.
    earlier.reset();

    Write(fresh, "x");
    // The fixture's clock dies with the test, so the former default has to return first.
    SetDefaultClock(previous);
    EXPECT_EQ(fresh.FilePath(), LogFolder() + QStringLiteral("/20200325143005.log"));
    EXPECT_TRUE(Contents(QStringLiteral("20200325143005.log")).startsWith("Wed Mar 25 14:30:05 2020"));
}

TEST_F(DebugLogTest, NothingIsWrittenWhileOff) {
    log.SetEnabled(false);
    Write(log, "x");
    // While off, the log doesn't even create its file.
    EXPECT_FALSE(QFileInfo::exists(LogFolder() + QStringLiteral("/20200325143005.log")));
}

} // namespace
