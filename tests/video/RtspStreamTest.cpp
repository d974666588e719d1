#include "platform/surface/ImageVideoSurface.h"
#include "video/MediaLibrary.h"
#include "video/RtspRelay.h"
#include "video/VLCMediaPlayer.h"

#include "StreamPlayerTest.h"
#include "support/RtspTestServer.h"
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

constexpr int kWaitMs = 20000;

class RtspStreamTest : public StreamPlayerTest {
protected:
    // Plays the URL into the surface; the player, or null.
    void* Play(const std::string& url, CImageVideoSurface& surface, CodeLog& codes) {
        void* player = s_player->OpenPlayer(&surface, url, 200);
        if (player && s_player->SetEventCallback(player, CodeLog::Callback, &codes) && s_player->Play(player))
            return player;
        return nullptr;
    }

    // True when a later picture of the surface differs from the current one.
    static bool PicturesChange(const CImageVideoSurface& surface) {
        const int seen = surface.FrameCount();
        const QImage before = surface.LastFrame();
        for (int more = 5; more <= 60; more += 5) {
            if (!surface.WaitForFrames(seen + more, kWaitMs))
                return false;
            if (surface.LastFrame() != before)
                return true;
        }
        return false;
    }

};

// An RTSP camera plays in a cell with moving pictures, gives a snapshot at
// the video's own size and records a file that plays back.
TEST_F(RtspStreamTest, PlaysSnapshotsAndRecordsAnRtspCamera) {
    RtspTestServer server;
    ASSERT_TRUE(server.Start());
    CImageVideoSurface surface(QSize(352, 288));
    CodeLog codes;
    void* player = Play(server.Url(), surface, codes);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(codes.WaitFor(STREAMPLAYCODE_PLAYING, kWaitMs));
    ASSERT_TRUE(surface.WaitForFrames(5, kWaitMs));
    EXPECT_EQ(surface.LastFrame().size(), QSize(352, 288));
    EXPECT_TRUE(PicturesChange(surface));

    const QString snapshot = m_folder.File(QStringLiteral("rtsp snap.png"));
    ASSERT_TRUE(s_player->TakeSnapshot(player, snapshot.toStdString(), 0, 0));
    EXPECT_EQ(QImage(snapshot).size(), QSize(320, 240));

    const QString recording = m_folder.File(QStringLiteral("rtsp record.ts"));
    ASSERT_TRUE(s_player->StartRecord(player, recording.toStdString()));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(s_player->StopRecord(player));
    EXPECT_GT(QFileInfo(recording).size(), 10000);
    CImageVideoSurface playback(QSize(160, 120));
    CodeLog playbackCodes;
    void* recorded = Play(recording.toStdString(), playback, playbackCodes);
    ASSERT_NE(recorded, nullptr);
    EXPECT_TRUE(playback.WaitForFrames(3, kWaitMs)) << "the recording plays back";
    s_player->ClosePlayer(recorded);
    EXPECT_TRUE(s_player->ClosePlayer(player));
}

// When the camera goes away the player reports stopped; reopened after the
// camera is back (as a URL camera reconnects), it shows pictures again.
TEST_F(RtspStreamTest, ReconnectsAfterTheServerRestarts) {
    RtspTestServer server;
    ASSERT_TRUE(server.Start());
    CImageVideoSurface surface(QSize(160, 120));
    CodeLog codes;
    void* player = Play(server.Url(), surface, codes);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(surface.WaitForFrames(5, kWaitMs));

    server.Stop();
    EXPECT_TRUE(codes.WaitFor(STREAMPLAYCODE_STOPPED, CRtspRelay::kReadTimeoutMs + kWaitMs));
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(s_player->ClosePlayer(player));
    const int before = surface.FrameCount();
    CodeLog again;
    player = Play(server.Url(), surface, again);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(surface.WaitForFrames(before + 5, kWaitMs));
    EXPECT_TRUE(PicturesChange(surface));
    EXPECT_TRUE(s_player->ClosePlayer(player));
}

// A camera that asks for a login plays (and probes as reachable) only with
// the right user and password; a wrong one ends in stopped within the
// bound, never a hang.
TEST_F(RtspStreamTest, CredentialsDecideWhetherTheCameraPlays) {
    RtspTestServer server(QStringLiteral("viewer"), QStringLiteral("s3cret"));
    ASSERT_TRUE(server.Start());
    struct Case {
        const char* rule;
        const char* credentials;
        bool plays;
    };
    const Case cases[] = {
        {"the right login", "viewer:s3cret@", true},
        {"a wrong password", "viewer:wrong@", false},
        {"no login", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        CImageVideoSurface surface(QSize(160, 120));
        CodeLog codes;
        void* player = Play(server.Url(c.credentials), surface, codes);
        ASSERT_NE(player, nullptr);
        if (c.plays) {
            EXPECT_TRUE(surface.WaitForFrames(5, kWaitMs));
        } else {
            EXPECT_TRUE(codes.WaitFor(STREAMPLAYCODE_STOPPED, 2 * CRtspRelay::kOpenTimeoutMs + kWaitMs));
            EXPECT_EQ(surface.FrameCount(), 0);
        }
        s_player->ClosePlayer(player);
        EXPECT_EQ(s_player->ProbeUrl(server.Url(c.credentials)), c.plays) << "the probe agrees";
    }
}

// Only RTSP URLs go through the relay.
TEST(RtspRelayUrl, OnlyRtspSchemesAreRelayed) {
    EXPECT_TRUE(CRtspRelay::IsRtspUrl("rtsp://10.0.0.5/live"));
    EXPECT_TRUE(CRtspRelay::IsRtspUrl("rtsps://cam.local/s"));
    EXPECT_FALSE(CRtspRelay::IsRtspUrl("http://h/rtsp://x"));
    EXPECT_FALSE(CRtspRelay::IsRtspUrl("RTSP-like.ts"));
}

} // namespace
