/*
 * Runs the alarm-box controller against a simulated server and checks the serial frames it writes
 * and the alarms it raises. The fixture loads a site description, fills a matching server record
 * and starts the controller on it. The tests then change the simulator's inputs or link, or the
 * record itself, while the controller works beside them. Frames are read back from the simulator
 * and alarms from a recording sink, both by waiting with a time limit. Time is scaled down, so
 * intervals given in seconds pass in fractions of them.
 */
#include "alarms/AlarmBoxFrame.h"
#include "alarms/IAlarmBoxSink.h"
#include "alarms/ServerControl.h"
#include "model/RecGroup.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Handed to the controller as the length of one second, so a hold time of 3 lasts about 300 ms.
constexpr int kSecondMs = 100; // poll 2 s -> 200 ms, retry 5 s -> 500 ms

// The address, port and login of Gate must agree with what SetUp puts in the server record, or no
// connection opens. The event's mask 0x0004 is bit 2, the third input, which is reported as index
// 2.
const char* kSite =
    "[Site]\r\nConnectTime=300\r\nLinkTime=20\r\nDdnsAddress=ddns.test\r\nDdnsPort=7070\r\n"
    "[Server1]\r\nName=Gate\r\nAddress=10.1.0.5\r\nPort=5050\r\nUser=admin\r\nPassword=secret\r\n"
    "Channels=2\r\nAlarmBox=1\r\nAlarmBoxAddress=3\r\nFeverEvery=0\r\n"
    "[Server2]\r\nName=Hall\r\nAddress=10.1.0.6\r\nPort=5050\r\nPassword=pw\r\nChannels=1\r\nDomain=1\r\n"
    "[Events]\r\nE1=Gate,boxinput,0x0004,1,0,1\r\n";

// Builds the exact bytes expected on the wire, so tests can compare or count whole frames. The
// default address 3 is the low byte of the 0x103 set in SetUp.
QByteArray Frame(uint16_t command, uint16_t data, uint8_t address = 3)
{
    const AlarmBoxFrame::Bytes bytes = AlarmBoxFrame::Build(address, command, data);
    return QByteArray(bytes.data(), int(bytes.size()));
}

// Only the link state matters here: the tests use 1 for a linked channel and 3 for one that is
// not.
class FakeChannel : public IVideoChannel {
public:
    explicit FakeChannel(int linkState) : m_linkState(linkState) {}
    void OpenChannel(bool, bool) override {}
    void ClearAlarm() override {}
    void SetLocalRecord(bool, int, bool) override {}
    void EnableAudio(bool) override {}
    int LinkState() const override { return m_linkState; }

private:
    int m_linkState;
};

// Reports arrive while the test thread is waiting, so the mutex guards the list and the condition
// variable wakes the waiter.
class RecordingSink : public IAlarmBoxSink {
public:
    using Report = std::pair<IVideoChannel*, int>;
    void OnAlarmBoxInput(IVideoChannel* channel, int input) override {
        {
            std::lock_guard lock(m_mutex);
            m_reports.emplace_back(channel, input);
        }
        // Notifying after the lock is released lets the woken waiter take the mutex at once.
        m_changed.notify_all();
    }
    // Reports that came before the call count too. The result is false if fewer than count have
    // arrived when the time is up.
    bool WaitFor(size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_reports.size() >= count; });
    }
    // Returns a copy, so the caller can compare it while further reports come in.
    std::vector<Report> Reports() {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Report> m_reports;
};

