/*
 * Runs the simulated site through the camera library and checks what its channels deliver: stream
 * kinds and picture sizes, people shown alike by a visible channel and its thermal twin, fever
 * alarms, and the answers of a serial alarm box. Callbacks put what they receive into collectors,
 * and the tests wait on these with a time limit. Where a result depends on the moment, a
 * FrozenTime holds the site's clock and the test moves it in steps. Collectors and surfaces are
 * declared before CloseAllAtExit, so they are destroyed after it and callbacks keep a valid target
 * until then.
 */
#include "SimSiteFixture.h"

#include "platform/ravelink/RavelinkFrame.h"
#include "platform/sim/FramePainter.h"
#include "platform/sim/SimAlarmBox.h"
#include "platform/sim/ThermalScene.h"
#include "platform/surface/ImageVideoSurface.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <deque>

namespace {

// The user pointer must be the collector given as messageUser when the stream was opened. The cast
// is unchecked, so another type there would corrupt memory.
void OnEvent(int /*handle*/, int type, int value, void* user) {
    static_cast<Collected<std::pair<int, int>>*>(user)->Add({type, value});
}

class SimChannelsTest : public SimSiteTest {
protected:
    // Opens a stream of the server; its events go to events.
    static int Open(const char* name, const char* address, const char* password, int channel, int kind,
                    Collected<std::pair<int, int>>& events, bool byDomain = false) {
        // The events collector is handed over by address and has to outlive the stream. A failed
        // link is reported there too, as an event whose value is the error code.
        RAVEL_OPEN_RECORD record;
        record.serverName = name;
        record.user = "admin";
        record.password = password;
        record.channel = static_cast<uint8_t>(channel);
        record.messageCallback = &OnEvent;
        record.messageUser = &events;
        return byDomain ? RAVEL_ClientStartByDomain(address, &record, 7070, kind)
                        : RAVEL_ClientStart(address, &record, 5050, kind);
    }
};

TEST_F(SimChannelsTest, StreamKindsChooseTheirPictureAndNeedTheirSensor) {
    // A deque keeps its elements in place when it grows at the end. The streams hold pointers to
    // these collectors, which a growing vector would invalidate.
    std::deque<Collected<std::pair<int, int>>> heard;
    CloseAllAtExit closeAll;
    struct Case {
        const char* what;
        const char* server;
        int channel;
        int kind;
        bool byDomain;
        int result;
        QSize size;
    };
    const Case cases[] = {
        {"visible main", "Gate", 0, RAVEL_STREAM_MAIN, false, RAVEL_LINK_OK, QSize(352, 288)},
        {"visible sub", "Gate", 0, RAVEL_STREAM_SUB, false, RAVEL_LINK_OK, QSize(176, 144)},
        {"visible has no thermal stream", "Gate", 0, RAVEL_STREAM_THERMAL, false, RAVEL_ERR_NO_CHANNEL, QSize()},
        {"thermal", "Gate", 1, RAVEL_STREAM_THERMAL, false, RAVEL_LINK_OK, QSize(384, 288)},
        {"thermal channel's main stream", "Gate", 1, RAVEL_STREAM_MAIN, false, RAVEL_LINK_OK, QSize(384, 288)},
        {"sub by domain", "Hall", 4, RAVEL_STREAM_SUB, true, RAVEL_LINK_OK, QSize(176, 144)},
        {"thermal by domain, no sensor", "Hall", 4, RAVEL_STREAM_THERMAL, true, RAVEL_ERR_NO_CHANNEL, QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& events = heard.emplace_back();
        const bool gate = std::strcmp(c.server, "Gate") == 0;
        const int stream = Open(c.server, c.byDomain ? "ddns.test" : gate ? "10.1.0.5" : "10.1.0.6",
                                gate ? "secret" : "pw", c.channel, c.kind, events, c.byDomain);
        ASSERT_TRUE(events.WaitFor(1, 3000));
        // The link event has to be the first one, for refused streams as well: asking channel 0
        // for a thermal stream yields RAVEL_ERR_NO_CHANNEL here.
        EXPECT_EQ(events.Items()[0], std::make_pair(int(RAVEL_EVENT_LINK), c.result));
        // Starting from zero lets a refused stream pass whether the call writes zeros or leaves
        // the values alone.
        int width = 0, height = 0;
        RAVEL_ClientGetVideoSize(stream, &width, &height);
        EXPECT_EQ(QSize(width, height), c.result == RAVEL_LINK_OK ? c.size : QSize(0, 0));
        RAVEL_ClientStop(stream);
    }
}

TEST_F(SimChannelsTest, TwoChannelDevicesAreVisibleThenThermal) {
    auto gate = Server("Gate");
    EXPECT_FALSE(gate->IsThermal(0));
    EXPECT_TRUE(gate->IsThermal(1));
    // The link goes one way: the visible channel 0 refers to the scene of thermal channel 1, while
    // the thermal channel has no twin itself. Hall's channel 0 has none either.
    EXPECT_EQ(gate->TwinScene(0), gate->Scene(1));
    EXPECT_EQ(gate->TwinScene(1), nullptr);
    EXPECT_EQ(Server("Hall")->TwinScene(0), nullptr);
}

// Every picture of the visible channel, live or kept by the server, shows
// the people its thermal twin sees.
TEST_F(SimChannelsTest, EveryPictureOfTheVisibleTwinShowsThePeople) {
    // The four pictures are taken one after another in real time. With the clock held, they still
    // show the same moment of the scene, so one head position serves for them all.
    FrozenTime clock(m_folder.File(QStringLiteral("site.ini")));
    clock.Advance(3000); // the first person half way across
    auto gate = Server("Gate");
    CImageVideoSurface surface(QSize(352, 288));
    Collected<QByteArray> jpegs;
    CloseAllAtExit closeAll;
    // Returns the first match anywhere below SimStore, or an empty string while there is none. It
    // can serve both stored cases because their patterns differ.
    const auto storedFile = [&](const QString& pattern) {
        QDirIterator files(m_folder.Path() + QStringLiteral("/SimStore"), {pattern}, QDir::Files,
                           QDirIterator::Subdirectories);
        return files.hasNext() ? files.next() : QString();
    };
    struct Case {
        const char* what;
        std::function<QImage()> picture;
    };
    // Each case holds a function rather than a picture, so its capture starts only when the loop
    // below reaches it. A capture that yields nothing gives a null image, which the size check
    // then rejects.
    const Case cases[] = {
        {"live stream",
         [&] {
             RAVEL_OPEN_RECORD record;
             record.serverName = "Gate";
             record.user = "admin";
             record.password = "secret";
             record.surface = &surface;
             RAVEL_ClientStart("10.1.0.5", &record, 5050);
             return surface.WaitForFrames(1, 3000) ? surface.LastFrame() : QImage();
         }},
        {"JPEG capture",
         [&] {
             const int capture = RAVEL_ClientStartCapture(
                 "Gate", "10.1.0.5", "admin", "secret", 5050,
                 [](int, int, const void* data, int length, void* user) {
                     // QByteArray takes a negative length to mean a zero-terminated string and
                     // would read on to the next zero byte. Clamping to 0 stores an empty entry
                     // instead.
                     static_cast<Collected<QByteArray>*>(user)->Add(
                         QByteArray(static_cast<const char*>(data), std::max(0, length)));
                 },
                 &jpegs);
             RAVEL_ClientCaptureJpeg(capture, 0, 95);
             return jpegs.WaitFor(1, 3000) ? QImage::fromData(jpegs.Items()[0], "JPG") : QImage();
         }},
        {"picture stored by the server",
         [&] {
             RAVEL_ClientServerCapture("Gate", "10.1.0.5", 0, "admin", "secret", 95, 5050);
             return QImage(storedFile(QStringLiteral("*.jpg")), "JPG");
         }},
        {"server recording",
         [&] {
             RAVEL_ClientStartServerRecord("Gate", "10.1.0.5", 0, "admin", "secret", 1, 5050);
             QByteArray recording;
             // Declared outside the loop because the payload size found there is needed afterwards
             // to cut out the picture.
             CRavelinkFrame::Header frame;
             // The server may still be writing, so the file is read afresh up to 60 times, 50 ms
             // apart, about three seconds in all. The loop ends early once the first frame's
             // header is readable and the whole frame lies within the bytes read.
             for (int tries = 0; tries < 60; ++tries) {
                 QFile file(storedFile(QStringLiteral("*.mp4")));
                 recording = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                 const qsizetype at = CRavelinkFrame::kFileHeaderSize;
                 if (CRavelinkFrame::ReadHeader(recording.constData() + at, recording.size() - at, frame) &&
                     at + frame.FrameSize() <= recording.size())
                     break;
                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
             }
             RAVEL_ClientStopServerRecord("Gate", "10.1.0.5", 0, "admin", "secret", 5050);
             // The first frame's JPEG starts behind two headers, that of the file and that of the
             // frame.
             return QImage::fromData(
                 recording.mid(CRavelinkFrame::kFileHeaderSize + CRavelinkFrame::kB2HeaderSize,
                               frame.payloadSize),
                 "JPG");
         }},
    };
    const QList<SimPerson> people = gate->VisiblePeople(1);
    ASSERT_EQ(people.size(), 1);
    // The thermal picture is 384 wide and the visible one 352, so x is scaled: 192 becomes 176.
    // Both are 288 high, so y stays as it is.
    const QPoint head(people[0].x * 352 / 384, people[0].y);
    CFramePainter scene(QSize(352, 288), 0, nullptr); // what the picture shows without the people
    // The same frame content painted without a twin gives the colour the head covers at this
    // point.
    const QColor behind = scene.Paint(gate->FrameContent(0)).pixelColor(head);
    const QColor skin(224, 172, 130);
    // The largest difference in a single colour channel: 10, 3 and 7 give 10.
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::max(
            {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    // If the background were close to the skin colour here, the comparison below could not tell a
    // drawn head from a missing one.
    ASSERT_GT(distance(behind, skin), 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage picture = c.picture();
        ASSERT_EQ(picture.size(), QSize(352, 288));
        const QColor seen = picture.pixelColor(head);
        // JPEG changes colours slightly, so the test asks which of the two colours the pixel is
        // nearer to instead of demanding an exact match.
        EXPECT_LT(distance(seen, skin), distance(seen, behind)) << qPrintable(seen.name());
    }
}

// The visible twin shows the thermal channel's people where it sees them.
TEST(SimTwinPictureTest, VisibleTwinDrawsTheThermalChannelsPeople) {
    CThermalScene::Settings settings;
    settings.size = QSize(384, 288);
    const CThermalScene thermal(settings);
    const QSize size(352, 288);
    // The two painters differ only in the scene passed to the second, so a difference between
    // their pictures comes from the people drawn.
    CFramePainter plain(size, 0, nullptr);
    CFramePainter twin(size, 0, nullptr, &thermal);
    for (int64_t ms : {3000, 6500, 9000}) {
        SCOPED_TRACE(ms);
        CFramePainter::Content content;
        content.sceneMs = ms;
        const QImage without = plain.Paint(content);
        const QImage with = twin.Paint(content);
        const QList<SimPerson> people = thermal.PeopleAt(ms);
        ASSERT_FALSE(people.isEmpty());
        for (const SimPerson& person : people) {
            const QPoint head(person.x * 352 / 384, person.y);
            // Somebody entering or leaving may have the head outside the picture, where there is
            // no pixel to compare.
            if (QRect(QPoint(0, 0), size).contains(head)) {
                EXPECT_NE(with.pixel(head), without.pixel(head));
            }
        }
        // away from everybody the picture is the same
        for (const QPoint point : {QPoint(5, 280), QPoint(346, 280)}) {
            bool near = false;
            for (const SimPerson& person : people)
                near = near || std::abs(person.x * 352 / 384 - point.x()) < person.headRadius * 2;
            if (!near) {
                EXPECT_EQ(with.pixel(point), without.pixel(point));
            }
        }
    }
}

// A feverish person raises the alarm once, when the head is inside the area
// the device measures, so that the area reads the fever at that moment.
TEST(SimFeverTest, FeverAlarmFiresOnceWhenTheHeadIsInTheMeasuredArea) {
    TempProgramFolder folder;
    folder.Write(QStringLiteral("site.ini"),
                 "[Site]\r\nLinkTime=0\r\n"
                 "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nChannels=2\r\nThermalChannels=1\r\n"
                 "FeverEvery=1\r\nPersonInterval=60000\r\nWalkTime=6000\r\nMeasureArea=150,0,84,288\r\n");
    FrozenTime clock(folder.File(QStringLiteral("site.ini")));
    Collected<std::pair<int, int>> events;
    CloseAllAtExit closeAll;
    RAVEL_OPEN_RECORD record;
    record.serverName = "Gate";
    record.user = "admin";
    record.password = "pw";
    record.channel = 1;
    record.messageCallback = &OnEvent;
    record.messageUser = &events;
    const int stream = RAVEL_ClientStart("10.0.0.1", &record, 5050, RAVEL_STREAM_THERMAL);
    ASSERT_TRUE(events.WaitFor(1, 2000));
    auto gate = CSimSite::Instance().Server(QStringLiteral("Gate"));
    const auto fevers = [&] {
        const auto items = events.Items();
        return std::count(items.begin(), items.end(), std::make_pair(int(RAVEL_EVENT_HIGH_TEMP), 2));
    };
    // The same area as MeasureArea in the site file, but given by its edges: 150 plus the width of
    // 84 makes the right edge 234.
    const RAVEL_RECT area{150, 0, 234, 288};
    bool seen = false;
    // The last step brings the clock to 6800 ms, past the walk of 6000 but far short of the 60000
    // at which another person would be due, so a second alarm could only come from the same
    // person.
    for (int64_t ms = 0; ms <= 6500; ms += 400) {
        clock.Advance(400);
        // Up to 150 ms of real time lets the alarm arrive after the clock has moved. The collector
        // keeps its events, so this stays true after the first alarm, and seen keeps the checks
        // below to one run.
        const bool raised = events.WaitUntil([](auto& e) { return e.first == RAVEL_EVENT_HIGH_TEMP; }, 150);
        if (!raised || seen)
            continue;
        // The clock stands still until the next step, so the temperature, the threshold and the
        // head position below all belong to the moment at which the alarm was noticed.
        seen = true;
        SCOPED_TRACE(ms);
        REGION_TEMP_RESULT result;
        ASSERT_EQ(RAVEL_ClientGetRegionTempByRaw(stream, &area, &result), 1);
        float threshold = 0;
        RAVEL_ClientBodyTemperatureThreshold(stream, &threshold, 0);
        EXPECT_GE(result.maxTemperature, threshold);
        const QList<SimPerson> people = gate->VisiblePeople(1);
        ASSERT_EQ(people.size(), 1);
        EXPECT_TRUE(QRect(150, 0, 84, 288).contains(people[0].x, people[0].y));
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(fevers(), 1); // once for the person, however long the head stays inside
}

// The alarm box hears only its own port and rate, and its inputs follow the
// schedule of the site file.
TEST(SimAlarmBoxScheduleTest, BoxAnswersOnItsLineAndFollowsTheSchedule) {
    TempProgramFolder folder;
    folder.Write(QStringLiteral("site.ini"),
                 "[Site]\r\nLinkTime=0\r\n"
                 "[Server1]\r\nName=Office\r\nAddress=10.0.0.2\r\nPassword=pw\r\nAlarmBox=1\r\nAlarmBoxAddress=3\r\n"
                 "AlarmBoxPort=1\r\nAlarmBoxBaud=4800\r\n"
                 "[Events]\r\nDoor=Office,boxinput,0x0005,2,10,3\r\n");
    FrozenTime clock(folder.File(QStringLiteral("site.ini")));
    // Each collector lives in its own allocation, so its address, which the serial callback holds,
    // survives the growth of the vector.
    std::vector<std::unique_ptr<Collected<QByteArray>>> heard;
    CloseAllAtExit closeAll;
    const QByteArray query = CSimAlarmBox::Frame(3, CSimAlarmBox::kQueryInputs, 0);
    struct Line {
        int port;
        int baud;
        bool answered;
    };
    int boxLine = -1;
    // The matching line comes first; the others change just the port or just the rate. The code
    // after the loop relies on this order when it takes the first collector as the one of the box.
    for (const Line& line : {Line{1, 4800, true}, Line{0, 4800, false}, Line{1, 9600, false}}) {
        SCOPED_TRACE(line.port * 100000 + line.baud);
        auto& received = *heard.emplace_back(std::make_unique<Collected<QByteArray>>());
        RAVEL_SERIAL_SETTINGS settings;
        settings.baudRate = line.baud;
        const int serial = RAVEL_ClientSerialOpen(
            "Office", "10.0.0.2", "admin", "pw", line.port, &settings,
            [](int, const char* data, int length, void* user) {
                static_cast<Collected<QByteArray>*>(user)->Add(QByteArray(data, std::max(0, length)));
            },
            &received, 5050);
        ASSERT_GT(serial, 0);
        RAVEL_ClientSerialSend(serial, query.constData(), int(query.size()));
        // Silence can only be shown by waiting it out, so the lines that should stay quiet get a
        // short limit of 200 ms.
        EXPECT_EQ(received.WaitFor(1, line.answered ? 2000 : 200), line.answered);
        if (line.answered)
            boxLine = serial;
    }
    ASSERT_GT(boxLine, 0);
    auto& answers = *heard.front();
    // inputs 1 and 3 from second 2 for 3 seconds, every 10 seconds
    struct Step {
        int advanceMs;
        uint16_t inputs;
    };
    // The steps bring the clock to 1, 2.5, 5.5, 12.5 and 15.5 seconds: before, inside and after
    // the first period from 2 to 5, then inside and after the second from 12 to 15. The value 5
    // has bits 0 and 2 set, which are inputs 1 and 3.
    for (const Step& step : {Step{1000, 0}, Step{1500, 5}, Step{3000, 0}, Step{7000, 5}, Step{3000, 0}}) {
        clock.Advance(step.advanceMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // the schedule's turn
        // Earlier answers must go before the query is sent, or the wait would end at once and the
        // check would see an old state.
        answers.Clear();
        RAVEL_ClientSerialSend(boxLine, query.constData(), int(query.size()));
        ASSERT_TRUE(answers.WaitFor(1, 2000));
        EXPECT_EQ(answers.Items()[0], CSimAlarmBox::Frame(3, CSimAlarmBox::kInputState, step.inputs));
    }
}

} // namespace
