#include "ChannelFixture.h"

#include "video/ChannelMessages.h"

#include "common/Lang.h"
#include "model/IVideoStream.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"

namespace {
std::shared_ptr<CSimServer> Sim(const char* name) {
    return CSimSite::Instance().Server(QString::fromLatin1(name));
}

struct LinkCase {
    const char* name;
    std::function<void()> arrange; // what the site does before the open
    bool autoLink;
    int result;
    unsigned textId;
    bool retried;
};
} // namespace

class LinkResultTest : public ChannelTest, public ::testing::WithParamInterface<LinkCase> {};

// A link result gives its status text in the log (type 0) and, unless it is
// a success, a link-information line; failures are retried only when the
// link was lost, the channel had linked, or automatic linking is on.
TEST_P(LinkResultTest, GivesItsTextLogEntryAndRetry) {
    const LinkCase& c = GetParam();
    m_param.AUTOLINK = c.autoLink;
    c.arrange();
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
    ASSERT_TRUE(OpenAndWait(channel));
    EXPECT_EQ(m_host.main.Seen(WM_CHANNEL_LINK_EVENT).back().lParam, c.result);
    EXPECT_EQ(m_host.main.Seen(WM_CHANNEL_LINK_ICON).size(), 1u);
    const QString text = c.textId == 266 ? FormatLangString(266, c.result) : GetLangString(c.textId);
    EXPECT_EQ(LogTexts(0), QStringList{text});
    const QStringList info = c.result == RAVEL_LINK_OK
                                 ? QStringList()
                                 : QStringList{QStringLiteral("Site->Gate->Cam0:") + text + QStringLiteral("\r\n\r\n")};
    EXPECT_EQ(m_host.LinkInfo(), info);
    EXPECT_EQ(channel->LinkState(), c.result == RAVEL_LINK_OK ? 1 : 3);
    EXPECT_EQ(channel->ReconnectCountdown().on, c.retried);
}

INSTANTIATE_TEST_SUITE_P(
    Results, LinkResultTest,
    ::testing::Values(
        LinkCase{"linked", [] {}, false, RAVEL_LINK_OK, 267, false},
        LinkCase{"login refused", [] { Sim("Gate")->RefuseLogin(RAVEL_ERR_LOGIN); }, false, RAVEL_ERR_LOGIN, 273, false},
        LinkCase{"login refused, automatic linking", [] { Sim("Gate")->RefuseLogin(RAVEL_ERR_LOGIN); }, true,
                 RAVEL_ERR_LOGIN, 273, true},
        LinkCase{"users full", [] { Sim("Gate")->RefuseLogin(RAVEL_ERR_CHANNEL_USERS_FULL); }, false,
                 RAVEL_ERR_CHANNEL_USERS_FULL, 274, false},
        LinkCase{"bind failed", [] { Sim("Gate")->RefuseLogin(RAVEL_LINK_BIND_FAILED); }, false,
                 RAVEL_LINK_BIND_FAILED, 270, false},
        LinkCase{"unknown code", [] { Sim("Gate")->RefuseLogin(-150); }, false, -150, 266, false},
        LinkCase{"unreachable", [] { Sim("Gate")->DropLink(); }, false, RAVEL_LINK_FAILED, 268, false}));

// Result 1 (closed on request) shows nothing, logs nothing, is never
// retried; result 3 (lost) is retried even for a channel that never linked.
TEST_F(ChannelTest, ClosedResultIsSilentAndLostResultIsRetried) {
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
    ASSERT_TRUE(OpenAndWait(channel));
    const QStringList linked = LogTexts(0);
    channel->OnLinkEvent(RAVEL_LINK_CLOSED);
    EXPECT_EQ(LogTexts(0), linked);
    EXPECT_TRUE(m_host.LinkInfo().isEmpty());
    EXPECT_FALSE(channel->ReconnectCountdown().on);
    EXPECT_EQ(channel->StreamHandle(), -1);

    CVideoChannel* other = Channel(QStringLiteral("Gate"), 1);
    Sim("Gate")->RefuseLogin(RAVEL_ERR_LOGIN);
    other->OpenChannel(true, false);
    other->OnLinkEvent(RAVEL_LINK_LOST);
    EXPECT_EQ(LogTexts(0), linked + QStringList{GetLangString(269)});
    EXPECT_TRUE(other->ReconnectCountdown().on);
    // The stream is closed: its own refusal never arrives.
    EXPECT_FALSE(WaitFor([&] { return m_host.main.Seen(WM_CHANNEL_LINK_EVENT).size() > 1; }, 500));
    EXPECT_EQ(other->LinkState(), 3);
}

