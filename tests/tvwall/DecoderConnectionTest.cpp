#include "SysLogCapture.h"
#include "WallFixture.h"

#include "controls/LangMessageBox.h"
#include "common/SysLogContext.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"
#include "model/TermCamera.h"
#include "platform/marrowel/Marrowel.h"
#include "platform/sim/SimDecoder.h"
#include "platform/sim/SimSite.h"
#include "tvwall/DlgDecoderCntTip.h"
#include "tvwall/IDecoderOutputWindow.h"

#include "support/DecoderSite.h"
#include "support/MessageRecorder.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QThread>
#include <QTimer>

#include <map>

namespace {

constexpr uint32_t kConnectMessage = 0x541;

// A wall window: hands the connection news to its decoder and records what
// the decoder shows on it.
class FakeWallWindow : public CMessageReceiver<QObject>, public IDecoderOutputWindow {
public:
    explicit FakeWallWindow(CTermDecoder& decoder) : m_decoder(decoder) {}
    void ShowConnectState(int state) override { states.push_back(state); }
    void SetStatusText(int pane, const QString& text) override { status[pane] = text; }
    int SelectedPane() const override { return selected; }
    int Split() const override { return 4; }

    std::vector<int> states;
    std::map<int, QString> status;
    int selected = -1;

protected:
    bool OnMessage(CMessageEvent& message) override {
        if (message.Message() != kConnectMessage)
            return false;
        const int state = CTermDecoder::StateFromMessage(message.WParam());
        if (state >= 0)
            m_decoder.OnConnectState(state);
        return true;
    }

private:
    CTermDecoder& m_decoder;
};


class DecoderConnectionTest : public WallTest {
protected:
    DecoderConnectionTest() {
        m_folder.Write(QStringLiteral("site.ini"), QByteArray(kDecoderSite));
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        CSimSite::Instance().CallLog().Clear();
    }
    ~DecoderConnectionTest() override { CSimSite::Instance().Unload(); }

    static std::shared_ptr<CSimDecoder> Sim(const char* name) {
        return CSimSite::Instance().Decoder(QString::fromLatin1(name));
    }
    static int Calls(const char* function) {
        return int(CSimSite::Instance().CallLog().Calls(QLatin1String(function)).size());
    }
    // A decoder of the site filled by the connect tip.
    static std::unique_ptr<CTermDecoder> ReadDecoder(const char* address) { return ReadSiteDecoder(address); }
    // Connects the decoder for the window and waits for the outcome.
    static void ConnectWall(CTermDecoder& decoder, FakeWallWindow& window) {
        decoder.m_listOutputs[0]->m_pRunWnd = &window;
        window.states.clear();
        decoder.Connect(true, &window);
        EXPECT_EQ(decoder.m_nState, CTermDecoder::kConnecting);
        for (int i = 0; i < 200 && window.states.empty(); ++i)
            MessageRecorder::Pump(10);
    }
    QByteArray LogBytes() const { return m_log.Bytes(); }

