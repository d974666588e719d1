/*
 * Follows a simulated site from its settings file to the events a client receives. The first tests
 * write small site files and compare what CSiteFile::Read makes of them, defaults and rejected
 * values included. The scene tests query CThermalScene at chosen times, which needs no running
 * site. The schedule test then joins both: it loads a site under a frozen clock, moves the time
 * step by step and collects the events that a library thread delivers. The last test reads the
 * demo site file and checks that its contents fit together.
 */
#include "SimSiteFixture.h"

#include "platform/sim/SiteFile.h"
#include "platform/sim/ThermalScene.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

TEST(SiteFileTest, ReadsServersWithTheirSettings) {
    TempProgramFolder folder;
    // The first server sets nearly everything, the second leaves most out or gives a bad value, so
    // one file covers both reading and defaults. A frame rate under [Site] applies to servers
    // without their own: Gate gets 10, the second keeps its 30. Section names match in any case,
    // and [Other] is no server in spite of its name key.
    folder.Write(QStringLiteral("site.ini"),
                 "[Site]\r\nConnectTime=1500\r\nFrameRate=10\r\n"
                 "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nChannels=4\r\nThermalChannels=0, 2, 9\r\n"
                 "VideoSize=704x576\r\nTime=2023-05-06 07:08:09\r\nChannelNames=Door||Yard\r\n"
                 "RefuseCommands=144,576\r\nThreshold=37.6\r\nMeasureArea=10,20,100,50\r\nSubSize=320x240\r\n"
                 "AlarmInputs=40\r\nAlarmBoxPort=1\r\nAlarmBoxBaud=2400\r\n"
                 "[Other]\r\nName=NotAServer\r\n"
                 "[server2]\r\nAddress=10.0.0.2\r\nPort=6000\r\nVideoSize=bad\r\nFrameRate=30\r\n");
    const SimSiteSettings site = CSiteFile::Read(folder.File(QStringLiteral("site.ini")));
    EXPECT_EQ(site.connectTimeMs, 1500);
    ASSERT_EQ(site.servers.size(), 2);
    const SimServerConfig& gate = site.servers[0];
    EXPECT_EQ(gate.name, QStringLiteral("Gate"));
    EXPECT_EQ(gate.port, 5050);
    EXPECT_EQ(gate.channels, 4);
    EXPECT_EQ(gate.thermalChannels, (QList<int>{0, 2})); // 9 is no channel of it
    EXPECT_EQ(gate.videoSize, QSize(704, 576));
    EXPECT_EQ(gate.time, QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(gate.frameRate, 10);
    // The empty name between the two bars is kept; dropping it would move Yard from channel 2 to
    // channel 1.
    EXPECT_EQ(gate.channelNames, (QStringList{"Door", "", "Yard"}));
    EXPECT_EQ(gate.refusedCommands, (QList<int>{144, 576}));
    EXPECT_FLOAT_EQ(gate.threshold, 37.6f);
    EXPECT_EQ(gate.recordFolder, QFileInfo(folder.File(QStringLiteral("site.ini"))).absolutePath() +
                                     QStringLiteral("/SimStore/Gate"));
    // The four numbers are left, top, width and height, not two corners.
    EXPECT_EQ(gate.measureArea, QRect(10, 20, 100, 50));
    EXPECT_EQ(gate.subSize, QSize(320, 240));
    EXPECT_EQ(gate.alarmInputs, 40);
    EXPECT_EQ(gate.alarmBoxPort, 1);
    EXPECT_EQ(gate.alarmBoxBaud, 2400);
    const SimServerConfig& second = site.servers[1];
    EXPECT_EQ(second.name, QStringLiteral("server2")); // named after its section
    EXPECT_EQ(second.port, 6000);
    // A size that cannot be read falls back to the default, just as a missing one would, and the
    // server is kept.
    EXPECT_EQ(second.videoSize, QSize(352, 288));
    EXPECT_EQ(second.frameRate, 30);
    EXPECT_TRUE(second.measureArea.isEmpty()); // the whole view
    EXPECT_EQ(second.subSize, QSize(176, 144));

    // A missing file is no error, it gives a site without servers.
    EXPECT_TRUE(CSiteFile::Read(folder.File(QStringLiteral("missing.ini"))).servers.isEmpty());
}

TEST(SiteFileTest, ReadsTheScheduleByNameOrNumber) {
    struct Case {
        const char* line;
        bool valid;
        int type;
        int value;
        int first;
        int period;
        // The hold time may be left out of a line and is then 1 second, which most rows rely on.
        int hold = 1;
    };
    // A line holds server, event, value, first second, then optionally period and hold. Event
    // names match in any case, a number is taken as the type itself, and values may be
    // hexadecimal. An unknown event or a missing first second drops the whole line. The server
    // need not exist: these files have no server section at all.
    const Case cases[] = {
        {"Gate, motion, 1, 10, 30", true, 2, 1, 10, 30},
        {"Gate,HighTemp,1,5", true, 9001, 1, 5, 0},
        {"Gate,23,0,60,600", true, 23, 0, 60, 600},
        {"Gate,linkloss,8,120,300", true, SimScheduleEntry::kLinkLoss, 8, 120, 300},
        {"Gate,boxinput,0x8001,30,60,4", true, SimScheduleEntry::kBoxInputs, 0x8001, 30, 60, 4},
        {"Gate,BoxInput,3,30", true, SimScheduleEntry::kBoxInputs, 3, 30, 0, 1},
        {"Gate,thunder,1,5,5", false, 0, 0, 0, 0},
        {"Gate,motion,1", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempProgramFolder folder;
        folder.Write(QStringLiteral("site.ini"), QByteArray("[Events]\r\nE1=") + c.line + "\r\n");
        const SimSiteSettings site = CSiteFile::Read(folder.File(QStringLiteral("site.ini")));
        // Stops here on a wrong count, because the entry is accessed by index below.
        ASSERT_EQ(site.schedule.size(), c.valid ? 1 : 0);
        if (!c.valid)
            continue;
        const SimScheduleEntry& entry = site.schedule[0];
        EXPECT_EQ(entry.server, QStringLiteral("Gate"));
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.value, c.value);
        EXPECT_EQ(entry.firstSeconds, c.first);
        EXPECT_EQ(entry.periodSeconds, c.period);
        EXPECT_EQ(entry.holdSeconds, c.hold);
    }
}

// Person i enters at i * 4000 ms and stays for 6000 ms, so two people share the view for 2000 ms
// at each change. The times in the tests below follow from these two numbers, and the fixed seed
// makes the temperatures repeatable.
CThermalScene::Settings SceneSettings(int feverEvery) {
    CThermalScene::Settings settings;
    settings.size = QSize(384, 288);
    settings.intervalMs = 4000;
    settings.walkTimeMs = 6000;
    settings.feverEvery = feverEvery;
    settings.seed = 77;
    return settings;
}

TEST(ThermalSceneTest, PeopleWalkThroughAtSkinTemperatureSomeWithFever) {
    const CThermalScene scene(SceneSettings(3));
    for (int index = 0; index < 30; ++index) {
        SCOPED_TRACE(index);
        const float temperature = scene.PersonTemperature(index);
        // With a fever for every third person, indexes 2, 5, 8 and so on have one; index 0 does
        // not.
        if (index % 3 == 2) {
            EXPECT_GE(temperature, 37.9f);
            EXPECT_LE(temperature, 38.9f);
        } else {
            EXPECT_GE(temperature, 36.1f);
            EXPECT_LE(temperature, 36.8f);
        }
    }
    // person 0 goes left to right, person 1 right to left
    EXPECT_LT(scene.PeopleAt(1000).front().x, scene.PeopleAt(3000).front().x);
    const QList<SimPerson> first = scene.PeopleAt(3000);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].index, 0);
    // Person 0 is in view until 6000 and person 1 from 4000, so both are there at 5000 and only
    // person 1 at 6500.
    EXPECT_EQ(scene.PeopleAt(5000).size(), 2);
    const QList<SimPerson> second = scene.PeopleAt(6500);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].index, 1);
    EXPECT_GT(second[0].x, scene.PeopleAt(8000).front().x);
    EXPECT_TRUE(scene.PeopleAt(-5).isEmpty());
    // The start of the span is excluded and its end included, so spans that follow each other
    // report a person once. People enter at 0, 4000 and 8000: from 0 on person 0 is left out, and
    // from 4000 to 7999 nobody enters.
    EXPECT_EQ(scene.PeopleEntering(-1, 8000), (QList<int>{0, 1, 2}));
    EXPECT_EQ(scene.PeopleEntering(0, 8000), (QList<int>{1, 2}));
    EXPECT_EQ(scene.PeopleEntering(4000, 7999), QList<int>{});
}

