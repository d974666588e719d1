#include "ChannelFixture.h"

#include "model/SecondWork.h"
#include "video/ChannelLinkage.h"
#include "video/IAlarmLinkHost.h"
#include "video/IAlarmScreen.h"
#include "video/IEMapMarks.h"
#include "video/ChannelMessages.h"
#include "video/LinkageMessages.h"

#include "common/CurrentUser.h"
#include "common/Lang.h"
#include "common/ManualClock.h"
#include "common/TextCodec.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"

#include <QCoreApplication>

#include <atomic>
#include <map>
#include <thread>

namespace {

const QDateTime kMonday10(QDate(2024, 3, 4), QTime(10, 0));
constexpr int kCamera = 3; // Bay1's camera under test
constexpr uint64_t kMotion = 1;

// A screen that answers from its fields and records what it was asked.
class FakeScreen : public IAlarmScreen {
public:
    bool InPatrolView() override { return patrol; }
    bool HasPages() override { return pages; }
    void PlaceCamera(CTermCamera*) override { calls << QStringLiteral("place"); }
    int FindPageOfCamera(CTermCamera*) override { return page; }
    int CurrentPage() override { return current; }
    void ShowPage(int p) override { calls << QStringLiteral("page %1").arg(p); }
    int FindCellOfCamera(CTermCamera*) override { return cell; }
    void SetActiveCell(int c) override { calls << QStringLiteral("cell %1").arg(c); }
    ICellView* SelectedCell() override { return selected; }

    bool patrol = false;
    bool pages = true;
    int page = 2;
    int current = 0;
    int cell = 5;
    ICellView* selected = nullptr;
    QStringList calls;
};

class FakeLinkHost : public IAlarmLinkHost {
public:
    bool AlarmSoundPlaying() override { return playing; }
    void SetAlarmSoundPlaying() override { playing = true; }
    bool AlarmMuted() override { return muted; }
    void PlayAlarmSound(const QString& file) override { sounds << file; }
    uint32_t AlarmStartTick() override { return startTick; }
    void SetAlarmStartTick(uint32_t tick) override { startTick = tick; }
    void PressAlarmButton() override { ++buttonPresses; }
    bool EMapViewShown() override { return emapShown; }
    bool EMapPopupsBlocked() override { return emapBlocked; }
    void OpenEMapView() override { emap << QStringLiteral("open"); }
    void PopupEMapDevice(CVexoEMapDev*) override { emap << QStringLiteral("popup"); }
    IAlarmScreen* MainScreen() override { return &main; }
    std::vector<IAlarmScreen*> AssistScreens() override { return {&assist}; }
    void RefreshLocalRelayLamps() override { ++relayRefreshes; }
    void SetAlarmInLamps(const uint8_t* states) override { lamps.emplace_back(states, states + 16); }
    void ShowCruiseButton(bool pressed) override { cruiseButton.push_back(pressed); }
    QObject* TvWallWindow() override { return wallOn ? wall : nullptr; }
    std::vector<TVWALL_LINK_RULE> TvWallRules() override { return rules; }

    bool playing = false;
    bool muted = false;
    QStringList sounds;
    uint32_t startTick = 0;
    int buttonPresses = 0;
    bool emapShown = false;
    bool emapBlocked = false;
    QStringList emap;
    FakeScreen main;
    FakeScreen assist;
    int relayRefreshes = 0;
    std::vector<std::vector<uint8_t>> lamps;
    std::vector<bool> cruiseButton;
    bool wallOn = true;
    std::vector<TVWALL_LINK_RULE> rules;