// A lost link is retried on the sixth tick with a quiet open, which keeps the
// channel's linked mark, so it links again once the server is back. The
// link-state callback hears every link and loss.
TEST_F(ChannelTest, LostLinkReconnectsOnTheSixthTick) {
    FakeCell& cell = m_cell;
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
    std::vector<bool> states;
    channel->SetLinkStateCallback([&](bool linked) { states.push_back(linked); });
    channel->ShowInWnd(true, &cell, true);
    ASSERT_TRUE(WaitFor([&] { return channel->LinkState() == 1; }));
    Sim("Gate")->DropLink();
    ASSERT_TRUE(WaitFor([&] { return channel->LinkState() == 3; }));
    EXPECT_EQ(cell.linkResults, std::vector<int>{RAVEL_LINK_LOST});
    EXPECT_EQ(channel->StreamHandle(), -1);
    Sim("Gate")->RestoreLink();
    for (int tick = 0; tick < 5; ++tick)
        channel->TickReconnect();
    EXPECT_EQ(channel->StreamHandle(), -1);
    const size_t opening = m_host.main.Seen(WM_CHANNEL_OPENING).size();
    channel->TickReconnect();
    EXPECT_NE(channel->StreamHandle(), -1);
    EXPECT_EQ(m_host.main.Seen(WM_CHANNEL_OPENING).size(), opening); // quiet
    EXPECT_TRUE(channel->HasLinked());
    ASSERT_TRUE(WaitFor([&] { return channel->LinkState() == 1; }));
    EXPECT_TRUE(cell.surface.WaitForFrames(cell.surface.FrameCount() + 1, 3000));
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
    channel->SetLinkStateCallback(nullptr);
}

// A failed start is reported once in the link information and retried;
// opening an open channel changes nothing; an interactive close forgets
// that the channel linked.
TEST_F(ChannelTest, OpenFailsRepeatsAndCloses) {
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
    CSimSite::Instance().FailStreamStarts(true);
    channel->OpenChannel(true, false);
    CSimSite::Instance().FailStreamStarts(false);
    EXPECT_EQ(m_host.LinkInfo(), QStringList{QStringLiteral("Site->Gate->Cam0:") + GetLangString(348) +
                                             QStringLiteral("\r\n\r\n")});
    const CVideoChannel::Countdown countdown = channel->ReconnectCountdown();
    EXPECT_TRUE(countdown.on);
    EXPECT_EQ(countdown.limit, 5);
    EXPECT_EQ(channel->LinkState(), 3);

    ASSERT_TRUE(OpenAndWait(channel));
    const int stream = channel->StreamHandle();
    channel->OpenChannel(true, false);
    EXPECT_EQ(channel->StreamHandle(), stream);
    EXPECT_EQ(channel->LinkState(), 1);
    channel->OpenChannel(false, false);
    EXPECT_EQ(channel->StreamHandle(), -1);
    EXPECT_EQ(channel->LinkState(), 3);
    EXPECT_FALSE(channel->HasLinked());
    EXPECT_FALSE(channel->ReconnectCountdown().on);
}

// On link the first restart entry that begins with "address+channel+" is
// taken and its reason bits restart local recording; a key that occurs only
// inside another entry is not used.
TEST_F(ChannelTest, LinkResumesTheRecordingOfTheRestartList) {
    m_host.restartList = {QStringLiteral("110.2.0.5+1+2"), QStringLiteral("10.2.0.5+1+6"),
                          QStringLiteral("10.2.0.5+1+8")};
    ASSERT_TRUE(OpenAndWait(Channel(QStringLiteral("Gate"), 1)));
    EXPECT_EQ(m_recorder.Calls(), std::vector<int>{6});
    EXPECT_EQ(m_host.restartList, (QStringList{QStringLiteral("110.2.0.5+1+2"), QStringLiteral("10.2.0.5+1+8")}));
}

// A link result on its way while the channel closes is dropped: the closed
// channel is not reported linked.
TEST_F(ChannelTest, LinkResultAfterCloseIsDropped) {
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
    channel->OpenChannel(true, false);
    channel->OpenChannel(false, false);
    channel->OnLinkEvent(RAVEL_LINK_OK);
    EXPECT_EQ(channel->LinkState(), 3);
    EXPECT_FALSE(channel->HasLinked());
}

// A failed or lost link repaints the main cell before it shows the result;
// a link does not.
TEST_F(ChannelTest, LinkFailureRepaintsTheMainCell) {
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
    channel->ShowInWnd(true, &m_cell, false);
    ASSERT_TRUE(OpenAndWait(channel));
    EXPECT_EQ(m_cell.repaints, 0);
    channel->OnLinkEvent(RAVEL_LINK_LOST);
    EXPECT_EQ(m_cell.repaints, 1);
    EXPECT_EQ(m_cell.linkResults, std::vector<int>{RAVEL_LINK_LOST});
}

