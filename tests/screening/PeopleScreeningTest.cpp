#include "ScreeningFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include <cmath>

namespace {

constexpr int kWaitMs = 3000; // only reached when a test fails
constexpr float kNobody = 25.0f; // below a body's 31 degrees: the square reads no person
const QByteArray kRelaysOff = "O(00,01,0)EO(00,01,0)EO(00,02,0)EO(00,02,0)E";

// The site's person 0 stands at the centre of the thermal view for as long
// as the test needs; the test sets what the camera reads.
struct StandingPerson : ::testing::Test {
    StandingPerson() : sim(ThermalSite(600000, 6000)) {}
    void SetUp() override {
        ASSERT_TRUE(sim.Start());
        sim.clock->Advance(3000); // half-way through the view: the head at the centre
        ASSERT_EQ(sim.Gate().VisiblePeople(1).size(), 1);
    }
    // One poll with the person's head at that temperature.
    bool PollAt(float celsius) {
        sim.Gate().SetPersonTemperature(1, 0, celsius);
        return sim.screening.Poll();
    }
    QByteArray Board(int count) { return sim.pty.ReadMaster(count, kWaitMs); }
    bool BoardQuiet() { return sim.pty.ReadMaster(1, 100).isEmpty(); }

    SimScreening sim;
};

ScreeningCounters operator-(const ScreeningCounters& a, const ScreeningCounters& b) {
    return {a.total - b.total, a.abnormal - b.abnormal, a.normal - b.normal};
}

} // namespace

