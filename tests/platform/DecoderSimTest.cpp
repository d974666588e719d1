#include "DecoderSiteFixture.h"

#include "common/AutoResetEvent.h"
#include "platform/sim/SiteFile.h"
#include "platform/surface/ImageVideoSurface.h"

#include <QElapsedTimer>

namespace {

TEST(DecoderSiteFileTest, ReadsDecodersWithTheirSettings) {
    TempProgramFolder folder;
    folder.Write(QStringLiteral("site.ini"), "[Decoder1]\r\nName=A\r\nAddress=10.0.0.9\r\nMac=00:11:22:AA:bb:CC\r\n"
                                             "Channels=40\r\nLoopChannels=0,3,20\r\nLayoutSupport=0\r\n"
                                             "[Decoder2]\r\nMac=00-11-22\r\n");
    const SimSiteSettings site = CSiteFile::Read(folder.File(QStringLiteral("site.ini")));
    ASSERT_EQ(site.decoders.size(), 2);
    const SimDecoderConfig& a = site.decoders[0];
    EXPECT_EQ(a.port, 3000);
    EXPECT_EQ(a.mac, (std::array<uint8_t, 6>{0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(a.channels, 16); // bounded
    EXPECT_EQ(a.loopChannels, (QList<int>{0, 3}));
    EXPECT_FALSE(a.layoutSupport);
    EXPECT_EQ(site.decoders[1].name, QStringLiteral("Decoder2"));
    EXPECT_EQ(site.decoders[1].mac, (std::array<uint8_t, 6>{})); // not a MAC
}

// A connect posts exactly one outcome to the window: connected for the
// right login, failed for a wrong one or an address nobody answers at
// (after the connect time); a refused connect gives -1 and no message.
TEST_F(DecoderSiteTest, ConnectPostsItsOutcome) {
    struct Case {
        const char* address;
        const char* password;
        bool refuse;
        int handleExpected; // 0: any handle, -1: refused
        std::vector<intptr_t> messages;
    } cases[] = {
        {"10.1.0.50", "dec", false, 0, {MARROWEL_STATE_CONNECTED}},
        {"10.1.0.50", "wrong", false, 0, {MARROWEL_STATE_FAILED}},
        {"10.1.0.99", "dec", false, 0, {MARROWEL_STATE_FAILED}},
        {"10.1.0.50", "dec", true, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.password);
        Decoder("WallA")->RefuseConnects(c.refuse);
        MessageRecorder window;
        const int handle = MarrowelConnect(c.address, "admin", c.password, 3000, kConnectMessage, &window, 0, 0);
        if (c.handleExpected == -1)
            EXPECT_EQ(handle, -1);
        else
            EXPECT_GT(handle, 0);
        window.WaitFor(c.messages.size(), 2000);
        MessageRecorder::Pump(50);
        EXPECT_EQ(window.WParams(kConnectMessage), c.messages);
        MarrowelClose(handle);
    }
}

// A dropped link and a reboot post "closed" once; a closed handle posts
// nothing, not even the outcome of a connect still under way.
TEST_F(DecoderSiteTest, LinkLossPostsClosedAndAClosedHandleStaysSilent) {
    MessageRecorder window;
    int handle = ConnectTo("10.1.0.50", window);
    Decoder("WallA")->DropLink();
    ASSERT_TRUE(window.WaitFor(2, 2000));
    EXPECT_EQ(window.WParams(kConnectMessage).back(), MARROWEL_STATE_CLOSED);
    DECODER_NET_PARAM net{};
    EXPECT_EQ(MarrowelGetNetParam(handle, &net), 0); // no link any more
    MarrowelClose(handle);

    window.Clear();
    handle = ConnectTo("10.1.0.50", window);
    EXPECT_NE(MarrowelReboot(handle), 0);
    ASSERT_TRUE(window.WaitFor(2, 2000));
    EXPECT_EQ(window.WParams(kConnectMessage).back(), MARROWEL_STATE_CLOSED);
    MarrowelClose(handle);

    window.Clear();
    handle = MarrowelConnect("10.1.0.50", "admin", "dec", 3000, kConnectMessage, &window, 0, 0);
    MarrowelClose(handle);
    MessageRecorder::Pump(150);
    EXPECT_TRUE(window.Messages().empty());
}

// The records answer the decoder's settings; a decoder without layout
// support refuses the layout read but tells its channel count.
TEST_F(DecoderSiteTest, RecordsAnswerTheDecodersSettings) {
    MessageRecorder window;
    const int a = ConnectTo("10.1.0.50", window);
    DECODER_NET_PARAM net{};
    ASSERT_NE(MarrowelGetNetParam(a, &net), 0);
    EXPECT_STREQ(net.szAddress, "10.1.0.50");
    EXPECT_STREQ(net.szGateway, "10.1.0.1");
    EXPECT_EQ(net.byMac[5], 0x5E);
    DECODER_DEVICE_INFO info{};
    ASSERT_NE(MarrowelGetDeviceInfo(a, &info), 0);
    EXPECT_STREQ(info.szDeviceText, "DEC-4");
    DECODER_OUTPUT_LAYOUT layout{};
    ASSERT_NE(MarrowelGetOutputLayout(a, &layout), 0);
    EXPECT_EQ(layout.nChannels, 4);
    EXPECT_EQ(layout.nOutputs, 1);
    EXPECT_EQ(layout.outputs[0].byPaneMap[3], 3);

    MessageRecorder other;
    const int b = ConnectTo("10.1.0.51", other);
    EXPECT_EQ(MarrowelGetOutputLayout(b, &layout), 0);
    EXPECT_EQ(MarrowelGetChannelCount(b), 8);
    MarrowelClose(a);
    MarrowelClose(b);
    EXPECT_EQ(MarrowelGetChannelCount(a), 0);
}

// A decoding channel shows the camera it pulls in its output's pane and in
// the attached surface; a request with a wrong camera login shows nothing.
TEST_F(DecoderSiteTest, DecodedCameraShowsInTheOutput) {
    MessageRecorder window;
    const int handle = ConnectTo("10.1.0.50", window);
    CImageVideoSurface surface(QSize(320, 240));
    Decoder("WallA")->AttachOutput(0, &surface);
    const DECODER_CAMERA_REQUEST yard = Request("admin", "secret", 1);
    ASSERT_NE(MarrowelStartDecode(handle, &yard, 2), 0);
    EXPECT_EQ(Decoder("WallA")->ShownInPane(0, 2), QStringLiteral("Gate->Yard"));
    const DECODER_CAMERA_REQUEST refused = Request("admin", "bad", 0);
    ASSERT_NE(MarrowelStartDecode(handle, &refused, 0), 0);
    EXPECT_EQ(Decoder("WallA")->ShownInPane(0, 0), QString());
    ASSERT_TRUE(surface.WaitForFrames(1, 2000));
    const QImage frame = surface.LastFrame();
    EXPECT_EQ(frame.size(), QSize(320, 240));
    EXPECT_NE(frame.pixel(4, 124), frame.pixel(4, 4)); // pane 2 (lower left) is lit, pane 0 is not

    ASSERT_NE(MarrowelSetOutputPicture(handle, 0, 1, 2), 0);
    EXPECT_EQ(Decoder("WallA")->ShownInPane(0, 0), QStringLiteral("Gate->Yard"));
    MarrowelStopDecode(handle, 0, 2);
    EXPECT_EQ(Decoder("WallA")->ShownInPane(0, 0), QString());
    Decoder("WallA")->DetachOutput(0);
    MarrowelClose(handle);
    const QList<SimCall> starts = CSimSite::Instance().CallLog().Calls(QStringLiteral("MarrowelStartDecode"));
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0].server, QStringLiteral("WallA"));
    EXPECT_EQ(starts[0].channel, 2);
}

// A loop starts only where one is configured; a loop file sets loops, and
// its first bad line is reported.
TEST_F(DecoderSiteTest, LoopsAndLoopFiles) {
    MessageRecorder window;
    const int handle = ConnectTo("10.1.0.50", window);
    EXPECT_EQ(MarrowelStartLoop(handle, 0, 1, 0), MARROWEL_LOOP_RUNNING);
    EXPECT_EQ(MarrowelStartLoop(handle, 0, 0, 0), MARROWEL_LOOP_NOT_CONFIGURED);
    EXPECT_NE(MarrowelStopLoop(handle, 1), 0);
    EXPECT_EQ(MarrowelStopLoop(handle, 1), 0); // not looping any more

    struct Case {
        const char* content;
        int mode;
        int result;
        int errorLine;
        int entriesOfChannel0;
    } cases[] = {
        {"; loop\r\n0,Gate->Door,10.1.0.5,5050,admin,secret,0,10\r\n0,Gate->Yard,10.1.0.5,5050,admin,secret,1,5\r\n",
         1, 0, 0, 2},
        {"0,Gate->Door,10.1.0.5,5050,admin,secret,0,10\r\n", 1, 0, 0, 3},
        {"0,Gate->Door,10.1.0.5,5050,admin,secret,0,10\r\n", 0, 0, 0, 1},
        {"0,a,10.1.0.5,5050,admin,secret,0,10\r\n\r\n9,b,10.1.0.5,5050,admin,secret,0,10\r\n", 1, 2, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        m_folder.Write(QStringLiteral("loop.ini"), QByteArray(c.content));
        CAutoResetEvent event;
        const QByteArray path = m_folder.File(QStringLiteral("loop.ini")).toLocal8Bit();
        const int job = MarrowelUploadLoopFile("10.1.0.50", "admin", "dec", path.constData(), c.mode, &event, 3000);
        ASSERT_GE(job, 0);
        ASSERT_TRUE(event.Wait(2000));
        EXPECT_EQ(MarrowelGetJobResult(job), c.result);
        EXPECT_EQ(MarrowelGetJobErrorLine(job), c.errorLine);
        DECODER_LOOP_ENTRY entry{};
        EXPECT_EQ(MarrowelGetLoopEntry(handle, 0, &entry, 0, 0), c.entriesOfChannel0);
    }
    MarrowelClose(handle);
}

// Connections that come and go while links drop, from two threads.
TEST_F(DecoderSiteTest, ConnectionsSurviveLinkLossesFromAnotherThread) {
    std::atomic<bool> stop{false};
    std::thread dropper([&] {
        while (!stop)
            Decoder("WallA")->DropLink();
    });
    for (int i = 0; i < 30; ++i) {
        MessageRecorder window;
        const int handle = MarrowelConnect("10.1.0.50", "admin", "dec", 3000, kConnectMessage, &window, 0, 0);
        MessageRecorder::Pump(i % 3 == 0 ? 25 : 1);
        MarrowelClose(handle);
    }
    stop = true;
    dropper.join();
}

} // namespace
