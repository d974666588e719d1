#include "ChannelFixture.h"

#include "video/AlarmListItem.h"
#include "video/AlarmPopupMsg.h"
#include "video/ChannelMessages.h"

#include "common/Lang.h"
#include "common/TextCodec.h"
#include "platform/ravelink/Ravelink.h"

#include <QCoreApplication>

namespace {
const QDateTime kMonday10 = QDateTime(QDate(2024, 1, 1), QTime(10, 0));

// An event type's effects on camera Gate/Cam1 (channel bit 2).
struct EventCase {
    const char* name;
    int type;
    int value;
    bool armed;
    bool inSchedule; // the motion, video-loss and cover schedules
    bool popup;
    std::function<QString()> logText; // null: no alarm log entry
    bool listed;
    bool cellAlarm;
    uint64_t bits;   // alarm bits raised
    bool sms;
    std::vector<int> relays;
    bool sound;
};

// Drives the channel's event entry with the clock stopped at a Monday 10:00.
class DeviceEventTest : public ChannelTest {
protected:
    void SetUp() override {
        m_previousClock = SetDefaultClock(&m_clock);
        ChannelTest::SetUp();
        m_camera = Camera(QStringLiteral("Gate"), 1);
        m_camera->m_outputs[CTermCamera::kMotionKind][3] = 1;
        m_camera->m_outputs[CTermCamera::kLossKind][4] = 1;
        m_camera->m_outputs[2][5] = 1; // server input 2
        m_camera->m_bSms = 1;
        m_camera->m_vecSmsUsers = {0};
        m_camera->m_strMotionSms = QStringLiteral("#4");
        m_camera->m_strLossSms = QStringLiteral("#4");
        m_camera->m_strCoverSms = QStringLiteral("#4");
        m_camera->m_strInputSms = QStringLiteral("#4");
        m_host.phoneBook = {SmsPhoneUser::Make(0, "Li", "138")};
        m_channel = Channel(QStringLiteral("Gate"), 1);
        m_channel->ShowInWnd(true, &m_cell, false);
    }
    void TearDown() override {
        ChannelTest::TearDown();
        SetDefaultClock(m_previousClock);
    }
    void SetSchedule(int kind, const SCHEDULE_ENTRY& entry) {
        std::fill(std::begin(m_camera->m_alarmSched[kind]), std::end(m_camera->m_alarmSched[kind]), entry);
    }
    void Event(int type, int value) {
        m_channel->OnDeviceEvent(type, value);
        QCoreApplication::sendPostedEvents();
    }
    size_t Popups() const { return m_host.main.Seen(WM_ALARM_POPUP).size(); }

    CManualClock m_clock{kMonday10};
    IClock* m_previousClock = nullptr;
    CTermCamera* m_camera = nullptr;
    CVideoChannel* m_channel = nullptr;
};

const SCHEDULE_ENTRY kMorning = {8, 0, 9, 0, SCHEDULE_ENTRY::kEveryDay, {}};

class EventTableTest : public DeviceEventTest, public ::testing::WithParamInterface<EventCase> {};
} // namespace

