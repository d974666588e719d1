#include "ChannelFixture.h"

#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"

#include <QThread>

#include <cstring>

namespace {
QList<QList<int>> CallValues(const char* function) {
    QList<QList<int>> values;
    for (const SimCall& call : CSimSite::Instance().CallLog().Calls(QString::fromLatin1(function)))
        values << call.values;
    return values;
}

class StreamSettingsTest : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        m_camera = Camera(QStringLiteral("Gate"), 0);
        m_channel = Channel(QStringLiteral("Gate"), 0);
        CSimSite::Instance().CallLog().Clear();
    }
    CTermCamera* m_camera = nullptr;
    CVideoChannel* m_channel = nullptr;
};
} // namespace

// Each setting goes to the open stream with the camera's value; sharpening
// is -1 unless switched on; without a stream nothing is sent.
TEST_F(StreamSettingsTest, SettingsReachTheOpenStream) {
    m_camera->IMAGEQUALITY = 2;
    m_camera->IMAGESMOOTH = 20;
    m_camera->TRANSMITSMOOTH = 50;
    m_camera->PREVENTIMAGESPLIT = 1;
    m_camera->STREN = 7;
    struct Case {
        const char* function;
        std::function<void(CVideoChannel&)> apply;
        int value;
    };
    const Case cases[] = {
        {"RAVEL_ClientSetDecodeQuality", [](CVideoChannel& c) { c.ApplyDecodeQuality(); }, 2},
        {"RAVEL_ClientSetPlayFluency", [](CVideoChannel& c) { c.ApplyPlayFluency(); }, 20},
        {"RAVEL_ClientSetForwardFluency", [](CVideoChannel& c) { c.ApplyForwardFluency(); }, 50},
        {"RAVEL_ClientSetAntiTearing", [](CVideoChannel& c) { c.ApplyAntiTearing(); }, 1},
        {"RAVEL_ClientSetSharpen", [](CVideoChannel& c) { c.ApplySharpen(); }, -1},
    };
    for (const Case& c : cases)
        c.apply(*m_channel);
    EXPECT_TRUE(CSimSite::Instance().CallLog().Entries().isEmpty());
    ASSERT_TRUE(OpenAndWait(m_channel));
    for (const Case& c : cases) {
        CSimSite::Instance().CallLog().Clear();
        c.apply(*m_channel);
        EXPECT_EQ(CallValues(c.function), (QList<QList<int>>{{m_channel->StreamHandle(), c.value}})) << c.function;
    }
    m_camera->IMAGESHARP = 1;
    CSimSite::Instance().CallLog().Clear();
    m_channel->ApplySharpen();
    EXPECT_EQ(CallValues("RAVEL_ClientSetSharpen"), (QList<QList<int>>{{m_channel->StreamHandle(), 7}}));
}

// A flip toggled while closed is sent once when the stream links.
TEST_F(StreamSettingsTest, FlipIsSentOnceOnLink) {
    m_channel->ToggleFlip();
    ASSERT_TRUE(OpenAndWait(m_channel));
    EXPECT_EQ(CallValues("RAVEL_ClientFlipVideo").size(), 1);
    m_channel->OpenChannel(false, false);
    ASSERT_TRUE(OpenAndWait(m_channel));
    EXPECT_EQ(CallValues("RAVEL_ClientFlipVideo").size(), 1);
}

// A drag that ends inside its rectangle zooms to it (percentages of the
// cell's size, truncated); one that ends outside does nothing.
TEST_F(StreamSettingsTest, ZoomToTheDraggedRectangle) {
    m_channel->ShowInWnd(true, &m_cell, true);
    ASSERT_TRUE(WaitFor([&] { return m_channel->LinkState() == 1; }));
    CSimSite::Instance().CallLog().Clear();
    m_channel->ZoomRectMouse(1, 100, 100);
    m_channel->ZoomRectMouse(2, 200, 180);
    EXPECT_TRUE(m_channel->IsZoomDragging());
    m_channel->ZoomRectMouse(0, 150, 150);
    EXPECT_FALSE(m_channel->IsZoomDragging());
    m_channel->ZoomRectMouse(1, 10, 10);
    m_channel->ZoomRectMouse(2, 20, 20);
    m_channel->ZoomRectMouse(0, 40, 40);
    const QList<SimCall> calls = CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientPTZControl"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].values, (QList<int>{m_channel->StreamHandle(), 120, 5, 0, 12}));
    int32_t data[3] = {};
    ASSERT_EQ(calls[0].data.size(), 12);
    std::memcpy(data, calls[0].data.constData(), sizeof data);
    EXPECT_EQ(data[0], 28);  // 100 * 100 / 352
    EXPECT_EQ(data[1], -14); // (300 / 352 - 1) * 100
    EXPECT_EQ(data[2], -2);  // (280 / 288 - 1) * 100
}

// Preview off hides the picture and keeps the channel open; on shows it again.
TEST_F(StreamSettingsTest, PreviewStopsAndStartsTheDisplay) {
    m_channel->ShowInWnd(true, &m_cell, true);
    ASSERT_TRUE(WaitFor([&] { return m_channel->LinkState() == 1; }));
    m_channel->EnablePreview(false);
    const int frames = m_cell.surface.FrameCount();
    QThread::msleep(600);
    EXPECT_LE(m_cell.surface.FrameCount(), frames + 1);
    EXPECT_EQ(m_channel->LinkState(), 1);
    m_channel->EnablePreview(true);
    EXPECT_TRUE(m_cell.surface.WaitForFrames(m_cell.surface.FrameCount() + 2, 3000));
}

// The camera select reaches the open stream's server, which confirms it
// with its state event; without a stream nothing is sent.
TEST_F(StreamSettingsTest, StreamModeSelectionIsConfirmedByTheServer) {
    m_channel->SelectStreamMode(2);
    EXPECT_TRUE(CallValues("RAVEL_ClientSelectStreamMode").isEmpty());
    ASSERT_TRUE(OpenAndWait(m_channel));
    m_channel->SelectStreamMode(2);
    EXPECT_EQ(CallValues("RAVEL_ClientSelectStreamMode"), (QList<QList<int>>{{m_channel->StreamHandle(), 2}}));
    EXPECT_EQ(CSimSite::Instance().Server(QStringLiteral("Gate"))->StreamMode(0), 2);
    EXPECT_TRUE(WaitFor([&] { return m_channel->ServerState() == 2; }));
}
