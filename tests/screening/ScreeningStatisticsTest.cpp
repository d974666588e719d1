#include "screening/ScreeningStatistics.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>

#include <vector>

namespace {

QDateTime At(int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(2020, month, day), QTime(hour, minute, second));
}

struct StatisticsTest : ::testing::Test {
    StatisticsTest() { statistics.StartPeriod(QDate(2020, 7, 8)); }

    // A person counted by a poll, then the check after it.
    void CountAt(bool normal, const QDateTime& now) {
        statistics.CountPerson(normal);
        statistics.AppendDaily(now, false);
    }
    QByteArray Daily() const { return folder.Read(CScreeningStatistics::kDailyFile); }
    QByteArray Current() const { return folder.Read(CScreeningStatistics::kCurrentFile); }

    TempProgramFolder folder;
    std::vector<ScreeningCounters> shown;
    CScreeningStatistics statistics{[this](const ScreeningCounters& c) { shown.push_back(c); }};
};

const QByteArray kZeros(12, '\0');

} // namespace

// Rule: the first check on a later date appends the closed day's line
// stamped 23:59:59 (CRLF), with a person counted by the poll just before
// the check; then counters and statistics_curr.data are zero. Later checks
// of the same day append nothing.
TEST_F(StatisticsTest, FirstCheckOfANewDayClosesThePreviousDay) {
    for (int i = 0; i < 10; ++i)
        CountAt(true, At(7, 8, 9, i, 0));
    CountAt(false, At(7, 8, 12, 0, 0));
    EXPECT_EQ(Current(), QByteArray::fromHex("0b000000010000000a000000"));
    EXPECT_TRUE(Daily().isEmpty());

    CountAt(true, At(7, 9, 0, 0, 0)); // the poll of the check's own step
    EXPECT_EQ(Daily(), "2020-07-08 23:59:59 Total: 12        Abnormal: 1         Normal: 11       \r\n");
    EXPECT_EQ(statistics.Counters(), ScreeningCounters{});
    EXPECT_EQ(shown.back(), ScreeningCounters{});
    EXPECT_EQ(Current(), kZeros);
    EXPECT_EQ(statistics.PeriodDay(), QDate(2020, 7, 9));

    statistics.AppendDaily(At(7, 9, 0, 0, 1), false);
    statistics.AppendDaily(At(7, 9, 23, 59, 59), false);
    EXPECT_EQ(Daily().count('\n'), 1);
}

// Rule: the operator's switch-off appends a line stamped with the current
// date and time and starts a new period of the same day, every time.
TEST_F(StatisticsTest, SwitchOffClosesAPeriodOfTheSameDay) {
    CountAt(true, At(7, 8, 9, 0, 0));
    statistics.AppendDaily(At(7, 8, 10, 15, 30), true);
    CountAt(false, At(7, 8, 11, 0, 0));
    CountAt(false, At(7, 8, 11, 0, 5));
    statistics.AppendDaily(At(7, 8, 16, 0, 5), true);
    CountAt(true, At(7, 8, 17, 0, 0));
    statistics.AppendDaily(At(7, 9, 0, 0, 0), false);
    EXPECT_EQ(Daily(), "2020-07-08 10:15:30 Total: 1         Abnormal: 0         Normal: 1        \r\n"
                       "2020-07-08 16:00:05 Total: 2         Abnormal: 2         Normal: 0        \r\n"
                       "2020-07-08 23:59:59 Total: 1         Abnormal: 0         Normal: 1        \r\n");
}