// Every event type has its effects inside its conditions and none outside.
TEST_P(EventTableTest, HasItsEffects) {
    const EventCase& c = GetParam();
    if (!c.armed)
        m_channel->Disarm();
    if (!c.inSchedule) {
        for (int kind : {CTermCamera::kMotionKind, CTermCamera::kLossKind, CTermCamera::kCoverKind})
            SetSchedule(kind, kMorning);
    }
    Event(c.type, c.value);
    EXPECT_EQ(Popups(), c.popup ? 1u : 0u);
    EXPECT_EQ(LogTexts(1), c.logText ? QStringList{c.logText()} : QStringList());
    EXPECT_EQ(m_host.alarmList.Seen(WM_ALARM_LIST_ADD).size(), c.listed ? 1u : 0u);
    const auto cell = m_cell.window.Seen(WM_CELL_ALARM);
    ASSERT_EQ(cell.size(), c.cellAlarm ? 1u : 0u);
    if (c.cellAlarm) {
        EXPECT_EQ(cell[0].lParam, (c.type << 16) | (c.value & 0xFFFF));
    }
    EXPECT_EQ(m_channel->PendingAlarms(), c.bits);
    EXPECT_EQ(m_channel->LatchedAlarms(), c.bits);
    EXPECT_EQ(m_host.Sms().size(), c.sms ? 1u : 0u);
    EXPECT_EQ(m_host.Relays(), c.relays);
    EXPECT_EQ(m_host.Sounds(), c.sound ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Types, EventTableTest,
    ::testing::Values(
        EventCase{"motion", 2, 2, true, true, true, [] { return GetLangString(263); }, true, true, 1, true, {3}, false},
        EventCase{"motion of another channel", 2, 1, true, true, false, {}, false, true, 0, false, {}, false},
        EventCase{"motion disarmed", 2, 2, false, true, false, {}, false, false, 0, false, {}, false},
        EventCase{"motion outside its schedule", 2, 2, true, false, false, {}, false, false, 0, false, {}, false},
        EventCase{"video loss", 3, 2, true, true, true, [] { return GetLangString(265); }, true, true, 2, true, {4}, false},
        EventCase{"video loss outside its schedule", 3, 2, true, false, false, {}, false, false, 0, false, {}, false},
        EventCase{"cover", 7, 2, true, true, true, [] { return GetLangString(487); }, true, true, 4, true, {}, false},
        EventCase{"server input 3", 4, 4, true, true, true, [] { return QStringLiteral("门3") + GetLangString(485); }, true, true,
                  uint64_t(1) << 9, true, {5}, false},
        EventCase{"server input disarmed", 4, 4, false, true, false, {}, false, false, 0, false, {}, false},
        EventCase{"outputs", 5, 10, true, true, false, {}, false, true, 0, false, {}, false},
        EventCase{"server state", 6, 3, true, true, false, {}, false, true, 0, false, {}, false},
        EventCase{"server recording", 11, 3, true, true, false, {}, false, true, 0, false, {}, false},
        EventCase{"disk full", 23, 0, true, true, true, [] { return GetLangString(493); }, false, true, 0, false, {}, false},
        EventCase{"disk error", 24, 0, true, true, true, [] { return GetLangString(494); }, false, true, 0, false, {}, false},
        EventCase{"no disk", 29, 0, true, true, true, [] { return GetLangString(514); }, false, true, 0, false, {}, false},
        EventCase{"illegal access", 25, 2, true, true, true, [] { return GetLangString(495); }, false, true, 0, false, {}, false},
        EventCase{"illegal access of another channel", 25, 1, true, true, false, {}, false, true, 0, false, {}, false},
        EventCase{"illegal access disarmed", 25, 2, false, true, false, {}, false, false, 0, false, {}, false},
        EventCase{"server start", 26, 0, true, true, false, [] { return GetLangString(496); }, false, true, 0, false, {}, false},
        EventCase{"server stop", 27, 0, false, true, false, [] { return GetLangString(497); }, false, true, 0, false, {}, false},
        EventCase{"high temperature", 9001, 2, true, true, true, [] { return GetLangString(900); }, true, true, 0, false, {}, false},
        EventCase{"fire", 9003, 2, true, true, true, [] { return GetLangString(902); }, true, true, 0, false, {}, false},
        EventCase{"picture temperature", 9005, 2, true, true, true, [] { return GetLangString(904); }, true, true, 0, false, {}, true},
        EventCase{"region temperature", 9006, 0x0C, true, true, true,
                  [] { return GetLangString(905) + "[" + GetLangString(906) + " 3]"; }, true, true, 0, false, {}, false},
        EventCase{"region temperature without a region", 9006, 0x40, true, true, true,
                  [] { return GetLangString(905) + "[" + GetLangString(906) + "]"; }, true, true, 0, false, {}, false},
        EventCase{"unknown type", 99, 2, true, true, false, {}, false, false, 0, false, {}, false}));

// State events set the channel's state; a server state above 4 keeps the old one.
TEST_F(DeviceEventTest, StateEventsSetTheChannelState) {
    Event(5, 0x0A);
    EXPECT_EQ(m_channel->OutputState(0), 0);
    EXPECT_EQ(m_channel->OutputState(1), 1);
    EXPECT_EQ(m_channel->OutputState(3), 1);
    Event(6, 3);
    Event(6, 7);
    Event(6, -1);
    EXPECT_EQ(m_channel->ServerState(), 3);
    Event(11, 3);
    EXPECT_EQ(m_channel->ServerRecordFlags(), 3);
}

// In no-person mode a motion only restarts the no-person countdown.
TEST_F(DeviceEventTest, MotionInNoPersonModeOnlyRestartsTheCountdown) {
    m_camera->VIDEOMOVEALARM = 1;
    m_camera->NOBODYALARM = 120;
    Event(2, 2);
    const CVideoChannel::Countdown countdown = m_channel->NoPersonCountdown();
    EXPECT_TRUE(countdown.on);
    EXPECT_EQ(countdown.limit, 120);
    EXPECT_TRUE(LogTexts(1).isEmpty());
    EXPECT_TRUE(m_cell.window.Seen(WM_CELL_ALARM).empty());
}

// The inputs of one event are handled in order; a handled input outside its
// schedule ends the event: later inputs (their lamps too) and the cell
// message are dropped.
// An input of another camera's number is not handled when inputs belong to
// their cameras, and only its lamp lights.
TEST_F(DeviceEventTest, InputsStopAtTheFirstOneOutsideItsSchedule) {
    SetSchedule(2, kMorning);
    Event(4, (1 << 2) | (1 << 5));
    EXPECT_TRUE(LogTexts(1).isEmpty());
    EXPECT_TRUE(m_cell.window.Seen(WM_CELL_ALARM).empty());
    EXPECT_TRUE(m_channel->InputActive(2));
    EXPECT_FALSE(m_channel->InputActive(5));

    m_camera->SENSORCONTACTVIDEO = 1;
    Event(4, (1 << 2) | (1 << 1));
    EXPECT_EQ(LogTexts(1), QStringList{QStringLiteral("门2") + GetLangString(485)});
    const auto records = LogRecords();
    EXPECT_EQ(TextCodec::DecodeField(records.back().name, sizeof records.back().name),
              QStringLiteral("Site->Gate->Cam1->") + FormatLangString(304, 2));
    EXPECT_EQ(m_cell.window.Seen(WM_CELL_ALARM).size(), 1u);
}

// At most one pop-up request every 3 s per channel; the others still log and
// list. A clock set back suppresses requests until it passes the last one.
TEST_F(DeviceEventTest, PopupsAreThreeSecondsApart) {
    struct Step {
        int64_t advanceMs;
        int setBackSecs;
        size_t popups;
    };
    const Step steps[] = {{0, 0, 1}, {1000, 0, 1}, {1999, 0, 1}, {1, 0, 2}, {0, 10, 2}, {3000, 0, 2}, {9999, 0, 2}, {1, 0, 3}};
    size_t events = 0;
    for (const Step& step : steps) {
        m_clock.Advance(step.advanceMs);
        if (step.setBackSecs)
            m_clock.SetLocalTime(m_clock.LocalNow().addSecs(-step.setBackSecs));
        Event(9001, 2);
        ++events;
        EXPECT_EQ(Popups(), step.popups) << "after event " << events;
    }
    EXPECT_EQ(LogTexts(1).size(), static_cast<qsizetype>(events));
    EXPECT_EQ(m_host.alarmList.Seen(WM_ALARM_LIST_ADD).size(), events);
}

// The pop-up record: two pictures for a server of two channels (only its
// channel 1 pops up), one for any other; device texts are cleaned before
// they name a picture file.
TEST_F(DeviceEventTest, PopupRecordCarriesTheAlarm) {
    Event(2, 2);
    const auto popups = m_host.main.Seen(WM_ALARM_POPUP);
    ASSERT_EQ(popups.size(), 1u);
    const auto* msg = popups[0].As<ALARM_POPUP_MSG>();
    EXPECT_EQ(msg->nPictures, 2);
    EXPECT_EQ(msg->nType, 2);
    EXPECT_EQ(msg->nValue, 2);
    EXPECT_EQ(msg->strText, GetLangString(263));
    EXPECT_EQ(msg->strTime, QStringLiteral("2024-01-01 10:00:00:000"));
    EXPECT_EQ(msg->strServer, QStringLiteral("Gate"));
    EXPECT_EQ(msg->strAddress, QStringLiteral("10.2.0.5"));
    EXPECT_EQ(msg->pChannel, m_channel);
    EXPECT_TRUE(msg->pictures[0].final);
    EXPECT_TRUE(msg->pictures[1].final);
    EXPECT_TRUE(m_folder.Exists(QStringLiteral("AlarmCapTemp")));
    for (const QString& request : m_host.BmpRequests())
        EXPECT_EQ(request, QStringLiteral("Gate|.._TF_01"));

    Channel(QStringLiteral("Gate"), 0)->OnDeviceEvent(2, 1);
    CVideoChannel* bay = Channel(QStringLiteral("Bay1"), 4);
    bay->OnDeviceEvent(2, 1 << 4);
    QCoreApplication::sendPostedEvents();
    const auto after = m_host.main.Seen(WM_ALARM_POPUP);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].As<ALARM_POPUP_MSG>()->nPictures, 1);
    EXPECT_EQ(after[1].As<ALARM_POPUP_MSG>()->pChannel, bay);
}