namespace {
struct LostRecordingCase {
    const char* name;
    int reasonsAtLoss; // what the recorder ran when the link went
    bool closed;       // closed instead of lost
    int failedRetries; // retries the server refuses before the link
    bool restarted;
};
} // namespace

class LostRecordingTest : public ChannelTest, public ::testing::WithParamInterface<LostRecordingCase> {};

// A new link restarts the manual recording a lost link interrupted (the
// alarm and schedule reasons end with the link), also after retries that
// failed; a close forgets it.
TEST_P(LostRecordingTest, NextLinkRestartsOnlyAnInterruptedManualRecording) {
    const LostRecordingCase& c = GetParam();
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 1);
    ASSERT_TRUE(OpenAndWait(channel));
    m_recorder.reasons = c.reasonsAtLoss;
    if (c.closed)
        channel->OpenChannel(false, false);
    else
        channel->OnLinkEvent(RAVEL_LINK_LOST);
    m_recorder.reasons = 0; // the recorder's stop ends its reasons
    Sim("Gate")->RefuseLogin(RAVEL_ERR_LOGIN);
    for (int retry = 0; retry < c.failedRetries; ++retry) {
        ASSERT_TRUE(OpenAndWait(channel));
        ASSERT_EQ(channel->LinkState(), 3);
    }
    Sim("Gate")->RefuseLogin(0);
    m_recorder.Clear();
    ASSERT_TRUE(OpenAndWait(channel));
    ASSERT_EQ(channel->LinkState(), 1);
    const std::vector<int> restart = c.restarted ? std::vector<int>{1} : std::vector<int>{};
    EXPECT_EQ(m_recorder.Calls(), restart);
    EXPECT_EQ(m_recorder.IconCalls(), restart);
}

INSTANTIATE_TEST_SUITE_P(Reasons, LostRecordingTest,
                         ::testing::Values(LostRecordingCase{"manual", 1, false, 0, true},
                                           LostRecordingCase{"manual_and_alarm", 5, false, 0, true},
                                           LostRecordingCase{"alarm_only", 4, false, 0, false},
                                           LostRecordingCase{"none", 0, false, 0, false},
                                           LostRecordingCase{"manual_then_closed", 1, true, 0, false},
                                           LostRecordingCase{"manual_after_failed_retries", 1, false, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
// A URL stream playing in a cell; stopping it without keeping the cell
// clears the cell's stream, as the URL camera does.
class PlayingUrlStream : public IVideoStream {
public:
    explicit PlayingUrlStream(FakeCell& cell) : m_cell(cell) {}
    void Stop(bool keepCell) override {
        stops.push_back(keepCell);
        if (!keepCell && m_cell.stream == this)
            m_cell.stream = nullptr;
    }
    void TakeSnapshot(bool) override {}
    std::vector<bool> stops;

private:
    FakeCell& m_cell;
};
} // namespace

// A cell that still plays a URL stream stops it when it takes the channel:
// at once when the stream is open, at the link when the cell reopens a
// closed channel.
TEST_F(ChannelTest, CellStopsItsUrlStreamForTheChannel) {
    PlayingUrlStream url(m_cell);
    m_cell.stream = &url;
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
    channel->ShowInWnd(true, &m_cell, true);
    EXPECT_EQ(m_cell.shown, channel);
    EXPECT_TRUE(url.stops.empty());
    ASSERT_TRUE(WaitFor([&] { return channel->LinkState() == 1; }));
    EXPECT_EQ(url.stops, std::vector<bool>{false});
    EXPECT_EQ(m_cell.stream, nullptr);

    m_cell.stream = &url;
    m_cell.titles.clear();
    channel->ShowInWnd(true, &m_cell, false);
    EXPECT_EQ(url.stops, (std::vector<bool>{false, false}));
    EXPECT_EQ(m_cell.titles, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(m_cell.shown, channel);
}

// What the screens and the temperature link mark on a channel (talk being
// opened, the PTZ panel's auto key, the server clock set) outlives a close.
TEST_F(ChannelTest, ScreenMarksOutliveAClose) {
    CVideoChannel* channel = Channel(QStringLiteral("Gate"), 0);
    ASSERT_TRUE(OpenAndWait(channel));
    channel->SetTalkConnecting(true);
    channel->SetPtzAuto(true);
    channel->MarkClockSynced();
    channel->OpenChannel(false, false);
    EXPECT_TRUE(channel->TalkConnecting());
    EXPECT_TRUE(channel->PtzAuto());
    EXPECT_TRUE(channel->ClockSynced());
}
