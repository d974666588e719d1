/*
 * Follows recordings from writing to viewing: the tests write short files with known colours and
 * times, then read them back, show them in the player window and fetch them from a simulated
 * server. Since the hue tells the second and the frame number tells the time, each expected value
 * can be worked out from kStart, kFrameRate and kSeconds. The fetch test also needs a loaded site
 * and a recording entered in its store before the player's arguments can lead to a copy.
 */
#include "platform/quistal/QuistalSim.h"
#include "platform/ravelink/RavelinkRecorder.h"
#include "platform/ravelink/RavelinkRecordingFile.h"
#include "platform/sim/SimRecordStore.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "player/PlayerArgs.h"
#include "player/PlayerWindow.h"
#include "player/RemoteFetch.h"
#include "storage/FileSearchService.h"
#include "support/TempProgramFolder.h"

#include <QColor>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Local time, because the player's arguments and the window's time text carry no time zone and are
// compared with it.
const QDateTime kStart(QDate(2024, 3, 5), QTime(10, 0, 0), Qt::LocalTime);
// 4 frames a second for 5 seconds give frames 0 to 19, 250 ms apart.
constexpr int kFrameRate = 4;
constexpr int kSeconds = 5;

// Writes a B2 (seconds only) or B3 recording of kSeconds at kFrameRate; the
// frames' colours step through the hue by second so that a picture shows
// where it lies.
void WriteRecording(const QString& path, CRavelinkFrame::Kind kind) {
    // A failed ASSERT in here leaves only this helper, not the test that called it.
    CRavelinkRecorder recorder(kind, QSize(64, 48), kFrameRate, 0);
    ASSERT_TRUE(recorder.Open(path));
    for (int n = 0; n < kSeconds * kFrameRate; ++n) {
        QImage frame(64, 48, QImage::Format_RGB32);
        // Integer division keeps one hue for a whole second: frames 8 to 11 get 2 * 60 = 120, and
        // the last second gets 240.
        frame.fill(QColor::fromHsv((n / kFrameRate) * 60, 255, 255));
        CRavelinkRecorder::FrameWritten written;
        ASSERT_TRUE(recorder.WriteFrame(frame, kStart.addMSecs(n * 1000 / kFrameRate), written));
    }
    recorder.Close();
}

// Rounds the middle pixel to the nearest multiple of 60, as JPEG shifts colours a little: 118
// gives 120, and 350 wraps round to 0. Data that is no picture gives -1, but a grey pixel, whose
// hue is -1, gives 0.
int HueOf(const QByteArray& jpeg) {
    const QImage picture = QImage::fromData(jpeg, "JPG");
    return picture.isNull() ? -1 : (picture.pixelColor(32, 24).hsvHue() + 30) / 60 * 60 % 360;
}

} // namespace

// Both frame kinds: every frame is found with its time (B2 frames spread
// over their second), a time maps to the frame shown then, and the
// payloads are the pictures.
TEST(RecordingFile, FramesAndTimes) {
    TempProgramFolder folder;
    for (const auto kind : {CRavelinkFrame::Kind::B2, CRavelinkFrame::Kind::B3}) {
        const QString path = folder.File(QStringLiteral("r%1.mp4").arg(int(kind)));
        WriteRecording(path, kind);
        CRavelinkRecordingFile file;
        ASSERT_TRUE(file.Open(path)) << int(kind);
        ASSERT_EQ(file.FrameCount(), kSeconds * kFrameRate);
        const int64_t start = kStart.toMSecsSinceEpoch();
        EXPECT_EQ(file.StartMs(), start);
        EXPECT_EQ(file.TimeMs(5), start + 1250);
        // A frame is shown until the next one starts: frame 4 starts at 1000, so 1249 still finds
        // it and 1250 finds frame 5. Times before the start give the first frame, times past the
        // end the last.
        const std::pair<int64_t, int> at[] = {{-5000, 0}, {0, 0},     {1249, 4},
                                              {1250, 5},  {4999, 19}, {99999, 19}};
        for (const auto& [offset, frame] : at)
            EXPECT_EQ(file.FrameAt(start + offset), frame) << int(kind) << " " << offset;
        // Frame 9 lies in second 2, hence hue 120; index 20 is one past the last frame and gives
        // an empty payload.
        EXPECT_EQ(HueOf(file.Payload(9)), 120);
        EXPECT_TRUE(file.Payload(20).isEmpty());
    }
    folder.Write(QStringLiteral("bad.mp4"), QByteArray(300, 'x'));
    CRavelinkRecordingFile bad;
    EXPECT_FALSE(bad.Open(folder.File(QStringLiteral("bad.mp4"))));
    EXPECT_FALSE(bad.Open(folder.File(QStringLiteral("missing.mp4"))));
}