// Polls every 10 ms, for simulator state that has nothing to wait on. The test runs at least once,
// even with a zero timeout.
bool WaitUntil(const std::function<bool()>& test, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!test()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class ServerControlTest : public ::testing::Test {
protected:
    // Also called by the tests themselves, after TearDown, to begin the next case of a table.
    void SetUp() override {
        m_folder.Write(QStringLiteral("site.ini"), QByteArray(kSite));
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        m_server.m_strName = QStringLiteral("Gate");
        m_server.m_strAddress = QStringLiteral("10.1.0.5");
        m_server.m_wPort = 5050;
        m_server.m_strUser = QStringLiteral("admin");
        m_server.m_strPassword = QStringLiteral("secret");
        m_server.m_bAlarmBox = 1;
        m_server.m_nBoxAddress = 0x103; // the low byte goes on the wire
        for (int k = 0; k < 2; ++k) {
            auto& camera = m_server.m_listCameras.emplace_back(std::make_unique<CTermCamera>());
            camera->m_nChannel = k;
            camera->m_pChannel = std::make_unique<FakeChannel>(1);
        }
        // Arms every input through its first schedule entry; a test silences an input by setting
        // that entry to Off().
        for (ALARMBOX_INPUT& input : m_server.m_boxInputs) {
            input.arming[0].byEndHour = 24; // all day, 23:59 included
            input.arming[0].byDayCode = SCHEDULE_ENTRY::kEveryDay;
        }
    }
    // The controller goes first because it works with the client library and the simulated site,
    // which are released after it.
    void TearDown() override {
        m_control.reset();
        RAVEL_ClientCleanup();
        CSimSite::Instance().Unload();
    }

    IVideoChannel* Channel(int k) { return m_server.m_listCameras[size_t(k)]->m_pChannel.get(); }
    std::shared_ptr<CSimServer> Sim(const char* name) { return CSimSite::Instance().Server(QString::fromLatin1(name)); }
    // Settings that must hold from the first connection are written to m_server before this call.
    void StartControl(int secondMs = kSecondMs) {
        m_control = std::make_unique<CServerControl>(m_server, m_sink, DefaultClock(), secondMs);
        m_control->Start(true);
    }
    // Counts the "all outputs off" frames sent to address 3. One is written per connection, but
    // another follows when held outputs are released, so the number equals the connections only
    // while no output has been switched.
    int Connections(const char* name) { return int(Sim(name)->SerialWritten().count(Frame(0x1044, 0))); }

    TempProgramFolder m_folder;
    CTermServer m_server;
    RecordingSink m_sink;
    // Declared after m_server and m_sink, which it refers to, so that it is destroyed before them.
    std::unique_ptr<CServerControl> m_control;
};

// A connection opens only with a linked camera channel, the alarm-box flag
// and a login the server accepts, directly or through the domain server;
// it starts with all outputs off and then queries the inputs.
TEST_F(ServerControlTest, ConnectsWhenTheServerIsLinkedAndTheBoxIsOn)
{
    struct Case {
        const char* name;
        std::function<void(CTermServer&)> setUp;
        const char* sim;
        uint8_t address;
        bool opens;
    };
    const Case cases[] = {
        {"direct", [](CTermServer&) {}, "Gate", 3, true},
        {"through the domain server",
         [](CTermServer& s) {
             // The address and port are those of the domain server in the site file; the name
             // picks the Hall server behind it.
             s.m_strName = QStringLiteral("Hall");
             s.m_strAddress = QStringLiteral("ddns.test");
             s.m_wPort = 7070;
             s.m_strUser = QStringLiteral("admin");
             s.m_strPassword = QStringLiteral("pw");
             s.m_bDomain = 1;
             s.m_nBoxAddress = 9;
         },
         "Hall", 9, true},
        {"no linked channel",
         [](CTermServer& s) {
             for (auto& camera : s.m_listCameras)
                 camera->m_pChannel = std::make_unique<FakeChannel>(3);
         },
         "Gate", 3, false},
        {"alarm box off", [](CTermServer& s) { s.m_bAlarmBox = 0; }, "Gate", 3, false},
        {"login refused", [](CTermServer& s) { s.m_strPassword = QStringLiteral("wrong"); }, "Gate", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once; this pair reloads the site so that the
        // case starts with an empty serial record.
        TearDown();
        SetUp();
        c.setUp(m_server);
        StartControl();
        const QByteArray opening = Frame(0x1044, 0, c.address) + Frame(0x104A, 0, c.address);
        auto sim = Sim(c.sim);
        if (c.opens) {
            // Polling may already have added more queries, so only the beginning of the stream is
            // compared.
            EXPECT_TRUE(WaitUntil([&] { return sim->SerialWritten().size() >= opening.size(); }, 3s));
            EXPECT_EQ(sim->SerialWritten().left(opening.size()), opening);
        } else {
            // A missing connection can only be shown by waiting: 1200 ms covers two retries of 500
            // ms.
            std::this_thread::sleep_for(1200ms);
            EXPECT_EQ(sim->SerialWritten(), QByteArray());
        }
    }
}

// An input that comes on raises its camera links and its posted alarm on
// every camera, switches its outputs on and, after its hold time, off again.
TEST_F(ServerControlTest, ActiveInputReportsAndDrivesTheOutputs)
{
    ALARMBOX_INPUT& input = m_server.m_boxInputs[0];
    input.nHoldSecs = 3;
    // Outputs 0 and 2 are bits 0 and 2 of the output word, hence 0b0101 below.
    input.byOutput[0] = 1;
    input.byOutput[2] = 1;
    // This link gives the extra report for the second camera, the one with input -1.
    input.byCamera[1] = 1;
    // Input 1 is switched on together with input 0 below, but must add no report.
    m_server.m_boxInputs[1].bReport = 0;
    m_server.m_boxInputs[2].arming[0] = SCHEDULE_ENTRY::Off(); // the site's scheduled input stays unheard
    m_server.m_nBoxAlarmSecs = 100; // one trigger
    StartControl();
    auto gate = Sim("Gate");
    ASSERT_TRUE(WaitUntil([&] { return Connections("Gate") == 1; }, 3s));
    gate->SetAlarmBoxInputs(0x0003);
    ASSERT_TRUE(m_sink.WaitFor(3, 3s));
    gate->SetAlarmBoxInputs(0);
    // Cameras come in order, and a camera's link report precedes its posted alarm.
    const std::vector<RecordingSink::Report> expected = {{Channel(0), 0}, {Channel(1), -1}, {Channel(1), 0}};
    EXPECT_EQ(m_sink.Reports(), expected);
    EXPECT_TRUE(WaitUntil([&] { return gate->AlarmBoxOutputs() == 0b0101; }, 2s));
    EXPECT_TRUE(WaitUntil([&] { return gate->AlarmBoxOutputs() == 0; }, 3s));
    const QByteArray written = gate->SerialWritten();
    EXPECT_EQ(written.count(Frame(0x1044, 0b0101)), 1);
    EXPECT_EQ(written.count(Frame(0x1044, 0)), 2); // on connecting and on release
    m_control->Start(false);
    const QByteArray stopped = gate->SerialWritten();
    // Three poll intervals of 200 ms, in which a controller still running would have written
    // queries.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(gate->SerialWritten(), stopped);
    EXPECT_EQ(m_sink.Reports(), expected);
}

// The site's scheduled input edge (input 3 on for one second) raises one
// alarm per camera.
TEST_F(ServerControlTest, ScheduledInputEdgeTriggersOnce)
{
    // 30 s scale to 3 s, so no second trigger is due within the wait of 1.5 s below.
    m_server.m_nBoxAlarmSecs = 30;
    StartControl();
    ASSERT_TRUE(m_sink.WaitFor(2, 5s));
    std::this_thread::sleep_for(1500ms);
    const std::vector<RecordingSink::Report> expected = {{Channel(0), 2}, {Channel(1), 2}};
    EXPECT_EQ(m_sink.Reports(), expected);
}

// A lost channel and a changed serial setting both end the connection; the
// controller connects again and switches the outputs off anew.
TEST_F(ServerControlTest, LostChannelOrChangedSettingReconnects)
{
    struct Case {
        const char* name;
        std::function<void(CTermServer&, CSimServer&)> change;
    };
    const Case cases[] = {
        {"channel lost",
         [](CTermServer&, CSimServer& sim) {
             sim.DropLink();
             // Longer than the 200 ms poll interval, so the loss is there to be noticed before the
             // link returns.
             std::this_thread::sleep_for(300ms);
             sim.RestoreLink();
         }},
        {"baud rate changed",
         [](CTermServer& server, CSimServer&) {
             // The running controller shares this record, so the change is made under the tree
             // lock.
             std::lock_guard lock(CRecGroup::TreeLock());
             server.m_nBoxBaud = 4800;
         }},
        {"serial port changed",
         [](CTermServer& server, CSimServer&) {
             std::lock_guard lock(CRecGroup::TreeLock());
             server.m_nBoxPortType = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        StartControl();
        // Without this wait the change could fall before the first connection, and no second one
        // would follow.
        ASSERT_TRUE(WaitUntil([&] { return Connections("Gate") == 1; }, 3s));
        c.change(m_server, *Sim("Gate"));
        EXPECT_TRUE(WaitUntil([&] { return Connections("Gate") == 2; }, 4s));
    }
}

// Stored poll intervals out of range are used within 1-3600 s: one query
// per interval, never a flood (0, negative, or one whose milliseconds pass
// the 32-bit range), and a stop still ends the long wait at once.
TEST_F(ServerControlTest, PollIntervalIsKeptWithinItsRange)
{
    struct Case {
        int32_t pollSecs;
        int secondMs;
        int minQueries; // within one second after connecting
        // An interval raised to 1 s lasts 50 ms here, which gives 1000 / 50 = 20 queries, plus one
        // to spare. The minimum of 10 allows for a slow machine.
        int maxQueries;
    };
    const Case cases[] = {
        {0, 50, 10, 21},
        {-7, 50, 10, 21},
        {INT32_MIN, 50, 10, 21},
        {3579140, 600, 0, 0}, // x 600 ms passes 2^31 (2,147,484 s at real seconds)
        {INT32_MAX, 600, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pollSecs);
        TearDown();
        SetUp();
        m_server.m_nBoxPollSecs = c.pollSecs;
        StartControl(c.secondMs);
        ASSERT_TRUE(WaitUntil([&] { return Connections("Gate") == 1; }, 5s));
        std::this_thread::sleep_for(1000ms);
        const int queries = int(Sim("Gate")->SerialWritten().count(Frame(0x104A, 0)));
        EXPECT_GE(queries, c.minQueries);
        EXPECT_LE(queries, c.maxQueries);
        const auto stopping = std::chrono::steady_clock::now();
        m_control->Start(false);
        // For the long intervals this shows that stopping interrupts the wait rather than sitting
        // it out.
        EXPECT_LT(std::chrono::steady_clock::now() - stopping, 500ms);
    }
}

// Stored re-trigger intervals out of range are used within 0-3600 s: an
// input that comes on is reported also under a negative or huge interval.
TEST_F(ServerControlTest, RetriggerIntervalIsKeptWithinItsRange)
{
    // One value below the range and two above it: -5 is used as 0, the others as 3600.
    for (const int32_t retriggerSecs : {-5, 3601, INT32_MAX}) {
        SCOPED_TRACE(retriggerSecs);
        TearDown();
        SetUp();
        m_server.m_nBoxAlarmSecs = retriggerSecs;
        StartControl();
        ASSERT_TRUE(WaitUntil([&] { return Connections("Gate") == 1; }, 3s));
        Sim("Gate")->SetAlarmBoxInputs(0x0001);
        const RecordingSink::Report input1 = {Channel(0), 0};
        EXPECT_TRUE(WaitUntil([&] { return std::ranges::count(m_sink.Reports(), input1) > 0; }, 3s));
    }
}

// The serial callback never reaches a destroyed controller: the box keeps
// sending while controllers come and go.
TEST_F(ServerControlTest, NoCallbackReachesADestroyedController)
{
    auto gate = Sim("Gate");
    std::atomic<bool> sending{true};
    std::thread chatter([&] {
        const QByteArray reply = Frame(0x104B, 1);
        while (sending) {
            gate->SendFromSerialDevice(reply);
            std::this_thread::sleep_for(1ms);
        }
    });
    // The site is not reloaded between rounds, so the count of connections grows by one each time.
    for (int round = 1; round <= 5; ++round) {
        StartControl(20);
        // A failed check must not leave the function here, since destroying the unjoined thread
        // would end the program.
        EXPECT_TRUE(WaitUntil([&] { return Connections("Gate") == round; }, 3s));
        std::this_thread::sleep_for(50ms);
        // Destroys the controller while replies are still arriving about every millisecond.
        m_control.reset();
    }
    sending = false;
    chatter.join();
}

} // namespace