// Without a main window the pop-up record is freed at once, exactly once.
TEST_F(DeviceEventTest, PopupWithoutMainWindowIsFreed) {
    m_host.hasMainWindow = false;
    Event(2, 2);
    m_host.hasMainWindow = true;
    EXPECT_EQ(Popups(), 0u);
    EXPECT_EQ(LogTexts(1).size(), 1);
}

// The alarm-list item names the camera, or the camera and the input.
TEST_F(DeviceEventTest, ListItemsNameTheirSource) {
    Event(2, 2);
    Event(4, 1);
    const auto items = m_host.alarmList.Seen(WM_ALARM_LIST_ADD);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].As<ALARM_LIST_ITEM>()->source, QStringLiteral("Site->Gate->Cam1"));
    EXPECT_EQ(items[0].As<ALARM_LIST_ITEM>()->description, GetLangString(263));
    EXPECT_EQ(items[1].As<ALARM_LIST_ITEM>()->source, QStringLiteral("Site->Gate->Cam1->门1"));
}

// Mail: one per source within the mail interval, with the last picture for
// motion and inputs, without for video loss.
TEST_F(DeviceEventTest, MailsKeepTheirInterval) {
    m_param.MAILINTERVAL = 1;
    Event(2, 2);
    Event(3, 2);
    m_clock.Advance(59'000);
    Event(2, 2);
    m_clock.Advance(1000);
    Event(2, 2);
    const QString cam = QStringLiteral("Site->Gate->Cam1, ");
    EXPECT_EQ(m_host.Mails(), (QStringList{cam + GetLangString(263) + "|last.jpg", cam + GetLangString(265) + "|",
                                           cam + GetLangString(263) + "|last.jpg"}));
}

// Alarm-box inputs log and list under the input's name and raise bit 23 + i,
// but give no pop-up, no outputs, no SMS and no cell message.
TEST_F(DeviceEventTest, AlarmBoxInputLogsAndListsOnly) {
    CTermServer* server = m_camera->m_pServer;
    server->m_boxInputs[2].strName = QStringLiteral("东门");
    m_channel->OnAlarmBoxInput(2);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(LogTexts(1), QStringList{FormatLangString(307, 3)});
    const auto items = m_host.alarmList.Seen(WM_ALARM_LIST_ADD);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].As<ALARM_LIST_ITEM>()->source, QStringLiteral("Site->Gate->Cam1->东门"));
    EXPECT_EQ(m_channel->LatchedAlarms(), uint64_t(1) << 25);
    EXPECT_EQ(Popups(), 0u);
    EXPECT_TRUE(m_host.Relays().empty());
    EXPECT_TRUE(m_host.Sms().empty());
    EXPECT_TRUE(m_cell.window.Seen(WM_CELL_ALARM).empty());
}