TEST(ThermalSceneTest, HottestPointIsTheHeadCentreOrTheNearestPointOfTheRegion) {
    CThermalScene scene(SceneSettings(0));
    const SimPerson person = scene.PeopleAt(3000).front();
    // A set temperature replaces the computed one, so the checks can compare with an exact value.
    scene.SetPersonTemperature(person.index, 38.5f);
    SimHotSpot spot;
    ASSERT_TRUE(scene.HottestIn(QRect(0, 0, 384, 288), 3000, spot));
    EXPECT_FLOAT_EQ(spot.temperature, 38.5f);
    EXPECT_EQ(QPoint(spot.x, spot.y), QPoint(person.x, person.y));
    EXPECT_FLOAT_EQ(scene.TemperatureAt(person.x, person.y, 3000), 38.5f);

    // a region that only touches the edge of the head is cooler than the head
    const QRect edge(person.x + person.headRadius / 2, person.y - 5, 40, 10);
    ASSERT_TRUE(scene.HottestIn(edge, 3000, spot));
    EXPECT_EQ(QPoint(spot.x, spot.y), QPoint(edge.left(), person.y));
    EXPECT_LT(spot.temperature, 38.5f);
    EXPECT_GT(spot.temperature, CThermalScene::BackgroundAt(person.y, 288));
    EXPECT_FLOAT_EQ(spot.temperature, scene.TemperatureAt(spot.x, spot.y, 3000));

    // nobody in view yet: the background, warmest at the bottom
    ASSERT_TRUE(scene.HottestIn(QRect(0, 250, 20, 38), -1, spot));
    EXPECT_FLOAT_EQ(spot.temperature, CThermalScene::BackgroundAt(287, 288));
    // The view is 384 wide, so a region starting at 400 has no point in it and there is no hottest
    // one.
    EXPECT_FALSE(scene.HottestIn(QRect(400, 0, 10, 10), 3000, spot));
}