// Rule: each counter is left-aligned in nine characters; nine digits fill
// the field, more widen the line.
TEST(StatisticsLine, NumbersFillNineCharactersAndLongerOnesWiden) {
    struct Case {
        ScreeningCounters counters;
        QByteArray line;
    } cases[] = {
        {{0, 0, 0}, "L Total: 0         Abnormal: 0         Normal: 0        \r\n"},
        {{123456789, 12345678, 111111111}, "L Total: 123456789 Abnormal: 12345678  Normal: 111111111\r\n"},
        {{1234567890, -1, 2147483647}, "L Total: 1234567890 Abnormal: -1        Normal: 2147483647\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScreeningStatistics::DailyLine(QStringLiteral("L"), c.counters), c.line);
}

// Rule: the counters come from the first 12 bytes of statistics_curr.data
// (a negative one reads as zero); a missing file gives zeros, written at
// once; a shorter one gives all three zero and is kept as .bad, its name
// left free until the next count.
TEST(StatisticsLoad, CountersComeFromTwelveBytesOrAreZero) {
    struct Case {
        const char* name;
        bool exists;
        QByteArray bytes;
        ScreeningCounters counters;
        bool keptBad;
    } cases[] = {
        {"twelve", true, QByteArray::fromHex("0500000002000000ffffff7f"), {5, 2, 2147483647}, false},
        {"longer", true, QByteArray::fromHex("05000000020000000300000009"), {5, 2, 3}, false},
        {"negative", true, QByteArray::fromHex("ffffffff0200000000000080"), {0, 2, 0}, false},
        {"eight", true, QByteArray::fromHex("0500000002000000"), {}, true},
        {"empty", true, QByteArray(), {}, true},
        {"missing", false, QByteArray(), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        if (c.exists)
            folder.Write(CScreeningStatistics::kCurrentFile, c.bytes);
        ScreeningCounters shown{-1, -1, -1};
        CScreeningStatistics statistics([&shown](const ScreeningCounters& s) { shown = s; });
        statistics.LoadCurrent();
        EXPECT_EQ(statistics.Counters(), c.counters);
        EXPECT_EQ(shown, c.counters);
        EXPECT_EQ(folder.Exists(CScreeningStatistics::kCurrentFile + QStringLiteral(".bad")), c.keptBad);
        if (!c.exists) {
            EXPECT_EQ(folder.Read(CScreeningStatistics::kCurrentFile), kZeros);
        }
        if (c.keptBad) {
            EXPECT_FALSE(folder.Exists(CScreeningStatistics::kCurrentFile));
        }
    }
}

// Rule: counters at the largest stored value stay there at the next person
// instead of wrapping to a negative count.
TEST_F(StatisticsTest, CountsStopAtTheLargestStoredValue) {
    folder.Write(CScreeningStatistics::kCurrentFile, QByteArray::fromHex("ffffff7f05000000ffffff7f"));
    statistics.LoadCurrent();
    statistics.CountPerson(true);
    statistics.CountPerson(false);
    EXPECT_EQ(statistics.Counters(), (ScreeningCounters{2147483647, 6, 2147483647}));
    EXPECT_EQ(Current(), QByteArray::fromHex("ffffff7f06000000ffffff7f"));
}

// Rule: a person counted just before the counters are loaded again (a
// relayout while the loop runs) stays counted, in memory and in the file.
TEST_F(StatisticsTest, LoadRightAfterACountKeepsThePerson) {
    statistics.CountPerson(false);
    statistics.LoadCurrent();
    EXPECT_EQ(statistics.Counters(), (ScreeningCounters{1, 1, 0}));
    EXPECT_EQ(Current(), QByteArray::fromHex("010000000100000000000000"));
}

// Rule: a clock set back closes no day: every day closes once.
TEST_F(StatisticsTest, ClockSetBackClosesEveryDayOnce) {
    CountAt(true, At(7, 8, 23, 0, 0));
    statistics.AppendDaily(At(7, 9, 0, 0, 1), false);
    CountAt(false, At(7, 9, 0, 0, 2));
    statistics.AppendDaily(At(7, 8, 23, 59, 50), false); // set back
    CountAt(true, At(7, 8, 23, 59, 55));
    statistics.AppendDaily(At(7, 9, 0, 0, 3), false);
    statistics.AppendDaily(At(7, 10, 0, 0, 0), false);
    EXPECT_EQ(Daily(), "2020-07-08 23:59:59 Total: 1         Abnormal: 0         Normal: 1        \r\n"
                       "2020-07-09 23:59:59 Total: 2         Abnormal: 1         Normal: 1        \r\n");
}

// Rule: a line that cannot be written closes nothing; the next check tries
// again while the date still differs.
TEST_F(StatisticsTest, UnwritableLogKeepsThePeriodOpen) {
    CountAt(true, At(7, 8, 9, 0, 0));
    ASSERT_TRUE(QDir().mkpath(folder.File(CScreeningStatistics::kDailyFile))); // a folder in its place
    statistics.AppendDaily(At(7, 9, 0, 0, 0), false);
    EXPECT_EQ(statistics.Counters(), (ScreeningCounters{1, 0, 1}));
    EXPECT_EQ(statistics.PeriodDay(), QDate(2020, 7, 8));
    ASSERT_TRUE(QDir().rmdir(folder.File(CScreeningStatistics::kDailyFile)));
    statistics.AppendDaily(At(7, 9, 0, 0, 1), false);
    EXPECT_EQ(Daily(), "2020-07-08 23:59:59 Total: 1         Abnormal: 0         Normal: 1        \r\n");
    EXPECT_EQ(statistics.Counters(), ScreeningCounters{});
}