    QObject* wall = nullptr;
};

// The TV-wall panel keeps the records posted to it.
class FakeWall : public CMessageReceiver<QObject> {
public:
    std::vector<std::unique_ptr<TVWALL_ALARM_LINK_MSG>> records;

protected:
    bool OnMessage(CMessageEvent& event) override {
        if (event.Message() == WM_TVWALL_ALARM_LINK)
            records.push_back(event.TakePayload<TVWALL_ALARM_LINK_MSG>());
        return true;
    }
};

class FakeMarks : public IEMapMarks {
public:
    void SetMark(CVexoEMapDev* item, int value) override { marks[item] = value; }
    std::map<CVexoEMapDev*, int> marks;
};

// Bay1's camera 3 with its linkage on a stopped clock (Monday 10:00); the
// alarm sounds are named by their number.
class ChannelLinkageTest : public ChannelTest {
public:
    void SetUp() override {
        m_previousClock = SetDefaultClock(&m_clock);
        ChannelTest::SetUp();
        m_clock.Advance(1000);
        for (int i = 0; i < CSysParam::kAlarmSoundCount; ++i)
            m_param.ALARMSOUND[i] = QStringLiteral("sound%1.wav").arg(i);
        m_camera = Camera(QStringLiteral("Bay1"), kCamera);
        m_channel = Channel(QStringLiteral("Bay1"), kCamera);
        m_linkage = std::make_unique<CChannelLinkage>(*m_channel, m_host, m_linkHost);
        m_channel->SetLinkage(m_linkage.get());
        m_linkage->SetEMapMarks(&m_marks);
        ResetHost();
        g_CurUser = CURRENT_USER();
    }
    void TearDown() override {
        m_channel->SetLinkage(nullptr);
        ChannelTest::TearDown();
        m_linkage.reset();
        g_CurUser = CURRENT_USER();
        SetDefaultClock(m_previousClock);
    }
    void ResetHost() {
        m_linkHost = FakeLinkHost();
        m_linkHost.wall = &m_wall;
    }
    void ShowInMainCell() { m_channel->ShowInWnd(true, &m_cell, false); }
    void Motion() { m_channel->OnDeviceEvent(RAVEL_EVENT_MOTION, 1 << m_camera->m_nChannel); }
    void Input(int input) { m_channel->OnDeviceEvent(RAVEL_EVENT_ALARM_INPUT, 1 << input); }
    std::vector<int> RecordReasons() const {
        std::vector<int> reasons;
        for (int call : m_recorder.Calls()) {
            if (call < 1000 - 1)
                reasons.push_back(call);
        }
        return reasons;
    }
    static std::shared_ptr<CSimServer> Bay1() { return CSimSite::Instance().Server(QStringLiteral("Bay1")); }
    static CVexoEMapDev* Item(int k) { return reinterpret_cast<CVexoEMapDev*>(static_cast<intptr_t>(0x1000 + k)); }