TEST(ThermalSceneTest, RendersAFalseColourPicture) {
    const CThermalScene scene(SceneSettings(0));
    QImage image(384, 288, QImage::Format_RGB32);
    scene.Render(image, 3000);
    const SimPerson person = scene.PeopleAt(3000).front();
    const QColor head = image.pixelColor(person.x, person.y);
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_GT(head.lightness(), corner.lightness() + 60); // warm is bright
}

// The site raises the events of its schedule, by the site's clock.
TEST(SimSiteScheduleTest, RaisesScheduledEventsLinkLossesAndFevers) {
    TempProgramFolder folder;
    // With a link time of 0 the connection comes up while the clock stands still. Motion is due at
    // 2, 7, 12 and 17 seconds and so on, the link loss at 20 for 3 seconds.
    folder.Write(QStringLiteral("site.ini"),
                 "[Site]\r\nLinkTime=0\r\n"
                 "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nThermalChannels=0\r\n"
                 "FeverEvery=2\r\nPersonInterval=60000\r\n"
                 "[Events]\r\nMotion=Gate,motion,1,2,5\r\nLoss=Gate,linkloss,3,20\r\n");
    FrozenTime clock(folder.File(QStringLiteral("site.ini")));
    Collected<std::pair<int, int>> events;
    CloseAllAtExit closeAll;
    // The record holds plain pointers into these arrays, and it is used for a second start further
    // down, so they live as long as the test.
    const QByteArray name = "Gate", user = "admin", password = "pw";
    RAVEL_OPEN_RECORD record;
    record.serverName = name.constData();
    record.user = user.constData();
    record.password = password.constData();
    record.messageUser = &events;
    // The lambda captures nothing; the collector comes back to it through the user pointer set
    // above.
    record.messageCallback = [](int, int type, int value, void* user) {
        static_cast<Collected<std::pair<int, int>>*>(user)->Add({type, value});
    };
    RAVEL_ClientStart("10.0.0.1", &record, 5050);
    ASSERT_TRUE(events.WaitFor(1, 2000)); // linked
    // This is real time, in which a site that raised events too early would show itself although
    // its own clock has not moved.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(events.Items().size(), 1u); // nothing is due at second 0

    clock.Advance(2000);
    ASSERT_TRUE(events.WaitFor(2, 2000));
    EXPECT_EQ(events.Items()[1], std::make_pair(int(RAVEL_EVENT_MOTION), 1));
    clock.Advance(5000);
    ASSERT_TRUE(events.WaitFor(3, 2000));
    EXPECT_EQ(events.Items()[2], std::make_pair(int(RAVEL_EVENT_MOTION), 1));

    // person 1 (a fever, every second person) enters at 60 s; the link goes at 20 s
    clock.Advance(13000);
    // The step from 7 to 20 seconds also passes the motion events due at 12 and 17, so the loss is
    // searched for instead of expected at a fixed position.
    ASSERT_TRUE(events.WaitUntil([](auto& e) { return e == std::make_pair(1, int(RAVEL_LINK_LOST)); }, 2000));
    EXPECT_FALSE(CSimSite::Instance().Server(QStringLiteral("Gate"))->IsReachable());
    clock.Advance(3000);
    QElapsedTimer waited;
    // Measured in real time because the site's clock is frozen; the server becomes reachable a
    // little after the clock has moved to 23 seconds.
    waited.start();
    while (!CSimSite::Instance().Server(QStringLiteral("Gate"))->IsReachable() && waited.elapsed() < 2000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(CSimSite::Instance().Server(QStringLiteral("Gate"))->IsReachable());

    // Cleared before the new start, otherwise an old event would satisfy the wait for the new
    // link.
    events.Clear();
    RAVEL_ClientStart("10.0.0.1", &record, 5050);
    ASSERT_TRUE(events.WaitFor(1, 2000));
    // The clock stands at 23 seconds, so this moves it to 61, one second after person 1 has
    // entered.
    clock.Advance(60000 - 23000 + 1000); // in the view
    EXPECT_TRUE(events.WaitUntil(
        [](auto& e) { return e == std::make_pair(int(RAVEL_EVENT_HIGH_TEMP), 1); }, 2000));
}

} // namespace