    WallSysLog m_log{m_folder};
};

// The tip reads a decoder over a connection of its own: IDOK with the
// decoder filled, or IDCANCEL with the state it ended in.
TEST_F(DecoderConnectionTest, TipConnectsAndReads)
{
    struct Case {
        const char* address;
        const char* password;
        bool failReads;
        int code;
        int state;
        int outputs;
        int generated;
        std::vector<unsigned> notices;
    } cases[] = {
        {"10.1.0.50", "dec", false, IDOK, CDlgDecoderCntTip::kRead, 1, 0, {}},
        {"10.1.0.51", "dec", false, IDOK, CDlgDecoderCntTip::kRead, 2, 1, {}},
        {"10.1.0.50", "bad", false, IDCANCEL, CDlgDecoderCntTip::kFailed, 0, 0, {}},
        {"10.1.0.99", "dec", false, IDCANCEL, CDlgDecoderCntTip::kFailed, 0, 0, {}},
        {"10.1.0.50", "dec", true, IDCANCEL, CDlgDecoderCntTip::kRead, 0, 0, {637}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + c.password);
        m_notices.clear();
        Sim("WallA")->FailParamReads(c.failReads);
        CTermDecoder decoder;
        decoder.m_strAddress = QString::fromLatin1(c.address);
        decoder.m_strUser = QStringLiteral("admin");
        decoder.m_strPassword = QString::fromLatin1(c.password);
        CDlgDecoderCntTip tip;
        tip.SetDecoder(&decoder);
        EXPECT_EQ(tip.DoModal(), c.code);
        EXPECT_EQ(tip.ResultState(), c.state);
        EXPECT_EQ(int(decoder.m_listOutputs.size()), c.outputs);
        EXPECT_EQ(decoder.m_bLayoutGenerated, c.generated);
        EXPECT_EQ(decoder.m_nHandle, -1); // the decoder's own connection is not touched
        EXPECT_EQ(m_notices, c.notices);
    }
    Sim("WallA")->FailParamReads(false);
    const std::unique_ptr<CTermDecoder> decoder = ReadDecoder("10.1.0.50");
    EXPECT_EQ(decoder->m_strMac, QStringLiteral("00-1A-2B-3C-4D-5E"));
    EXPECT_EQ(decoder->m_strGateway, QStringLiteral("10.1.0.1"));
    EXPECT_EQ(decoder->m_strDeviceText, QStringLiteral("DEC-4"));
    EXPECT_EQ(decoder->m_listChannels.size(), 4u);
    EXPECT_EQ(decoder->m_listOutputs[0]->m_byPaneMap[3], 3);
}

// A refused connect leaves the tip at state 0; Esc ends it with IDCANCEL.
TEST_F(DecoderConnectionTest, TipRefusedAndCancelled)
{
    Sim("WallA")->RefuseConnects(true);
    CTermDecoder decoder;
    decoder.m_strAddress = QStringLiteral("10.1.0.50");
    CDlgDecoderCntTip tip;
    tip.SetDecoder(&decoder);
    QTimer::singleShot(100, &tip, [&tip] { tip.reject(); });
    EXPECT_EQ(tip.DoModal(), IDCANCEL);
    EXPECT_EQ(tip.ResultState(), CDlgDecoderCntTip::kClosed);

    // Esc while the news of the connect is already on its way: the closed
    // connection's news is not taken for the tip's any more.
    Sim("WallA")->RefuseConnects(false);
    decoder.m_strUser = QStringLiteral("admin");
    decoder.m_strPassword = QStringLiteral("dec");
    CDlgDecoderCntTip late;
    late.SetDecoder(&decoder);
    QTimer::singleShot(0, &late, [&late] {
        QThread::msleep(CSimSite::Instance().LinkTimeMs() + 300);
        late.reject();
    });
    EXPECT_EQ(late.DoModal(), IDCANCEL);
    MessageRecorder::Pump(100);
    EXPECT_EQ(late.ResultState(), CDlgDecoderCntTip::kConnecting);
    EXPECT_TRUE(m_notices.empty());
}

// The wall's connection: connected, channels restored (a decoding channel
// decodes its camera again without a message box, a looping one loops, an
// idle one is sent a stop); after a dropped link and a reconnect the same
// happens again.
TEST_F(DecoderConnectionTest, ConnectRestoresChannelsAfterReconnect)
{
    WallTree tree;
    std::unique_ptr<CTermDecoder> decoder = ReadDecoder("10.1.0.50");
    CTermDecChan& door = *decoder->m_listChannels[0];
    door.m_nServerId = 7;
    door.m_nCameraChannel = 0;
    door.m_strServerName = QStringLiteral("Gate");
    door.m_bDecoding = 1;
    decoder->m_listChannels[1]->m_bLoop = 1;
    decoder->m_strName = QStringLiteral("WallA");
    FakeWallWindow window(*decoder);
    ConnectWall(*decoder, window);
    EXPECT_EQ(window.states, (std::vector<int>{CTermDecoder::kConnected}));
    EXPECT_EQ(Sim("WallA")->ShownInPane(0, 0), QStringLiteral("Gate->Door"));
    EXPECT_EQ(window.status[0], QStringLiteral("G->Gate->Door连接成功"));
    EXPECT_EQ(window.status[1], QStringLiteral("轮巡中...."));
    EXPECT_TRUE(Sim("WallA")->IsLooping(1));
    EXPECT_EQ(Calls("MarrowelStopDecode"), 2); // channels 2 and 3
    EXPECT_TRUE(LogBytes().contains(TextCodec::Encode(QStringLiteral("G->Gate->Door连接成功"))));

    Sim("WallA")->DropLink();
    for (int i = 0; i < 200 && window.states.size() < 2; ++i)
        MessageRecorder::Pump(10);
    EXPECT_EQ(window.states.back(), CTermDecoder::kClosed);
    EXPECT_EQ(decoder->m_nState, CTermDecoder::kClosed);
    decoder->Connect(false, &window);
    EXPECT_EQ(decoder->m_nHandle, -1);
    ConnectWall(*decoder, window);
    EXPECT_EQ(decoder->m_nState, CTermDecoder::kConnected);
    EXPECT_EQ(Calls("MarrowelStartDecode"), 2);
    EXPECT_EQ(Calls("MarrowelStartLoop"), 2);
    EXPECT_TRUE(m_notices.empty());
    decoder->Connect(false, &window);
}

// Connection failures: a refused connect gives state 0 and no message; an
// address that does not answer gives state 3; a window never closes another
// window's connection.
TEST_F(DecoderConnectionTest, ConnectFailures)
{
    std::unique_ptr<CTermDecoder> decoder = ReadDecoder("10.1.0.50");
    FakeWallWindow window(*decoder);
    FakeWallWindow other(*decoder);
    Sim("WallA")->RefuseConnects(true);
    decoder->Connect(true, &window);
    EXPECT_EQ(decoder->m_nHandle, -1);
    EXPECT_EQ(decoder->m_nState, CTermDecoder::kClosed);
    Sim("WallA")->RefuseConnects(false);

    Sim("WallA")->SetUnreachable(true);
    ConnectWall(*decoder, window);
    EXPECT_EQ(window.states, (std::vector<int>{CTermDecoder::kFailed}));
    decoder->Connect(false, &other);
    EXPECT_NE(decoder->m_nHandle, -1);
    decoder->Connect(false, &window);
    EXPECT_EQ(decoder->m_nHandle, -1);
}

// The windows of a decoder's outputs share one connection; the window that
// opened it closes it, and the others are told so that they reconnect.
TEST_F(DecoderConnectionTest, WindowsShareTheConnection)
{
    std::unique_ptr<CTermDecoder> decoder = ReadDecoder("10.1.0.51");
    ASSERT_EQ(decoder->m_listOutputs.size(), 2u);
    FakeWallWindow first(*decoder);
    FakeWallWindow second(*decoder);
    decoder->m_listOutputs[1]->m_pRunWnd = &second;
    ConnectWall(*decoder, first);
    const int handle = decoder->m_nHandle;
    decoder->Connect(true, &second);
    EXPECT_EQ(decoder->m_nHandle, handle);
    EXPECT_EQ(Calls("MarrowelConnect"), 2); // the tip's and the wall's
    EXPECT_EQ(second.states, (std::vector<int>{CTermDecoder::kConnected}));
    decoder->Connect(false, &second);
    EXPECT_EQ(decoder->m_nHandle, handle);
    decoder->Connect(false, &first);
    EXPECT_EQ(decoder->m_nHandle, -1);
    EXPECT_EQ(first.states, (std::vector<int>{CTermDecoder::kConnected}));
    EXPECT_EQ(second.states.back(), CTermDecoder::kClosed);
}

// Decoding rules: nothing starts unless connected, a stop is always sent; a
// camera without live channel is refused with 713 unless quiet; a refused
// request shows 268 and is logged.
TEST_F(DecoderConnectionTest, DecodingRules)
{
    WallTree tree;
    std::unique_ptr<CTermDecoder> decoder = ReadDecoder("10.1.0.50");
    decoder->m_strName = QStringLiteral("WallA");
    CTermDecChan& channel = *decoder->m_listChannels[2];
    channel.m_nServerId = 7;
    channel.m_nCameraChannel = 1;
    channel.m_strServerName = QStringLiteral("Gate");
    FakeWallWindow window(*decoder);
    decoder->m_listOutputs[0]->m_pRunWnd = &window;
    decoder->m_nState = CTermDecoder::kConnecting;
    channel.StartStopDecoding(true, false, false);
    EXPECT_EQ(channel.m_bDecoding, 0);
    EXPECT_EQ(Calls("MarrowelStartDecode"), 0);

    ConnectWall(*decoder, window);
    const int stops = Calls("MarrowelStopDecode");
    tree.Camera(1)->m_pChannel.reset();
    channel.StartStopDecoding(true, true, false);
    EXPECT_TRUE(m_notices.empty());
    channel.StartStopDecoding(true, false, false);
    EXPECT_EQ(m_notices, (std::vector<unsigned>{713}));
    EXPECT_EQ(channel.m_bDecoding, 0);

    WallTree linked; // the same site again, its cameras open; forced binding takes it
    channel.StartStopDecoding(true, false, true);
    EXPECT_EQ(channel.m_bDecoding, 1);
    EXPECT_EQ(Sim("WallA")->ShownInPane(0, 2), QStringLiteral("Gate->Yard"));
    channel.m_bTalk = 1;
    channel.StartStopDecoding(false, false, false);
    EXPECT_EQ(Calls("MarrowelStopDecode"), stops + 1);
    EXPECT_EQ(window.status[2], QStringLiteral("G->Gate->Yard连接断开"));
    EXPECT_EQ(channel.m_bTalk, 0);
    EXPECT_EQ(Sim("WallA")->ShownInPane(0, 2), QString());

    channel.m_nIndex = 9; // a channel the box does not have refuses the request
    channel.StartStopDecoding(true, false, false);
    EXPECT_EQ(channel.m_bDecoding, 0);
    EXPECT_TRUE(LogBytes().contains(TextCodec::Encode(QStringLiteral("G->Gate->Yard连接失败"))));
    decoder->Connect(false, &window);
}

// Loop, audio, talk, PTZ and the single picture.
TEST_F(DecoderConnectionTest, LoopAudioTalkAndPtzRules)
{
    std::unique_ptr<CTermDecoder> decoder = ReadDecoder("10.1.0.50");
    FakeWallWindow window(*decoder);
    ConnectWall(*decoder, window);
    CTermDecChan& plain = *decoder->m_listChannels[0];
    CTermDecChan& looping = *decoder->m_listChannels[1];

    plain.StartStopLoop(true);
    EXPECT_EQ(m_notices, (std::vector<unsigned>{709}));
    EXPECT_EQ(plain.m_bLoop, 0);
    EXPECT_EQ(window.status[0], QStringLiteral("轮巡失败"));

    looping.StartStopLoop(true);
    EXPECT_EQ(looping.m_bLoop, 1);
    int flag = 1;
    looping.SetPtzFlag(&flag);
    EXPECT_EQ(looping.GetPtzFlag(), 0);
    looping.SendPtz(2, 5);
    EXPECT_EQ(Calls("MarrowelPtzControl"), 0);
    looping.StartStopLoop(false);
    EXPECT_EQ(window.status[1], QStringLiteral("轮巡停止"));
    looping.m_bLoop = 1;
    looping.StartStopLoop(false); // the box runs no loop there any more
    EXPECT_EQ(m_notices.back(), 711u);
    EXPECT_EQ(looping.m_bLoop, 1);

    plain.SendPtz(2, 5);
    const QList<SimCall> ptz = CSimSite::Instance().CallLog().Calls(QStringLiteral("MarrowelPtzControl"));
    ASSERT_EQ(ptz.size(), 1);
    EXPECT_EQ(ptz[0].values, (QList<int>{2, 5}));
    flag = 1;
    plain.SetPtzFlag(&flag);
    EXPECT_EQ(plain.GetPtzFlag(), 1);

    plain.ToggleAudio(0);
    EXPECT_EQ(plain.m_bListening[0], 1);
    EXPECT_TRUE(Sim("WallA")->Listening(0, 0));
    plain.ToggleAudio(0);
    EXPECT_FALSE(Sim("WallA")->Listening(0, 0));
    plain.ToggleTalk();
    EXPECT_TRUE(Sim("WallA")->Talking(0));

    window.selected = 2;
    decoder->m_listOutputs[0]->SelectChannel(true);
    EXPECT_EQ(Sim("WallA")->SingleChannel(0), 2);
    EXPECT_EQ(decoder->m_listOutputs[0]->m_bMaximised, 1);
    decoder->m_listOutputs[0]->SelectChannel(false);
    EXPECT_EQ(Sim("WallA")->SingleChannel(0), -1);

    decoder->Connect(false, &window);
    plain.ToggleTalk(); // not connected: nothing
    EXPECT_EQ(plain.m_bTalk, 1);
    flag = 1;
    plain.SetPtzFlag(&flag);
    EXPECT_EQ(flag, 0);
}

} // namespace