// With the stream linked, an alarm-box input records for reason 8 with the
// record icon and takes its picture under the camera's own number.
TEST_F(DeviceEventTest, AlarmBoxInputRecordsAndSnapsOnALinkedStream) {
    m_camera->m_bBoxInputRecord[2] = 1;
    m_camera->m_bBoxInputSnap[2] = 1;
    ASSERT_TRUE(OpenAndWait(m_channel));
    m_recorder.Clear();
    m_channel->OnAlarmBoxInput(2);
    EXPECT_TRUE(WaitFor([&] { return m_recorder.Calls().size() == 2; }));
    EXPECT_EQ(m_recorder.Calls(), (std::vector<int>{8, 999}));
    EXPECT_EQ(m_recorder.IconCalls(), std::vector<int>{8});
    EXPECT_EQ(m_cell.alarmIcons, 1);
}

// A camera that left the tree handles no event.
TEST_F(DeviceEventTest, CameraOutsideTheTreeHandlesNothing) {
    CRecGroup::SetProcessTree(nullptr);
    Event(2, 2);
    CRecGroup::SetProcessTree(&m_tree);
    EXPECT_TRUE(LogTexts(1).isEmpty());
    EXPECT_TRUE(m_cell.window.Seen(WM_CELL_ALARM).empty());
}

