#include "alarms/AlarmDispDlg.h"
#include "alarms/AlarmPopupWorker.h"

#include "platform/SimSiteFixture.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

namespace {

constexpr int kWaitMs = 3000; // only reached when a test fails

const char* const kSite = "[Site]\r\nLinkTime=0\r\n"
                          "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nChannels=2\r\n";

// Alarm records with live capture connections to the simulated site; the
// simulator's clock stands still unless the test moves it.
struct PopupWorkerTest : ::testing::Test {
    PopupWorkerTest() {
        folder.Write(QStringLiteral("site.ini"), kSite);
        clock = std::make_unique<FrozenTime>(folder.File(QStringLiteral("site.ini")));
    }
    ~PopupWorkerTest() override { RAVEL_ClientCleanup(); }

    // A record of the kind with a capture connection in each slot; a slot
    // with a path has its picture still being written.
    std::unique_ptr<ALARM_POPUP_MSG> Record(int pictures, const QString& path1, const QString& path2,
                                            int handles[2]) {
        auto msg = std::make_unique<ALARM_POPUP_MSG>();
        msg->nPictures = pictures;
        msg->pictures[0].path = path1;
        msg->pictures[1].path = path2;
        for (int i = 0; i < 2; ++i) {
            handles[i] = RAVEL_ClientStartCapture("Gate", "10.0.0.1", "admin", "pw", 5050, nullptr, nullptr);
            msg->pictures[i].captureHandle = handles[i];
        }
        return msg;
    }
    static bool Stopped(int handle) {
        for (const SimCall& call : CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientStopCapture"))) {
            if (call.values.value(0) == handle && !call.server.isEmpty())
                return true;
        }
        return false;
    }
    static bool WaitReleased(const int handles[2], int timeoutMs) {
        for (int waited = 0; waited < timeoutMs; waited += 5) {
            if (Stopped(handles[0]) && Stopped(handles[1]))
                return true;
            QThread::msleep(5);
        }
        return Stopped(handles[0]) && Stopped(handles[1]);
    }
    // Moves the clock on in steps until the record is released; the clock
    // time that took, or -1.
    int64_t AdvanceUntilReleased(const int handles[2]) {
        for (int64_t advanced = 0; advanced <= 10000; advanced += 100) {
            if (WaitReleased(handles, 20))
                return advanced;
            clock->Advance(100);
        }
        return -1;
    }

    TempProgramFolder folder;
    std::unique_ptr<FrozenTime> clock;
};

const QString kPicture1 = QStringLiteral("AlarmCapTemp/1.bmp");
const QString kPicture2 = QStringLiteral("AlarmCapTemp/2.bmp");

} // namespace

// Rule: a record with nothing to wait for (a needed path empty, or another
// kind) is released at once, and its captures are stopped.
TEST_F(PopupWorkerTest, RecordWithoutPicturesToWaitForIsReleasedAtOnce) {
    struct Case {
        int pictures;
        QString path1, path2;
    } cases[] = {
        {1, QString(), kPicture2}, {2, kPicture1, QString()}, {2, QString(), kPicture2}, {3, kPicture1, kPicture2},
        {0, kPicture1, kPicture2},
    };
    CAlarmPopupWorker worker;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pictures << c.path1.toStdString() << '|' << c.path2.toStdString());
        int handles[2];
        ASSERT_TRUE(worker.Post(Record(c.pictures, c.path1, c.path2, handles)));
        EXPECT_TRUE(WaitReleased(handles, kWaitMs));
    }
}

// Rule: the worker waits for each needed picture and releases the record
// once they are written, before any time limit.
TEST_F(PopupWorkerTest, WaitsUntilThePicturesAreWritten) {
    CAlarmPopupWorker worker;
    int handles[2];
    auto msg = Record(2, kPicture1, kPicture2, handles);
    ALARM_POPUP_MSG* record = msg.get();
    ASSERT_TRUE(worker.Post(std::move(msg)));
    EXPECT_FALSE(WaitReleased(handles, 150));
    record->pictures[0].final = true;
    EXPECT_FALSE(WaitReleased(handles, 150));
    record->pictures[1].final = true;
    EXPECT_TRUE(WaitReleased(handles, kWaitMs));
}

// Rule: a picture that never arrives ends its wait after 2000 ms; a
// two-picture record then waits for the second one as long again.
TEST_F(PopupWorkerTest, PicturesThatNeverArriveEndTheirWaitsAfterTheLimit) {
    CAlarmPopupWorker worker;
    struct Case {
        int pictures;
        int64_t atLeast, below;
    } cases[] = {{1, 2000, 4000}, {2, 4000, 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        int handles[2];
        ASSERT_TRUE(worker.Post(Record(c.pictures, kPicture1, kPicture2, handles)));
        const int64_t took = AdvanceUntilReleased(handles);
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.below);
    }
}

// Rule: stopping ends the wait in progress and releases the queued records
// without waiting; a record that cannot be posted is released at once.
TEST_F(PopupWorkerTest, StoppingReleasesEveryRecordWithoutWaiting) {
    int handles[3][2];
    {
        CAlarmPopupWorker worker;
        for (auto& pair : handles)
            ASSERT_TRUE(worker.Post(Record(1, kPicture1, QString(), pair)));
        EXPECT_FALSE(WaitReleased(handles[0], 100));
        EXPECT_FALSE(worker.Post(nullptr));
    }
    for (auto& pair : handles)
        EXPECT_TRUE(Stopped(pair[0]) && Stopped(pair[1]));
}

// Rule: the pop-up is created hidden; destroying it stops the worker,
// releasing its records, and empties AlarmCapTemp including sub-folders,
// skipping names that begin with "." and keeping the folder itself; a link
// is removed, never followed.
TEST_F(PopupWorkerTest, DestroyedPopupEmptiesTheCaptureFolder) {
    for (const char* file : {"AlarmCapTemp/a.bmp", "AlarmCapTemp/b.jpg", "AlarmCapTemp/sub/c.bmp",
                             "AlarmCapTemp/sub/deeper/d.bmp", "AlarmCapTemp/.keep", "AlarmCapTemp/.hidden/e.bmp",
                             "outside/kept.bmp"})
        folder.Write(QString::fromLatin1(file), "x");
    ASSERT_TRUE(QFile::link(folder.File(QStringLiteral("outside")), folder.File(QStringLiteral("AlarmCapTemp/link"))));
    int handles[2];
    {
        QWidget owner;
        CAlarmDispDlg popup(&owner);
        owner.show();
        EXPECT_FALSE(popup.isVisible());
        ASSERT_TRUE(popup.PostAlarmMessage(Record(1, kPicture1, QString(), handles)));
    }
    EXPECT_TRUE(Stopped(handles[0]) && Stopped(handles[1]));
    const QDir capture(folder.File(QStringLiteral("AlarmCapTemp")));
    EXPECT_TRUE(capture.exists());
    EXPECT_EQ(capture.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral(".hidden"), QStringLiteral(".keep")}));
    EXPECT_TRUE(folder.Exists(QStringLiteral("AlarmCapTemp/.hidden/e.bmp")));
    EXPECT_TRUE(folder.Exists(QStringLiteral("outside/kept.bmp")));
}