namespace {

// The demo site that scripts/demo runs: enough channels for a 64-cell
// layout, thermal cameras with people passing, and texts in the code page.
TEST(DemoSiteTest, HasALiveSiteForTheDemo) {
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/demo-site.ini");
    // Needed before reading, because a missing file would give an empty site and servers[0] below
    // would not exist.
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    const SimSiteSettings site = CSiteFile::Read(path);
    int channels = 0;
    int thermal = 0;
    int largest = 0;
    for (const SimServerConfig& server : site.servers) {
        channels += server.channels;
        thermal += int(server.thermalChannels.size());
        largest = std::max(largest, server.channels);
        EXPECT_FALSE(server.address.isEmpty());
        if (server.channels == 2 && !server.thermalChannels.isEmpty()) { // visible, then thermal
            EXPECT_EQ(server.thermalChannels, QList<int>{1}) << server.name.toStdString();
            EXPECT_EQ(server.channelNames, (QStringList{QStringLiteral("可见光"), QStringLiteral("红外")}));
        }
    }
    EXPECT_GE(channels, 64);
    EXPECT_GE(thermal, 1);
    EXPECT_GE(largest, 16);
    EXPECT_EQ(site.servers[0].name, QStringLiteral("大门测温"));
    EXPECT_FALSE(site.schedule.isEmpty());
    for (const SimScheduleEntry& entry : site.schedule) {
        // Reading a site accepts schedule lines for servers it does not know, so a misspelt name
        // in the demo would only show up here.
        EXPECT_TRUE(std::any_of(site.servers.begin(), site.servers.end(),
                                [&](const SimServerConfig& server) { return server.name == entry.server; }))
            << entry.server.toStdString();
    }
}

} // namespace