namespace {
class SnapshotStream : public IVideoStream {
public:
    explicit SnapshotStream(std::vector<bool>& shots) : m_shots(shots) {}
    void Stop(bool) override {}
    void TakeSnapshot(bool showResult) override { m_shots.push_back(showResult); }

private:
    std::vector<bool>& m_shots;
};

struct NeighbourCase {
    const char* name;
    const char* server;
    int channel;
    const char* urlAddress; // address of a URL-stream server in the tree
    std::vector<bool> shots;
};
} // namespace

class NeighbourSnapshotTest : public DeviceEventTest, public ::testing::WithParamInterface<NeighbourCase> {};

// A one-picture pop-up also has the URL stream at the server's next address
// take a silent snapshot; a two-picture pop-up and other addresses do not.
TEST_P(NeighbourSnapshotTest, OnePicturePopupSnapsTheNextAddress) {
    const NeighbourCase& c = GetParam();
    std::vector<bool> shots;
    {
        std::lock_guard lock(CRecGroup::TreeLock());
        CTermData* group = m_tree.AddGroup(nullptr, QStringLiteral("Url"));
        auto server = std::make_unique<CTermServer>();
        server->m_nKind = CTermServer::kUrlStream;
        server->m_strName = QStringLiteral("Url");
        server->m_strAddress = QString::fromLatin1(c.urlAddress);
        server->m_strUrl = QStringLiteral("rtsp://%1/live").arg(server->m_strAddress);
        auto camera = std::make_unique<CTermCamera>();
        camera->m_pStream = std::make_unique<SnapshotStream>(shots);
        server->m_listCameras.push_back(std::move(camera));
        group->m_listServers.push_back(std::move(server));
        m_tree.LinkParents(group);
    }
    const size_t before = Popups();
    Channel(QString::fromLatin1(c.server), c.channel)->OnDeviceEvent(2, 1 << c.channel);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Popups(), before + 1);
    EXPECT_EQ(shots, c.shots);
}

INSTANTIATE_TEST_SUITE_P(Popups, NeighbourSnapshotTest,
                         ::testing::Values(NeighbourCase{"next_address", "Bay1", 4, "10.2.1.2", {false}},
                                           NeighbourCase{"other_address", "Bay1", 4, "10.2.1.3", {}},
                                           NeighbourCase{"two_pictures", "Gate", 1, "10.2.0.6", {}}),
                         [](const ::testing::TestParamInfo<NeighbourCase>& info) {
                             return std::string(info.param.name);
                         });