    CManualClock m_clock{kMonday10};
    IClock* m_previousClock = nullptr;
    FakeLinkHost m_linkHost;
    FakeWall m_wall;
    FakeMarks m_marks;
    CTermCamera* m_camera = nullptr;
    CVideoChannel* m_channel = nullptr;
    std::unique_ptr<CChannelLinkage> m_linkage;
};

// One sound for the first alarm that qualifies, in the order motion, video
// loss, cover, inputs, box inputs (by input number); the start tick and the
// alarm button follow every alarm kind, sound or not.
TEST_F(ChannelLinkageTest, OneSoundForTheFirstQualifyingAlarm) {
    const struct {
        const char* name;
        std::function<void(ChannelLinkageTest&)> raise;
        bool muted;
        QStringList sounds;
        bool playing;
    } cases[] = {
        {"motion", [](ChannelLinkageTest& t) { t.Motion(); }, false, {"sound3.wav"}, true},
        {"motion before input", [](ChannelLinkageTest& t) { t.Input(5); t.Motion(); }, false, {"sound3.wav"}, true},
        {"cover before input",
         [](ChannelLinkageTest& t) { t.Input(5); t.m_channel->OnDeviceEvent(RAVEL_EVENT_COVER, 1 << kCamera); },
         false, {"sound3.wav"}, true},
        {"input before box input", [](ChannelLinkageTest& t) { t.m_channel->OnAlarmBoxInput(2); t.Input(5); },
         false, {"sound5.wav"}, true},
        {"box input alone", [](ChannelLinkageTest& t) { t.m_channel->OnAlarmBoxInput(2); }, false, {"sound2.wav"},
         true},
        {"motion outside its sound schedule",
         [](ChannelLinkageTest& t) {
             std::fill(std::begin(t.m_camera->m_soundSched[CTermCamera::kMotionKind]),
                       std::end(t.m_camera->m_soundSched[CTermCamera::kMotionKind]), SCHEDULE_ENTRY::Off());
             t.Motion();
             t.Input(5);
         },
         false, {"sound5.wav"}, true},
        {"muted", [](ChannelLinkageTest& t) { t.Motion(); }, true, {}, true},
        {"channel 20 has no sound",
         [](ChannelLinkageTest& t) {
             t.m_camera->m_nChannel = 20;
             t.Motion();
         },
         false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_camera->m_nChannel = kCamera;
        m_camera->m_soundSched[CTermCamera::kMotionKind][0] = SCHEDULE_ENTRY::WholeDay();
        std::fill(std::begin(m_camera->m_soundSched[CTermCamera::kMotionKind]),
                  std::end(m_camera->m_soundSched[CTermCamera::kMotionKind]), SCHEDULE_ENTRY::WholeDay());
        ResetHost();
        m_linkHost.muted = c.muted;
        c.raise(*this);
        m_clock.Advance(250);
        m_linkage->OnAlarmTimer();
        EXPECT_EQ(m_linkHost.sounds, c.sounds);
        EXPECT_EQ(m_linkHost.playing, c.playing);
        EXPECT_EQ(m_linkHost.startTick, static_cast<uint32_t>(m_clock.MonotonicMs()));
        EXPECT_GE(m_linkHost.buttonPresses, 1);
        EXPECT_EQ(m_linkHost.relayRefreshes, 1);
        EXPECT_EQ(m_channel->PendingAlarms(), 0u);
        m_linkage->OnAlarmTimer(); // nothing pending: no more sound
        EXPECT_EQ(m_linkHost.sounds, c.sounds);
        m_channel->ClearAlarm();
    }
}

// A later alarm keeps the first start tick.
TEST_F(ChannelLinkageTest, AlarmStartTickIsTheFirstAlarms) {
    m_linkHost.startTick = 77;
    Motion();
    m_linkage->OnAlarmTimer();
    EXPECT_EQ(m_linkHost.startTick, 77u);
}

// An input lamp goes off at the first run after the camera's hold time,
// without a further event; the lamps reach the PTZ panel while the
// channel's cell is the selected one.
TEST_F(ChannelLinkageTest, InputLampsGoOffAfterTheHoldTime) {
    m_camera->m_nAlarmRecordSecs = 30;
    m_channel->ShowInWnd(true, &m_cell, false);
    m_linkHost.main.selected = &m_cell;
    Input(2);
    m_linkage->OnAlarmTimer();
    ASSERT_FALSE(m_linkHost.lamps.empty());
    EXPECT_EQ(m_linkHost.lamps.back()[2], 1);
    m_clock.Advance(29'999);
    m_linkage->OnAlarmTimer();
    EXPECT_TRUE(m_channel->InputActive(2));
    EXPECT_EQ(m_linkHost.lamps.back()[2], 1);
    m_clock.Advance(1);
    m_linkage->OnAlarmTimer();
    EXPECT_FALSE(m_channel->InputActive(2));
    EXPECT_EQ(m_linkHost.lamps.back(), std::vector<uint8_t>(16, 0));

    const size_t shown = m_linkHost.lamps.size();
    m_linkHost.main.selected = nullptr;
    m_linkage->OnAlarmTimer();
    EXPECT_EQ(m_linkHost.lamps.size(), shown);
}

// Each alarm kind records on the cameras of its link list that have a
// channel, with its reason bit; nothing while the linkage switch is off.
TEST_F(ChannelLinkageTest, AlarmsRecordOnLinkedCameras) {
    const struct {
        const char* name;
        int kind;
        std::function<void(ChannelLinkageTest&)> raise;
        int reason;
    } cases[] = {
        {"motion", CTermCamera::kMotionKind, [](ChannelLinkageTest& t) { t.Motion(); }, 4},
        {"video loss", CTermCamera::kLossKind,
         [](ChannelLinkageTest& t) { t.m_channel->OnDeviceEvent(RAVEL_EVENT_VIDEO_LOSS, 1 << kCamera); }, 16},
        {"cover", CTermCamera::kCoverKind,
         [](ChannelLinkageTest& t) { t.m_channel->OnDeviceEvent(RAVEL_EVENT_COVER, 1 << kCamera); }, 32},
        {"input 6", 6, [](ChannelLinkageTest& t) { t.Input(6); }, 8},
    };
    CTermCamera* linked = Camera(QStringLiteral("Bay2"), 0);
    Channel(QStringLiteral("Bay2"), 0);
    CTermCamera* withoutChannel = Camera(QStringLiteral("Bay2"), 1);
    for (const bool on : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            m_camera->m_bLinkRecord = on;
            m_camera->m_linkRecord[c.kind] = {{2, 1, withoutChannel}, {3, 0, linked}};
            m_recorder.Clear();
            c.raise(*this);
            m_recorder.Clear();
            m_linkage->OnAlarmTimer();
            EXPECT_EQ(RecordReasons(), on ? std::vector<int>{c.reason} : std::vector<int>{});
            m_camera->m_linkRecord[c.kind].clear();
        }
    }
}

// ALARMTRIGGERACTION 1 shows the camera's page and selects its cell on the
// main and the assistant screens, placing it first where the channel has no
// cell there; patrol views and a shown e-map stay as they are.
TEST_F(ChannelLinkageTest, PreviewSwitchesToTheAlarmingCamera) {
    const struct {
        const char* name;
        int action;
        std::function<void(ChannelLinkageTest&)> given;
        QStringList main;
        QStringList assist;
    } cases[] = {
        {"no cells", 1, [](ChannelLinkageTest&) {}, {"place", "page 2", "cell 5"}, {"place", "page 2", "cell 5"}},
        {"main cell", 1, [](ChannelLinkageTest& t) { t.ShowInMainCell(); },
         {"page 2", "cell 5"}, {"place", "page 2", "cell 5"}},
        {"page already shown", 1, [](ChannelLinkageTest& t) { t.m_linkHost.main.current = 2; },
         {"place", "cell 5"}, {"place", "page 2", "cell 5"}},
        {"camera not found", 1, [](ChannelLinkageTest& t) { t.m_linkHost.main.page = -1; }, {"place"},
         {"place", "page 2", "cell 5"}},
        {"main in patrol", 1, [](ChannelLinkageTest& t) { t.m_linkHost.main.patrol = true; }, {},
         {"place", "page 2", "cell 5"}},
        {"no pages", 1, [](ChannelLinkageTest& t) { t.m_linkHost.assist.pages = false; },
         {"place", "page 2", "cell 5"}, {"page 2", "cell 5"}},
        {"e-map shown", 1, [](ChannelLinkageTest& t) { t.m_linkHost.emapShown = true; }, {}, {}},
        {"action 0", 0, [](ChannelLinkageTest&) {}, {}, {}},
        {"action 2", 2, [](ChannelLinkageTest&) {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_channel->ShowInWnd(false, nullptr, false);
        ResetHost();
        m_param.ALARMTRIGGERACTION = c.action;
        c.given(*this);
        Motion();
        m_linkage->OnAlarmTimer();
        EXPECT_EQ(m_linkHost.main.calls, c.main);
        EXPECT_EQ(m_linkHost.assist.calls, c.assist);
    }
}

// ALARMTRIGGERACTION 2 pops the camera's e-map device up; a closed e-map
// view is opened only with right 5, and without it nothing happens.
TEST_F(ChannelLinkageTest, EMapPopsUpTheAlarmingDevice) {
    const struct {
        const char* name;
        bool right;
        bool shown;
        bool blocked;
        bool patrol;
        bool item;
        QStringList emap;
    } cases[] = {
        {"closed, right 5", true, false, false, false, true, {"open", "popup"}},
        {"closed, no right", false, false, false, false, true, {}},
        {"shown, no right", false, true, false, false, true, {"popup"}},
        {"blocked", true, false, true, false, true, {}},
        {"main in patrol", true, false, false, true, true, {}},
        {"no e-map device", true, false, false, false, false, {}},
    };
    m_param.ALARMTRIGGERACTION = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHost();
        m_marks.marks.clear();
        g_CurUser.rights[5] = c.right;
        m_linkHost.emapShown = c.shown;
        m_linkHost.emapBlocked = c.blocked;
        m_linkHost.main.patrol = c.patrol;
        m_camera->m_pEMapItem = c.item ? Item(0) : nullptr;
        Motion();
        m_linkage->OnAlarmTimer();
        EXPECT_EQ(m_linkHost.emap, c.emap);
        EXPECT_EQ(m_marks.marks.count(Item(0)), c.item ? 1u : 0u);
    }
}

// Every second the output items show the outputs; an input's item is
// marked by its alarm.
TEST_F(ChannelLinkageTest, EMapItemsFollowOutputsAndInputs) {
    for (int j = 0; j < CTermCamera::kEMapOutputs; ++j)
        m_camera->m_pEMapOutputs[j] = Item(20 + j);
    m_camera->m_pEMapInputs[4] = Item(4);
    m_channel->OnDeviceEvent(RAVEL_EVENT_OUTPUTS, 0b0101);
    Input(4);
    m_linkage->OnAlarmTimer();
    EXPECT_EQ(m_marks.marks, (std::map<CVexoEMapDev*, int>{
                                 {Item(4), 1}, {Item(20), 1}, {Item(21), 0}, {Item(22), 1}, {Item(23), 0}}));
}

// With an open stream a picture is taken every TIMEDJPEGCAPTIME seconds.
TEST_F(ChannelLinkageTest, TimedSnapshotsFollowTheirInterval) {
    int pictures = 0;
    m_linkage->SetTimedSnapshot([&] { ++pictures; });
    m_camera->TIMEDJPEGCAP = 1;
    m_camera->TIMEDJPEGCAPTIME = 3;
    for (int second = 0; second < 4; ++second)
        m_linkage->OnAlarmTimer();
    EXPECT_EQ(pictures, 0); // no stream
    ASSERT_TRUE(OpenAndWait(m_channel));
    for (int second = 0; second < 7; ++second)
        m_linkage->OnAlarmTimer();
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(m_linkage->TimedJpegCount(), 1);
    m_camera->TIMEDJPEGCAP = 0;
    for (int second = 0; second < 6; ++second)
        m_linkage->OnAlarmTimer();
    EXPECT_EQ(pictures, 2);
}

// Alarm-list and no-person texts come from the language layer.
TEST_F(ChannelLinkageTest, NoPersonAlarmIsWrittenAfterItsIntervalWithoutMotion) {
    m_camera->VIDEOMOVEALARM = 1;
    m_camera->NOBODYALARM = 3;
    ASSERT_TRUE(OpenAndWait(m_channel));
    const QString line = m_camera->GetFullName() + QStringLiteral(":") + GetLangString(320) + QStringLiteral("\r\n\r\n");
    auto linesAfter = [&](int seconds) {
        for (int s = 0; s < seconds; ++s)
            m_linkage->OnSecond();
        return m_host.LinkInfo().count(line);
    };
    EXPECT_EQ(linesAfter(3), 0);
    EXPECT_EQ(linesAfter(1), 1);
    EXPECT_EQ(linesAfter(3), 1);
    Motion(); // restarts the countdown
    EXPECT_EQ(linesAfter(3), 1);
    EXPECT_EQ(linesAfter(1), 2);
    EXPECT_EQ(m_channel->NoPersonCountdown().on, true);
}

// The device walk reaches the linkage through the channel as the tree holds
// it; a channel without a linkage has no per-second work.
TEST_F(ChannelLinkageTest, TheChannelsSecondOfWorkIsItsLinkages) {
    m_camera->VIDEOMOVEALARM = 1;
    m_camera->NOBODYALARM = 1;
    ASSERT_TRUE(OpenAndWait(m_channel));
    const QString line = m_camera->GetFullName() + QStringLiteral(":") + GetLangString(320) + QStringLiteral("\r\n\r\n");
    IVideoChannel& held = *m_camera->m_pChannel;
    ISecondTicks* ticks = held.SecondTicks();
    ASSERT_NE(ticks, nullptr);
    ticks->OnSecond();
    ticks->OnSecond();
    EXPECT_EQ(m_host.LinkInfo().count(line), 1);

    m_channel->SetLinkage(nullptr);
    EXPECT_EQ(held.SecondTicks(), nullptr);
}

// A closed channel in no cell wants no seconds once a second found it idle;
// whatever gives it work (from any thread) brings it back to the walk until
// the work is done.
TEST_F(ChannelLinkageTest, AClosedChannelWantsSecondsOnlyWhileItHasWork) {
    const struct {
        const char* name;
        std::function<void(ChannelLinkageTest&)> give;
        std::function<void(ChannelLinkageTest&)> end; // null: one second ends the work
    } cases[] = {
        {"alarm-box input", [](ChannelLinkageTest& t) { t.m_channel->OnAlarmBoxInput(2); }, nullptr},
        {"outputs on", [](ChannelLinkageTest& t) { t.m_channel->OnDeviceEvent(RAVEL_EVENT_OUTPUTS, 0b0010); },
         [](ChannelLinkageTest& t) { t.m_channel->OnDeviceEvent(RAVEL_EVENT_OUTPUTS, 0); }},
        {"shown in a cell", [](ChannelLinkageTest& t) { t.ShowInMainCell(); },
         [](ChannelLinkageTest& t) { t.m_channel->ShowInWnd(false, nullptr, false); }},
    };
    m_linkHost.muted = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_linkage->OnSecond();
        ASSERT_TRUE(m_linkage->ReleaseSecondsIfIdle());
        EXPECT_FALSE(m_linkage->WantsSeconds());
        SecondWork::TakeWake();

        c.give(*this);
        EXPECT_TRUE(m_linkage->WantsSeconds());
        EXPECT_TRUE(SecondWork::TakeWake());
        m_linkage->OnSecond();
        if (c.end) {
            EXPECT_FALSE(m_linkage->ReleaseSecondsIfIdle());
            c.end(*this);
            m_linkage->OnSecond();
        }
        EXPECT_TRUE(m_linkage->ReleaseSecondsIfIdle());
        EXPECT_EQ(m_channel->PendingAlarms(), 0u);
    }
}

// An open channel always has its second of work.
TEST_F(ChannelLinkageTest, AnOpenChannelNeverReleasesItsSeconds) {
    ASSERT_TRUE(OpenAndWait(m_channel));
    m_linkage->OnSecond();
    EXPECT_FALSE(m_linkage->ReleaseSecondsIfIdle());
    EXPECT_TRUE(m_linkage->WantsSeconds());
}

// ---- cruise ---------------------------------------------------------------------------------

class CruiseTest : public ChannelLinkageTest {
protected:
    void SetUp() override {
        ChannelLinkageTest::SetUp();
        PTZ_CRUISE_ROUTE& route = m_camera->m_routes[0];
        route.strName = QStringLiteral("北门巡航");
        route.nTitleLine = 1;
        route.points = {{1, 2, QStringLiteral("门口")}, {2, 3, QStringLiteral("大厅")}};
        route.nDayCode = 9;
        route.nStartHour = 10;
        route.nEndHour = 11;
        std::array<SimTitle, 4> titles;
        titles[0] = {true, QByteArray("CAM")};
        titles[3] = {true, QByteArray("X")};
        Bay1()->SetTitles(kCamera, titles);
        ASSERT_TRUE(OpenAndWait(m_channel));
        CSimSite::Instance().CallLog().Clear();
    }
    static QStringList Titles() {
        QStringList texts;
        for (const SimTitle& title : Bay1()->Titles(kCamera))
            texts << (title.enabled ? QStringLiteral("+") : QStringLiteral("-")) + TextCodec::Decode(title.text);
        return texts;
    }
    // The presets the channel went to.
    static QList<int> Presets() {
        QList<int> presets;
        for (const SimCall& call : CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ClientPTZControl"))) {
            if (call.values.value(1) == 10)
                presets << call.values.value(2);
        }
        return presets;
    }
};

// The schedule starts the route at its first point with the title in the
// route's slot; after each dwell the next point follows; the end of the
// schedule stops the cruise, clears its title and releases the key.
TEST_F(CruiseTest, ScheduleRunsTheRouteWithItsTitles) {
    m_linkage->OnSecond();
    EXPECT_EQ(Presets(), QList<int>{1});
    EXPECT_EQ(Titles(), (QStringList{"+CAM", "+北门巡航 - 门口", "-", "+X"}));
    EXPECT_EQ(m_linkHost.cruiseButton, std::vector<bool>{true});
    EXPECT_EQ(m_linkage->CruiseState(), 2);
    EXPECT_EQ(m_linkage->CruiseTitleSlot(), 1);
    m_linkage->OnSecond();
    m_linkage->OnSecond();
    EXPECT_EQ(Presets(), QList<int>{1});
    m_linkage->OnSecond(); // count 3 > dwell 2
    EXPECT_EQ(Presets(), (QList<int>{1, 2}));
    EXPECT_EQ(Titles(), (QStringList{"+CAM", "+北门巡航 - 大厅", "-", "+X"}));
    for (int s = 0; s < 4; ++s)
        m_linkage->OnSecond();
    EXPECT_EQ(Presets(), (QList<int>{1, 2, 1}));

    m_clock.SetLocalTime(QDateTime(kMonday10.date(), QTime(11, 0)));
    m_linkage->OnSecond();
    EXPECT_EQ(m_linkage->CruiseState(), 0);
    EXPECT_FALSE(m_linkage->CruiseCountdown().on);
    EXPECT_EQ(m_linkage->CruiseTitleSlot(), -1);
    EXPECT_EQ(Titles(), (QStringList{"+CAM", "-", "-", "+X"}));
    EXPECT_EQ(m_linkHost.cruiseButton, (std::vector<bool>{true, false}));
}

// A cruise started from the PTZ panel is neither stopped nor replaced by
// the schedule.
TEST_F(CruiseTest, ManualCruiseOutlivesTheSchedule) {
    m_clock.SetLocalTime(QDateTime(kMonday10.date(), QTime(12, 0)));
    EXPECT_TRUE(m_linkage->StepCruise(1, true, 0));
    m_linkage->OnAlarmTimer();
    EXPECT_EQ(m_linkage->CruiseState(), 1);
    m_clock.SetLocalTime(kMonday10);
    m_linkage->OnAlarmTimer();
    EXPECT_EQ(m_linkage->CruiseState(), 1);
    EXPECT_TRUE(m_linkHost.cruiseButton.empty());
    EXPECT_FALSE(m_linkage->StepCruise(0, false, -1));
    EXPECT_EQ(m_linkage->CruiseState(), 0);
}

// The title text by the route's flags, cut to 31 characters; a route of
// fewer than two points does not run.
TEST_F(CruiseTest, TitleTextFollowsTheRouteFlags) {
    const struct {
        int showRoute;
        int showPoint;
        QString name;
        QString title;
    } cases[] = {
        {1, 1, QStringLiteral("R"), QStringLiteral("+R - 门口")},
        {1, 0, QStringLiteral("R"), QStringLiteral("+R")},
        {0, 1, QStringLiteral("R"), QStringLiteral("+门口")},
        {0, 0, QStringLiteral("R"), QStringLiteral("-")},
        {1, 0, QString(40, QLatin1Char('a')), QStringLiteral("+") + QString(31, QLatin1Char('a'))},
    };
    for (const auto& c : cases) {
        PTZ_CRUISE_ROUTE& route = m_camera->m_routes[0];
        route.bShowRouteName = c.showRoute;
        route.bShowPointName = c.showPoint;
        route.strName = c.name;
        EXPECT_TRUE(m_linkage->StepCruise(1, true, 0));
        EXPECT_EQ(Titles().value(1), c.title);
        m_linkage->StepCruise(0, false, -1);
    }
    m_camera->m_routes[4].points = {{1, 2, QStringLiteral("x")}};
    EXPECT_FALSE(m_linkage->StepCruise(1, true, 4));
    EXPECT_EQ(m_linkage->CruiseState(), 0);
}

// A server of device parameter 2 takes its titles over the command link:
// the slot is enabled with the text, a slot used before is emptied, and
// closing the channel clears the title.
TEST_F(CruiseTest, CommandLinkTitleTable) {
    m_camera->m_pServer->m_nDeviceParam = 2;
    EXPECT_TRUE(m_linkage->StepCruise(1, true, 0));
    EXPECT_EQ(Titles(), (QStringList{"+CAM", "+北门巡航 - 门口", "-", "+X"}));
    EXPECT_EQ(CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ParamLogin")).size(), 1);
    m_camera->m_routes[0].nTitleLine = 2;
    m_linkage->OnSecond();
    m_linkage->OnSecond();
    m_linkage->OnSecond();
    EXPECT_EQ(Titles(), (QStringList{"+CAM", "+", "+北门巡航 - 大厅", "+X"}));
    m_channel->OpenChannel(false, false);
    EXPECT_EQ(Titles(), (QStringList{"+CAM", "+", "-", "+X"}));
    EXPECT_EQ(m_linkage->CruiseState(), 0);
    EXPECT_EQ(CSimSite::Instance().CallLog().Calls(QStringLiteral("RAVEL_ParamLogout")).size(), 3);
}

// Without the command link the step fails at once (the camera already went
// to the preset) and the cruise keeps its point; a title slot outside 0-3
// is not written.
TEST_F(CruiseTest, TitleFailuresAndBadSlots) {
    m_camera->m_pServer->m_nDeviceParam = 2;
    Bay1()->RefuseLogin(RAVEL_ERR_LOGIN);
    EXPECT_FALSE(m_linkage->StepCruise(1, true, 0));
    EXPECT_EQ(m_linkage->CruisePoint(), 0);
    Bay1()->RefuseLogin(0);
    m_camera->m_pServer->m_nDeviceParam = 1;
    m_camera->m_routes[0].nTitleLine = 7;
    EXPECT_TRUE(m_linkage->StepCruise(1, true, 0));
    EXPECT_EQ(Titles(), (QStringList{"+CAM", "-", "-", "+X"}));
    EXPECT_EQ(Presets(), (QList<int>{1, 1}));
}

// Closing clears the route's title only when a cruise wrote one there: a
// channel that never cruised, or cruised without titles, closes without a
// call to its server, which may not answer.
TEST_F(CruiseTest, CloseClearsATitleOnlyWhenACruiseWroteOne) {
    const QStringList table = {"RAVEL_ClientGetTitleTable", "RAVEL_ClientSetTitleTable"};
    const QStringList link = {"RAVEL_ParamLogin", "RAVEL_ParamCommand", "RAVEL_ParamCommand",
                              "RAVEL_ParamLogout"};
    const struct {
        const char* name;
        int deviceParam;
        bool cruise;
        bool titles;
        QStringList calls;
    } cases[] = {
        {"never cruised", 1, false, true, {}},
        {"never cruised, command link", 2, false, true, {}},
        {"cruised without titles", 1, true, false, {}},
        {"cruised with titles", 1, true, true, table},
        {"cruised with titles, command link", 2, true, true, link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_camera->m_pServer->m_nDeviceParam = c.deviceParam;
        m_camera->m_routes[0].bShowRouteName = c.titles;
        m_camera->m_routes[0].bShowPointName = c.titles;
        if (m_channel->LinkState() != 1) {
            ASSERT_TRUE(OpenAndWait(m_channel));
        }
        if (c.cruise) {
            ASSERT_TRUE(m_linkage->StepCruise(1, true, 0));
        }
        CSimSite::Instance().CallLog().Clear();
        m_channel->OpenChannel(false, false);
        QStringList calls;
        for (const SimCall& call : CSimSite::Instance().CallLog().Entries()) {
            const QString& name = call.function;
            if (name.contains(QStringLiteral("Title")) || name.startsWith(QStringLiteral("RAVEL_Param")))
                calls << name;
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(Titles().value(1), QStringLiteral("-"));
    }
}

// A second of the walk runs at the time the walk read, not at the clock's:
// the cruise schedule follows its local time and an input held by a channel
// in no cell goes off once its milliseconds pass the hold time.
TEST_F(CruiseTest, TheWalksSecondRunsAtTheWalksTime) {
    m_clock.SetLocalTime(QDateTime(kMonday10.date(), QTime(12, 0))); // outside the schedule
    m_camera->m_nAlarmRecordSecs = 30;
    Input(2);
    const int64_t inputMs = m_clock.MonotonicMs();

    m_linkage->OnSecondAt({inputMs + 29'999, QDateTime(kMonday10.date(), QTime(12, 0))});
    EXPECT_EQ(m_linkage->CruiseState(), 0);
    EXPECT_TRUE(m_channel->InputActive(2));

    m_linkage->OnSecondAt({inputMs + 30'000, kMonday10});
    EXPECT_EQ(m_linkage->CruiseState(), 2);
    EXPECT_EQ(Presets(), QList<int>{1});
    EXPECT_FALSE(m_channel->InputActive(2));
    EXPECT_TRUE(m_linkHost.lamps.empty());
}

// [races] The walk's seconds read and clear the alarm state while the SDK
// thread keeps raising motion and inputs: every alarm raised is handled,
// none twice after the last event.
TEST_F(ChannelLinkageTest, SecondsRunWhileTheSdkThreadRaisesAlarms) {
    ASSERT_TRUE(OpenAndWait(m_channel));
    m_linkHost.muted = true;
    std::atomic<bool> done{false};
    std::thread sdk([&] {
        for (int i = 0; i < 2000; ++i) {
            if (i % 2)
                Motion();
            else
                Input(i % 16);
        }
        done = true;
    });
    while (!done) {
        m_linkage->OnSecond();
        m_clock.Advance(100);
    }
    sdk.join();
    QCoreApplication::sendPostedEvents();
    m_linkage->OnSecond();
    EXPECT_GT(m_linkHost.buttonPresses, 0);
    EXPECT_EQ(m_channel->PendingAlarms(), 0u);
    const int presses = m_linkHost.buttonPresses;
    m_linkage->OnSecond();
    EXPECT_EQ(m_linkHost.buttonPresses, presses);
}

// ---- TV wall ----------------------------------------------------------------------------------

TEST_F(ChannelLinkageTest, TvWallBitsOfThePendingAlarms) {
    const struct {
        uint64_t pending;
        int bits;
    } cases[] = {
        {1, 2}, {2, 4}, {4, 1}, {uint64_t(1) << 7, 8}, {uint64_t(1) << 22, 1 << 18},
        {uint64_t(1) << 23, 0}, {0b111 | uint64_t(1) << 9, 7 | 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CChannelLinkage::GetTvWallAlarmBits(c.pending), c.bits) << c.pending;
}

// Of each rule only the first entry matching server, channel and mask makes
// a link; links to the same decoder output are merged; each is posted once.
TEST_F(ChannelLinkageTest, TvWallLinksOfTheMatchingRules) {
    const int bay1 = m_camera->m_pServer->m_nId;
    using Entry = TVWALL_LINK_RULE::Entry;
    m_linkHost.rules = {
        {1, 0, QStringLiteral("00-11-22-33-44-55"), 0, {Entry{bay1, kCamera, 8}, Entry{bay1, kCamera, 2}}},
        {1, 3, QStringLiteral("00-11-22-33-44-55"), 1, {Entry{bay1, kCamera, 2}}},
        {2, 1, QStringLiteral("66-77-88-99-AA-BB"), 0, {Entry{bay1 + 1, kCamera, 2}, Entry{bay1, kCamera + 1, 2}}},
        {2, 4, QStringLiteral("66-77-88-99-AA-BB"), 0, {Entry{bay1, kCamera, 0xFF}, Entry{bay1, kCamera, 2}}},
    };
    Motion();
    m_linkage->OnAlarmTimer();
    QCoreApplication::sendPostedEvents();
    const auto& records = m_wall.records;
    ASSERT_EQ(records.size(), 2u);
    const struct {
        int output, pane, mask, enlarge;
        const char* mac;
    } expected[] = {{1, 3, 2, 1, "00-11-22-33-44-55"}, {2, 4, 0xFF, 0, "66-77-88-99-AA-BB"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i]->nOutput, expected[i].output);
        EXPECT_EQ(records[i]->nPane, expected[i].pane);
        EXPECT_EQ(records[i]->nRuleMask, expected[i].mask);
        EXPECT_EQ(records[i]->bEnlarge, expected[i].enlarge);
        EXPECT_STREQ(records[i]->szMac, expected[i].mac);
        EXPECT_EQ(records[i]->nServerId, bay1);
        EXPECT_EQ(records[i]->nChannel, kCamera);
        EXPECT_EQ(records[i]->pChannel, m_channel);
        EXPECT_EQ(records[i]->nAlarmBits, static_cast<int>(kMotion));
        EXPECT_EQ(records[i]->nWallBits, 2);
        EXPECT_EQ(records[i]->llReserved, 0);
    }
    EXPECT_EQ(m_linkage->QueuedTvWallLinks(), 0u);

    m_linkHost.wallOn = false;
    m_wall.records.clear();
    Motion();
    m_linkage->OnAlarmTimer();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(m_wall.records.empty());
    EXPECT_EQ(m_linkage->QueuedTvWallLinks(), 0u);
}

// A MAC text longer than the field is cut, never written past it.
TEST_F(ChannelLinkageTest, TvWallMacTextStaysInsideItsField) {
    m_linkHost.rules = {{1, 0, QString(64, QLatin1Char('F')), 0, {{m_camera->m_pServer->m_nId, kCamera, 2}}}};
    Motion();
    m_linkage->OnAlarmTimer();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(m_wall.records.size(), 1u);
    EXPECT_EQ(std::string(m_wall.records[0]->szMac), std::string(31, 'F'));
}

} // namespace
