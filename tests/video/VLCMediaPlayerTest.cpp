#include "platform/sim/SimUrlCamera.h"

#include "platform/surface/ImageVideoSurface.h"
#include "video/MediaLibrary.h"
#include "video/VLCMediaPlayer.h"

#include "StreamPlayerTest.h"
#include "support/TempProgramFolder.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace TuvikVLCMediaPlayer;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWaitMs = 15000;
constexpr int kCameraFrameRate = 15; // CSimUrlCamera's default

int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// True when the picture shows the test pattern's yellow bar on its blue ground.
bool ShowsTestPicture(const QImage& frame) {
    bool yellow = false;
    bool blue = false;
    for (int x = 0; x < frame.width(); x += 2) {
        const QColor c = frame.pixelColor(x, frame.height() / 2);
        yellow = yellow || (c.red() > 180 && c.green() > 150 && c.blue() < 120);
        blue = blue || (c.blue() > 60 && c.red() < 60);
    }
    return yellow && blue;
}

using VLCMediaPlayerTest = StreamPlayerTest;

// A probe counts a URL as reachable only when it reaches playing; a closed
// port fails at once and a server that never answers within the bound.
TEST_F(VLCMediaPlayerTest, ProbeTellsReachableFromDeadUrls) {
    CSimUrlCamera stream;
    CSimUrlCamera silent(CSimUrlCamera::Mode::Silent);
    ASSERT_TRUE(stream.IsListening() && silent.IsListening());
    struct Case {
        const char* rule;
        std::string url;
        bool reachable;
        int64_t maxMs;
    };
    const Case cases[] = {
        {"a live stream", stream.Url().toStdString(), true, 5000},
        {"a closed port", "http://127.0.0.1:" + std::to_string(CSimUrlCamera::ClosedPort()) + "/live.mjpg", false,
         5000},
        {"a server that never answers", silent.Url().toStdString(), false, VLCMediaPlayer::kFirstEventWaitMs + 2000},
        {"a file that does not exist", m_folder.File(QStringLiteral("none.avi")).toStdString(), false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto start = Clock::now();
        EXPECT_EQ(s_player->ProbeUrl(c.url), c.reachable);
        EXPECT_LE(MsSince(start), c.maxMs);
    }
}

// An opened player is left stopped; played, it reports playing through its
// callback and draws the stream at the surface's size; it records the stream
// into a file that plays back, and takes a snapshot.
TEST_F(VLCMediaPlayerTest, PlaysRecordsAndSnapshotsALiveStream) {
    CSimUrlCamera stream;
    CImageVideoSurface surface(QSize(320, 240));
    CodeLog codes;
    void* player = s_player->OpenPlayer(&surface, stream.Url().toStdString(), 200);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(s_player->SetEventCallback(player, CodeLog::Callback, &codes));
    ASSERT_TRUE(s_player->Play(player));
    ASSERT_TRUE(codes.WaitFor(STREAMPLAYCODE_PLAYING, kWaitMs));
    ASSERT_TRUE(surface.WaitForFrames(10, kWaitMs));
    const QImage frame = surface.LastFrame();
    EXPECT_EQ(frame.size(), QSize(320, 240));
    EXPECT_TRUE(ShowsTestPicture(frame));

    const QString snapshot = m_folder.File(QStringLiteral("snap shot.png"));
    ASSERT_TRUE(s_player->TakeSnapshot(player, snapshot.toStdString(), 0, 0));
    const QImage picture(snapshot);
    EXPECT_EQ(picture.size(), QSize(160, 120)) << "the video's own size";

    const QString recording = m_folder.File(QStringLiteral("record,1}.ts"));
    ASSERT_TRUE(s_player->StartRecord(player, recording.toStdString()));
    ASSERT_TRUE(s_player->StartRecord(player, recording.toStdString())) << "a second start replaces the first";
    // two seconds of the camera's pictures, and the recording (a reader of
    // its own) under way, however slow the machine
    ASSERT_TRUE(surface.WaitForFrames(surface.FrameCount() + 2 * kCameraFrameRate, kWaitMs));
    const auto recordingDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (QFileInfo(recording).size() <= 1000 && std::chrono::steady_clock::now() < recordingDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(s_player->StopRecord(player));
    EXPECT_FALSE(s_player->StopRecord(player));
    EXPECT_GT(QFileInfo(recording).size(), 1000);
    EXPECT_TRUE(s_player->ProbeUrl(recording.toStdString())) << "the recording plays back";

    ASSERT_TRUE(s_player->ClosePlayer(player));
    const size_t reported = codes.Count();
    EXPECT_FALSE(s_player->Play(player));
    EXPECT_FALSE(s_player->ClosePlayer(player));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(codes.Count(), reported) << "a closed player never calls back";
}

// A player of a dead URL reports stopped once played; opening another
// player into the same surface closes the first.
TEST_F(VLCMediaPlayerTest, DeadUrlStopsAndSurfaceHoldsOnePlayer) {
    CImageVideoSurface surface(QSize(160, 120));
    const std::string closed = "http://127.0.0.1:" + std::to_string(CSimUrlCamera::ClosedPort()) + "/x";
    const auto start = Clock::now();
    void* first = s_player->OpenPlayer(&surface, closed, 200);
    ASSERT_NE(first, nullptr);
    CodeLog codes;
    ASSERT_TRUE(s_player->SetEventCallback(first, CodeLog::Callback, &codes));
    ASSERT_TRUE(s_player->Play(first));
    EXPECT_TRUE(codes.WaitFor(STREAMPLAYCODE_STOPPED, kWaitMs));
    EXPECT_LE(MsSince(start), 5000);

    void* second = s_player->OpenPlayer(&surface, closed, 200);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(s_player->ClosePlayer(second));
    EXPECT_FALSE(s_player->ClosePlayer(first)) << "the first player was closed by the second opening";
}

// Arguments the player cannot use are refused without touching the library.
TEST_F(VLCMediaPlayerTest, RefusesMissingArguments) {
    int notAPlayer = 0;
    EXPECT_EQ(s_player->OpenPlayer(nullptr, "", 200), nullptr);
    EXPECT_FALSE(s_player->ProbeUrl(""));
    EXPECT_FALSE(s_player->Play(nullptr));
    EXPECT_FALSE(s_player->Pause(&notAPlayer));
    EXPECT_FALSE(s_player->Stop(&notAPlayer));
    EXPECT_FALSE(s_player->SetAspectRatio(&notAPlayer, "4:3"));
    EXPECT_FALSE(s_player->TakeSnapshot(&notAPlayer, "/tmp/x.png", 0, 0));
    EXPECT_FALSE(s_player->StartRecord(&notAPlayer, "/tmp/x.ts"));
    EXPECT_FALSE(s_player->SetEventCallback(&notAPlayer, CodeLog::Callback, nullptr));
}

} // namespace