// The three forms of the player's arguments; the password file is read
// once and removed.
TEST(PlayerArgs, Forms) {
    TempProgramFolder folder;
    folder.Write(QStringLiteral("pw"), "s3cret");
    // A leading @ makes the argument a reference to a file holding the password; the quotes round
    // the server name are not part of the name.
    const QString reference = QLatin1Char('@') + folder.File(QStringLiteral("pw"));
    const PlayerArgs remote =
        PlayerArgs::Parse({"d:\\r\\a.mp4", "*far", "10.0.0.1", "3000", "admin", reference, "'Gate'"});
    EXPECT_EQ(remote.kind, PlayerArgs::kRemoteFile);
    EXPECT_EQ(remote.password, "s3cret");
    EXPECT_EQ(remote.server, "Gate");
    EXPECT_EQ(remote.port, 3000);
    EXPECT_FALSE(folder.Exists(QStringLiteral("pw")));

    // One argument holds all fields, split by +-+: name, address, port, user, password, channel,
    // start and end. With too few of them the result is kInvalid, as checked below.
    const PlayerArgs byTime = PlayerArgs::Parse(
        {"*nfstime+-+Gate+-+10.0.0.1+-+3000+-+admin+-+pw+-+1+-+20240305100000+-+20240305100500"});
    EXPECT_EQ(byTime.kind, PlayerArgs::kRemoteTime);
    EXPECT_EQ(byTime.channel, 1);
    EXPECT_EQ(byTime.start, kStart);
    EXPECT_EQ(byTime.end, kStart.addSecs(300));

    EXPECT_EQ(PlayerArgs::Parse({"/x/a.mp4"}).kind, PlayerArgs::kLocal);
    EXPECT_EQ(PlayerArgs::Parse({}).kind, PlayerArgs::kInvalid);
    EXPECT_EQ(PlayerArgs::Parse({"*nfstime+-+Gate"}).kind, PlayerArgs::kInvalid);
}

// The window shows the picture of the frame at a time sought (within the
// second), steps frame by frame and plays on in time.
TEST(PlayerWindow, SeeksStepsAndPlays) {
    TempProgramFolder folder;
    const QString path = folder.File(QStringLiteral("r.mp4"));
    WriteRecording(path, CRavelinkFrame::Kind::B3);
    CRavelinkRecordingFile file;
    ASSERT_TRUE(file.Open(path));
    // The window works on the file passed in; declared after it, the window is destroyed first.
    CPlayerWindow window(file);
    window.resize(400, 360);
    window.show();
    window.SeekTo(kStart.addSecs(3));
    // 3 seconds at 4 frames a second is frame 12, whose hue is 3 * 60 = 180. The label's picture
    // is rounded the same way as in HueOf.
    EXPECT_EQ(window.CurrentFrame(), 12);
    EXPECT_EQ(window.TimeText(), "2024-03-05 10:00:03");
    EXPECT_LE(std::abs(file.TimeMs(window.CurrentFrame()) - kStart.addSecs(3).toMSecsSinceEpoch()), 1000);
    const QPixmap shown = window.findChild<QLabel*>()->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ((shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2).hsvHue() + 30) / 60 * 60 %
                  360,
              180);
    window.Step();
    EXPECT_EQ(window.CurrentFrame(), 13);
    EXPECT_FALSE(window.IsPlaying());
    const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        window.grab().save(shots + QStringLiteral("/player.png"));
    window.Play();
    QEventLoop wait;
    // Playback needs a running event loop. 600 ms at 250 ms a frame is about two frames on from
    // 13; the range of 14 to 17 leaves room for late or early timers.
    QTimer::singleShot(600, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_GE(window.CurrentFrame(), 14);
    EXPECT_LE(window.CurrentFrame(), 17);
    window.Pause();
}

// A remote recording is fetched through the player SDK from the simulated
// server's store; a refused login fetches nothing.
TEST(RemoteFetch, FetchesFromTheServersStore) {
    TempProgramFolder folder;
    folder.Write(QStringLiteral("site.ini"),
                 "[Site]\r\nConnectTime=50\r\n[Server1]\r\nName=Gate\r\n"
                 "Address=10.1.0.5\r\nPort=5050\r\nUser=admin\r\nPassword=secret\r\n"
                 "Channels=2\r\nDeviceText=TF01\r\n");
    CSimSite::Instance().Load(folder.File(QStringLiteral("site.ini")));
    QuistalSim::SetStoreSearch(CFileSearchService::SearchStore);
    QuistalSim::SetDownloadStepMs(1);
    auto server = CSimSite::Instance().Server(QStringLiteral("Gate"));
    CSimRecordStore::NewRecording recording;
    // The store hands out the path and the index entry first; the file is then written to that
    // path, and the entry gets its end time last, 5 seconds after kStart.
    ASSERT_TRUE(server->RecordStore().CreateRecording(1, 64, kStart, recording));
    WriteRecording(recording.path, CRavelinkFrame::Kind::B3);
    ASSERT_TRUE(server->RecordStore().SetEndTime(recording.indexPath, recording.entryOffset,
                                                 kStart.addSecs(kSeconds).toSecsSinceEpoch()));
    PlayerArgs args =
        PlayerArgs::Parse({recording.path, "*far", "10.1.0.5", "5050", "admin", "secret", "'Gate'"});
    // The span asked for is only one second inside the recording, yet the copy is expected to have
    // all 20 frames: a fetch by time brings the whole file.
    PlayerArgs byTime = PlayerArgs::Parse(
        {"*nfstime+-+Gate+-+10.1.0.5+-+5050+-+admin+-+secret+-+1+-+20240305100001+-+20240305100002"});
    for (const PlayerArgs& remote : {args, byTime}) {
        const QString copy = RemoteFetch::Fetch(remote);
        ASSERT_FALSE(copy.isEmpty()) << remote.kind;
        CRavelinkRecordingFile file;
        EXPECT_TRUE(file.Open(copy));
        EXPECT_EQ(file.FrameCount(), kSeconds * kFrameRate);
        QFile::remove(copy);
    }
    // These arguments have just worked, so only the password can make this fetch come back empty.
    args.password = QStringLiteral("wrong");
    EXPECT_TRUE(RemoteFetch::Fetch(args).isEmpty());
    // The site is shared by the whole process, so it is unloaded for the tests that follow.
    CSimSite::Instance().Unload();
}