// Rule: the square is centred, its side 70 % of the picture height; a
// picture narrower than the square gives a left edge of 0 or below.
TEST(ScreeningRegion, SquareIsCentredWithSideSeventyPercentOfTheHeight) {
    struct Case {
        unsigned width, height;
        RAVEL_RECT region;
    } cases[] = {
        {640, 480, {152, 72, 488, 408}},
        {384, 288, {92, 44, 292, 244}},
        {1920, 1080, {582, 162, 1338, 918}},
        {336, 480, {0, 72, 336, 408}},
        {300, 480, {-18, 72, 318, 408}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const RAVEL_RECT r = CPeopleScreening::HeadRegion(c.width, c.height);
        EXPECT_EQ(r.left, c.region.left);
        EXPECT_EQ(r.top, c.region.top);
        EXPECT_EQ(r.right, c.region.right);
        EXPECT_EQ(r.bottom, c.region.bottom);
    }
}

// Rule: switching on saves the parameter, binds the camera and reopens its
// stream; the link callback then sets the square. The operator is asked
// before switching off, and his switch-off closes the statistics period; the
// program's switch-off asks nothing and closes nothing.
TEST(ScreeningSwitch, SwitchesBindsAndClosesThePeriodOnlyForTheOperator) {
    TempProgramFolder folder;
    ScreeningParams params;
    ScreeningTree site;
    ScopedTestClock time(QDateTime(QDate(2024, 3, 5), QTime(10, 15, 30)));
    FakeScreeningHost host;
    FakeScreeningChannel channel;
    channel.size = QSize(640, 480);
    host.channels[site.Thermal()] = &channel;
    CPeopleScreening screening(host);
    screening.Statistics().StartPeriod(QDate(2024, 3, 5));

    EXPECT_TRUE(screening.Switch(true, site.Thermal()));
    EXPECT_EQ(params.param.SCREENING, 1);
    EXPECT_EQ(host.states, std::vector<bool>{true});
    EXPECT_EQ(host.asked, 0);
    EXPECT_TRUE(channel.screening);
    EXPECT_EQ(channel.reopened, 1);
    ASSERT_TRUE(channel.callback);
    EXPECT_EQ(channel.region.right, 0); // not before the link
    channel.callback(true);
    EXPECT_EQ(channel.region.left, 152);
    EXPECT_EQ(channel.region.bottom, 408);
    CSysParam stored;
    stored.Load();
    EXPECT_EQ(stored.SCREENING, 1);

    struct Case {
        bool byOperator;
        bool confirm;
        int screeningAfter;
        int asked;
        QByteArray daily;
    } cases[] = {
        {true, false, 1, 1, ""},
        {false, true, 0, 0, ""},
        {true, true, 0, 1, "2024-03-05 10:15:30 Total: 0         Abnormal: 0         Normal: 0        \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.byOperator << c.confirm);
        params.param.SCREENING = 1;
        host.asked = 0;
        host.confirm = c.confirm;
        QFile::remove(folder.File(CScreeningStatistics::kDailyFile));
        EXPECT_EQ(screening.Switch(c.byOperator, site.Thermal()), c.screeningAfter == 0);
        EXPECT_EQ(params.param.SCREENING, c.screeningAfter);
        EXPECT_EQ(host.asked, c.asked);
        EXPECT_EQ(folder.Read(CScreeningStatistics::kDailyFile), c.daily);
        EXPECT_EQ(channel.screening, c.screeningAfter == 1);
    }
    EXPECT_EQ(channel.reopened, 1); // switching off reopens nothing

    // A camera without a channel: the switch flips, nothing is bound.
    CTermCamera* noChannel = site.server->m_listCameras.front().get();
    screening.Switch(false, noChannel);
    EXPECT_EQ(params.param.SCREENING, 1);
    EXPECT_EQ(channel.reopened, 1);
}

// Rule: 32.0 to 42.0 is a person; the first reading drives the relay (1 from
// 37.4, else 2) and the LED; a later reading above 37.3 drives relay 1 and
// the LED once, unless relay 1 was driven already; a person with any reading
// above 37.3 is abnormal; a person is counted when the reading leaves the
// range after at least two readings in it.
TEST_F(StandingPerson, ReadingsDriveTheBoardAndTheCounters) {
    struct Case {
        std::vector<float> readings;
        QByteArray board;
        ScreeningCounters counted;
    } cases[] = {
        {{32.0f, 42.0f}, "O(00,02,3)E$001,32.0#O(00,01,3)E$001,42.0#", {1, 1, 0}},
        {{31.9f}, "", {}},
        {{42.1f}, "", {}},
        {{36.0f}, "O(00,02,3)E$001,36.0#", {}},
        {{37.35f, 37.0f}, "O(00,02,3)E$001,37.3#", {1, 1, 0}},
        {{37.4f, 36.9f}, "O(00,01,3)E$001,37.4#", {1, 1, 0}},
        {{37.3f, 37.3f, 37.3f}, "O(00,02,3)E$001,37.3#", {1, 0, 1}},
        {{36.5f, 36.6f, 36.7f, 36.6f}, "O(00,02,3)E$001,36.5#", {1, 0, 1}},
        {{38.6f, 39.0f, 38.2f}, "O(00,01,3)E$001,38.6#", {1, 1, 0}},
        {{36.9f, 37.8f}, "O(00,02,3)E$001,36.9#O(00,01,3)E$001,37.8#", {1, 1, 0}},
        {{37.0f, 37.35f, 38.2f, 37.9f}, "O(00,02,3)E$001,37.0#O(00,01,3)E$001,37.3#", {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.readings.front() << " x" << c.readings.size());
        const ScreeningCounters before = sim.screening.Statistics().Counters();
        for (float reading : c.readings)
            EXPECT_FALSE(PollAt(reading));
        EXPECT_EQ(PollAt(kNobody), c.counted.total == 1);
        EXPECT_EQ(sim.screening.Statistics().Counters() - before, c.counted);
        if (!c.board.isEmpty()) {
            EXPECT_EQ(Board(c.board.size()), c.board);
        }
        EXPECT_TRUE(BoardQuiet());
    }
    sim.screening.SwitchRelaysOff();
    EXPECT_EQ(Board(kRelaysOff.size()), kRelaysOff);
}

// Rule: the alarm relay driven by a later fever reading restarts the
// relay-off timer.
TEST_F(StandingPerson, LaterFeverRestartsTheRelayOffTimer) {
    EXPECT_FALSE(PollAt(36.9f));
    sim.clock->Advance(1000);
    EXPECT_FALSE(PollAt(37.8f));
    EXPECT_EQ(Board(42), "O(00,02,3)E$001,36.9#O(00,01,3)E$001,37.8#");
    sim.clock->Advance(2500);
    EXPECT_FALSE(sim.host.RelayOffDue()); // 3.5 s after the first reading
    sim.clock->Advance(600);
    EXPECT_TRUE(sim.host.RelayOffDue());
}

// Rule: a reading that fails (the camera left the device tree) neither ends
// nor counts the person in progress.
TEST_F(StandingPerson, FailedReadingLeavesThePersonInProgress) {
    EXPECT_FALSE(PollAt(37.8f));
    CRecGroup::SetProcessTree(nullptr);
    EXPECT_FALSE(PollAt(kNobody));
    EXPECT_FALSE(PollAt(36.5f));
    CRecGroup::SetProcessTree(&sim.tree.tree);
    EXPECT_FALSE(PollAt(36.5f));
    EXPECT_TRUE(PollAt(kNobody));
    EXPECT_EQ(sim.screening.Statistics().Counters(), (ScreeningCounters{1, 1, 0}));
    EXPECT_EQ(Board(21), "O(00,01,3)E$001,37.8#");
}

// Rule: the board's port is opened at a person's first reading; after three
// failures in a row it is never tried again. A write error closes it and the
// next person opens it again.
TEST(ScreeningPort, GivesUpAfterThreeFailedOpens) {
    for (int failures : {2, 3}) {
        SCOPED_TRACE(failures);
        SimScreening sim(ThermalSite(600000, 6000));
        ASSERT_TRUE(sim.Start());
        sim.clock->Advance(3000);
        const auto person = [&sim](float celsius) {
            sim.Gate().SetPersonTemperature(1, 0, celsius);
            sim.screening.Poll();
            sim.Gate().SetPersonTemperature(1, 0, kNobody);
            sim.screening.Poll();
        };
        sim.folder.Write(QStringLiteral("serial.ini"), "[SERIAL]\r\nCOM4=/nonexistent/tty\r\n");
        for (int i = 0; i < failures; ++i)
            person(36.5f);
        sim.pty.MapAs(ScreeningParams::kPort);
        person(36.6f);
        if (failures < 3) {
            EXPECT_EQ(sim.pty.ReadMaster(21, kWaitMs), "O(00,02,3)E$001,36.6#");
            sim.screening.OnPortWriteError();
            person(36.7f);
            EXPECT_EQ(sim.pty.ReadMaster(21, kWaitMs), "O(00,02,3)E$001,36.7#");
        }
        EXPECT_TRUE(sim.pty.ReadMaster(1, 100).isEmpty());
    }
}

// Rule: people walking through one after the other each get one relay and
// LED output at their first reading, and one more on the alarm relay at a
// later fever reading when the first chose the other relay; the relays go
// off 3 s after a person's last output; nobody passing gives no output.
TEST(ScreeningCrowdScript, NormalFeverNobodyNormalLateFever) {
    SimScreening sim(ThermalSite(4000, 6000));
    ASSERT_TRUE(sim.Start());
    // What the camera reads of each person, one value per step once the head
    // is inside the square (the last value holds).
    const std::map<int, std::vector<float>> script{
        {0, {36.6f}}, {1, {38.3f}}, {2, {kNobody}}, {3, {36.9f}}, {4, {36.9f, 37.8f}}};
    for (int person = 0; person < 8; ++person)
        sim.Gate().SetPersonTemperature(1, person, kNobody);
    const RAVEL_RECT r = sim.channel.region;
    std::map<int, size_t> shown;
    for (int64_t ms = 0; ms < int64_t(script.size()) * 4000 + 6000 + 3000; ms += 200) {
        for (const SimPerson& person : sim.Gate().VisiblePeople(1)) {
            const bool inside = person.x >= r.left && person.x < r.right && person.y >= r.top && person.y < r.bottom;
            if (!inside || !script.count(person.index))
                continue;
            const std::vector<float>& readings = script.at(person.index);
            size_t& next = shown[person.index];
            sim.Gate().SetPersonTemperature(1, person.index, readings[std::min(next++, readings.size() - 1)]);
        }
        sim.Step(200);
    }
    EXPECT_EQ(shown.size(), script.size());
    const QByteArray expected = "O(00,02,3)E$001,36.6#" + kRelaysOff + "O(00,01,3)E$001,38.3#" + kRelaysOff +
                                "O(00,02,3)E$001,36.9#" + kRelaysOff + "O(00,02,3)E$001,36.9#O(00,01,3)E$001,37.8#" +
                                kRelaysOff;
    EXPECT_EQ(sim.pty.ReadMaster(expected.size(), kWaitMs), expected);
    EXPECT_TRUE(sim.pty.ReadMaster(1, 100).isEmpty());
    EXPECT_EQ(sim.screening.Statistics().Counters(), (ScreeningCounters{4, 2, 2}));
    EXPECT_EQ(sim.folder.Read(CScreeningStatistics::kCurrentFile), QByteArray::fromHex("040000000200000002000000"));
}

// Rule: the loop runs whether screening is on or off, and still closes the
// day at the first check on a later date.
TEST(ScreeningLoop, ClosesTheDayWhileScreeningIsOff) {
    TempProgramFolder folder;
    ScreeningParams params;
    ScopedTestClock time(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)));
    FakeScreeningHost host;
    {
        CPeopleScreening screening(host);
        screening.Statistics().StartPeriod(QDate(2024, 3, 5));
        screening.Statistics().CountPerson(true);
        screening.StartLoop();
        QThread::msleep(300);
        EXPECT_TRUE(folder.Read(CScreeningStatistics::kDailyFile).isEmpty());
        ScopedTestClock::Clock().SetLocalTime(QDateTime(QDate(2024, 3, 6), QTime(0, 0, 1)));
        const QByteArray line = "2024-03-05 23:59:59 Total: 1         Abnormal: 0         Normal: 1        \r\n";
        for (int i = 0; i < kWaitMs / 20 && folder.Read(CScreeningStatistics::kDailyFile).isEmpty(); ++i)
            QThread::msleep(20);
        screening.StopLoop();
        EXPECT_EQ(folder.Read(CScreeningStatistics::kDailyFile), line);
    }
}
