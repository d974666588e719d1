#include "app/startup/ExitRecord.h"
#include "app/mainwindow/TempVideo.h"
#include "common/IniFile.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

class ExitRecordFolder : public ::testing::Test {
protected:
    QString ExitCode() const {
        return CIniFile(folder.File("exit.ini")).GetString(QStringLiteral("EXIT"), QStringLiteral("EXITCODE"));
    }

    TempProgramFolder folder;
    CExitRecord record;
};

// A first start and a start after an orderly end report nothing; both mark
// the run as running.
TEST_F(ExitRecordFolder, OrderlyEndsReportNothing) {
    EXPECT_FALSE(record.CheckLastExit());
    EXPECT_EQ(ExitCode(), "0");
    record.MarkOrderlyEnd();
    EXPECT_EQ(ExitCode(), "1");
    EXPECT_FALSE(record.CheckLastExit());
    EXPECT_EQ(ExitCode(), "0");
}

// A run that never marked its end is reported with its last heartbeat.
TEST_F(ExitRecordFolder, AbnormalEndReportsTheLastHeartbeat) {
    record.CheckLastExit();
    record.WriteHeartbeat(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 2)));
    EXPECT_EQ(record.CheckLastExit(), QStringLiteral("2026-03-07 09-05-02"));
}

// Missing heartbeat values count 0; longer values are cut to their width.
TEST_F(ExitRecordFolder, HeartbeatFieldsAreReadToTheirWidth) {
    folder.Write("exit.ini", "[EXIT]\r\nEXITCODE=0\r\n[EXITTIME]\r\nYEAR=202612\r\nMONTH=123\r\nSECOND=x\r\n");
    EXPECT_EQ(record.CheckLastExit(), QStringLiteral("2026-12-00 00-00-00"));
}

// The heartbeat is due on every 32nd tick.
TEST(ExitRecordTicks, HeartbeatEvery32ndTick) {
    int ticks = 0;
    std::vector<int> due;
    for (int tick = 1; tick <= 96; ++tick)
        if (CExitRecord::CountTick(ticks))
            due.push_back(tick);
    EXPECT_EQ(due, (std::vector<int>{32, 64, 96}));
}

// The files of "Temp Video" go; the folder and its sub-folders stay.
TEST_F(ExitRecordFolder, TempVideoKeepsFoldersAndLosesFiles) {
    folder.Write("Temp Video/a.mp4", "x");
    folder.Write("Temp Video/.hidden", "x");
    folder.Write("Temp Video/sub/b.mp4", "x");
    TempVideo::Clear();
    EXPECT_FALSE(folder.Exists("Temp Video/a.mp4"));
    EXPECT_FALSE(folder.Exists("Temp Video/.hidden"));
    EXPECT_TRUE(folder.Exists("Temp Video/sub/b.mp4"));
}

} // namespace
