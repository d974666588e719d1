/*
 * Follows streams through their life: opening, link result, frames on a surface, measurement,
 * events, recording, snapshot, link loss and close. The fixture opens them by the C interface,
 * which returns a handle at once, while the outcome comes later as an event from a library thread;
 * tests therefore wait for the link result before they use a stream. Callbacks write into
 * collectors that lock-step waits read, and these must outlive the stream. Tests about moving
 * people or passing time hold the site's clock and advance it by hand, so that expected values can
 * be worked out.
 */
#include "SimSiteFixture.h"

#include "common/MessageReceiver.h"
#include "platform/ravelink/RavelinkRecorder.h"
#include "platform/ravelink/RavelinkStream.h"
#include "platform/surface/ImageVideoSurface.h"
#include "platform/sim/ThermalScene.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPainter>
#include <QtEndian>

namespace {

// The thread is kept with the event so that tests can tell who called and whether it was the same
// thread throughout.
struct Event {
    int type = 0;
    int value = 0;
    std::thread::id thread;
};

// Runs on the calling thread of the library, so the id taken here is the library's and not the
// test's.
void OnMessage(int /*handle*/, int type, int value, void* user) {
    static_cast<Collected<Event>*>(user)->Add({type, value, std::this_thread::get_id()});
}

// Matches a success, a refusal and a later loss alike, since they differ only in the event's
// value.
bool IsLink(const Event& event) { return event.type == RAVEL_EVENT_LINK; }

// The defaults open the Gate successfully, so a test sets just the field it is about. The texts
// are owned here because the open record takes bare pointers.
struct StreamOpen {
    QByteArray name = "Gate";
    QByteArray user = "admin";
    QByteArray password = "secret";
    QByteArray address = "10.1.0.5";
    uint8_t channel = 1; // the gate's thermal channel
    VideoSurface* surface = nullptr;
};

class RavelinkStreamTest : public SimSiteTest {
protected:
    // The record borrows its text pointers from the argument. With Open({}) that is a temporary,
    // which lives until the call has returned.
    int Open(const StreamOpen& open) {
        RAVEL_OPEN_RECORD record;
        record.serverName = open.name.constData();
        record.user = open.user.constData();
        record.password = open.password.constData();
        record.mode = 3;
        record.channel = open.channel;
        record.surface = open.surface;
        record.messageCallback = &OnMessage;
        record.messageUser = &m_events;
        return RAVEL_ClientStart(open.address.constData(), &record, 5050, 0);
    }
    // The first link result, or 999 when none came in time.
    int LinkResult(int timeoutMs = 3000) {
        if (!m_events.WaitUntil(IsLink, timeoutMs))
            return 999;
        // Goes from the oldest event on, so a link loss that follows a successful link is not what
        // is returned.
        for (const Event& event : m_events.Items()) {
            if (IsLink(event))
                return event.value;
        }
        return 999;
    }

    Collected<Event> m_events;
};

TEST_F(RavelinkStreamTest, LinkResultArrivesOnALibraryThread) {
    const int handle = Open({});
    ASSERT_GT(handle, 0);
    ASSERT_EQ(LinkResult(), RAVEL_LINK_OK);
    // The open has returned its handle to this thread; the result must have been delivered by
    // another one.
    EXPECT_NE(m_events.Items().front().thread, std::this_thread::get_id());
    int width = 0, height = 0;
    EXPECT_EQ(RAVEL_ClientGetVideoSize(handle, &width, &height), 1);
    EXPECT_EQ(QSize(width, height), QSize(384, 288)); // the thermal channel's size
    EXPECT_EQ(RAVEL_ClientStop(handle), 1);
    // The first stop gave the handle up, so a second one finds nothing and answers 0.
    EXPECT_EQ(RAVEL_ClientStop(handle), 0);
}

TEST_F(RavelinkStreamTest, LoginAndChannelFailuresArriveAsLinkResults) {
    struct Case {
        const char* what;
        StreamOpen open;
        int result;
    };
    StreamOpen wrongPassword;
    wrongPassword.password = "guess";
    StreamOpen wrongUser;
    wrongUser.user = "root";
    // Name and password are right here, so the login passes and the missing channel is what fails,
    // with a code of its own.
    StreamOpen noChannel;
    noChannel.channel = 2;
    for (const Case& c : {Case{"wrong password", wrongPassword, RAVEL_ERR_LOGIN},
                          Case{"wrong user", wrongUser, RAVEL_ERR_LOGIN},
                          Case{"no such channel", noChannel, RAVEL_ERR_NO_CHANNEL}}) {
        SCOPED_TRACE(c.what);
        m_events.Clear();
        const int handle = Open(c.open);
        EXPECT_EQ(LinkResult(), c.result);
        // Stopped before the next round clears the events, so that a straggler of this stream is
        // not read as the next one's result.
        RAVEL_ClientStop(handle);
    }
    // Even correct login data is now refused, and the code set here must come out unchanged as the
    // link result.
    Server("Gate")->RefuseLogin(RAVEL_ERR_USERS_FULL);
    m_events.Clear();
    Open({});
    EXPECT_EQ(LinkResult(), RAVEL_ERR_USERS_FULL);
}

TEST_F(RavelinkStreamTest, UnknownAddressGivesNoLinkWithinTheConnectTime) {
    StreamOpen open;
    open.address = "10.9.9.9";
    QElapsedTimer timer;
    // Started before the open, so the 600 ms checked below cover the whole attempt. The first wait
    // of 450 ms ends within that time and must see no event.
    timer.start();
    Open(open);
    EXPECT_FALSE(m_events.WaitFor(1, 450));
    EXPECT_EQ(LinkResult(), RAVEL_LINK_FAILED);
    EXPECT_GE(timer.elapsed(), 600);

    timer.restart();
    // The blocking call takes the same connect time but returns its failure directly, with a
    // different code from the stream's event.
    EXPECT_EQ(RAVEL_ClientConnectServer("Gate", "10.9.9.9", "admin", "secret", 5050), RAVEL_ERR_UNREACHABLE);
    EXPECT_GE(timer.elapsed(), 600);
}

TEST_F(RavelinkStreamTest, ClosingWhileConnectingReportsNothing) {
    StreamOpen open;
    open.address = "10.9.9.9";
    QElapsedTimer timer;
    timer.start();
    const int handle = Open(open);
    RAVEL_ClientStop(handle);
    EXPECT_LT(timer.elapsed(), 400); // the wait for the connect time is cut short
    // Longer than the 600 ms connect time, so a result still sent for the closed stream would be
    // noticed.
    EXPECT_FALSE(m_events.WaitFor(1, 800));
}

// A library clean-up may close a stream between its handle going into the
// table and its start: it must never start then.
TEST_F(RavelinkStreamTest, AStreamClosedBeforeItsStartNeverLinks) {
    // Filled by hand because the stream object is made directly here; going through the C
    // interface would start it at once.
    RAVEL_OPEN_RECORD record;
    record.channel = 1;
    record.messageCallback = &OnMessage;
    record.messageUser = &m_events;
    CRavelinkStream::Target target;
    target.address = QStringLiteral("10.1.0.5");
    target.port = 5050;
    target.serverName = QStringLiteral("Gate");
    target.user = QStringLiteral("admin");
    target.password = QStringLiteral("secret");
    target.channel = 1;
    auto stream = std::make_shared<CRavelinkStream>(1, target, record);
    // The order is the point: the start finds the stream closed already. Neither a success nor a
    // failure may be reported after that.
    stream->Close();
    stream->Start();
    EXPECT_FALSE(m_events.WaitFor(1, 1000));
    EXPECT_FALSE(stream->IsLinked());
}

// Fills the top left ten by ten pixels with a colour the test looks for. The counter is atomic
// because the test thread reads it while frames are being drawn.
void PaintMarker(int /*handle*/, QPainter* painter, void* user) {
    painter->fillRect(0, 0, 10, 10, QColor(255, 0, 255));
    ++*static_cast<std::atomic<int>*>(user);
}

TEST_F(RavelinkStreamTest, FramesReachTheSurfaceWithTheOverlayPainted) {
    // Smaller than the channel's 384 by 288, so the frame size checked below is the surface's and
    // not the video's.
    CImageVideoSurface surface(QSize(200, 150));
    std::atomic<int> overlays{0};
    CloseAllAtExit closeAll;
    StreamOpen open;
    open.surface = &surface;
    const int handle = Open(open);
    // Set before the link result is awaited, so that the frames counted below already carry the
    // overlay.
    RAVEL_ClientSetDrawCallback(handle, &PaintMarker, &overlays);
    ASSERT_EQ(LinkResult(), RAVEL_LINK_OK);
    ASSERT_TRUE(surface.WaitForFrames(3, 3000));
    const QImage frame = surface.LastFrame();
    EXPECT_EQ(frame.size(), QSize(200, 150));
    // Pixel 5,5 lies inside the marker and 100,100 well outside it, which shows that the overlay
    // was painted and did not cover the picture.
    EXPECT_EQ(frame.pixelColor(5, 5), QColor(255, 0, 255));
    EXPECT_NE(frame.pixelColor(100, 100), QColor(255, 0, 255));
    EXPECT_GE(overlays.load(), 3);

    // detached: no further frames, and the surface may go
    RAVEL_ClientAttach(handle, nullptr);
    // Read right after the detach, with no allowance for a frame in progress: once the call has
    // returned, the surface must not be drawn on.
    const int count = surface.FrameCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(surface.FrameCount(), count);

    // stopped display keeps the picture; a hide blanks it
    RAVEL_ClientAttach(handle, &surface);
    RAVEL_ClientStopVideo(handle);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Still the count from the detached phase, so attaching again and stopping right away must not
    // have added a frame.
    EXPECT_EQ(surface.FrameCount(), count);
    RAVEL_ClientHideVideo(handle);
    // Checked without waiting: the hide has to blank the surface before it returns.
    EXPECT_EQ(surface.LastFrame().pixelColor(100, 100), QColor(Qt::black));
    EXPECT_EQ(RAVEL_ClientStartVideo(handle), 1);
    EXPECT_TRUE(surface.WaitForFrames(count + 3, 3000));
}

TEST_F(RavelinkStreamTest, FramesMoveAndShowTheClock) {
    CImageVideoSurface surface(QSize(352, 288));
    CloseAllAtExit closeAll;
    StreamOpen open;
    open.channel = 1; // a visible channel
    open.surface = &surface;
    Open(open);
    ASSERT_TRUE(surface.WaitForFrames(1, 3000));
    const QImage first = surface.LastFrame();
    // Fifteen more frames are about 0.6 s at 25 a second. The whole images are compared, so a
    // change anywhere in the picture is enough.
    ASSERT_TRUE(surface.WaitForFrames(surface.FrameCount() + 15, 3000));
    EXPECT_NE(surface.LastFrame(), first);
}

// The hottest point of the region is the hottest person's head.
TEST_F(RavelinkStreamTest, RegionMaximumMatchesTheHottestPerson) {
    // With the time held, the list of people and the temperature query below describe the same
    // moment. On a running clock people could move between the two.
    FrozenTime clock(m_folder.File(QStringLiteral("site.ini")));
    const int handle = Open({});
    ASSERT_EQ(LinkResult(), RAVEL_LINK_OK);
    auto gate = Server("Gate");
    // The corners are left, top, right, bottom, so this covers the full thermal picture.
    RAVEL_RECT whole{0, 0, 384, 288};
    REGION_TEMP_RESULT result;
    // The steps add up, so the measurements are taken 2.5, 6.5 and 9.5 seconds after the start.
    for (int64_t step : {2500, 4000, 3000}) {
        clock.Advance(step);
        const QList<SimPerson> people = gate->VisiblePeople(1);
        // Has to stop the test here, because the search below reads its result and an empty list
        // has no element to read.
        ASSERT_FALSE(people.isEmpty());
        const SimPerson hottest = *std::max_element(people.begin(), people.end(), [](auto& a, auto& b) {
            return a.temperature < b.temperature;
        });
        ASSERT_EQ(RAVEL_ClientGetRegionTempByRaw(handle, &whole, &result), 1);
        EXPECT_NEAR(result.maxTemperature, hottest.temperature, 0.1);
        EXPECT_EQ(QPoint(result.x, result.y), QPoint(hottest.x, hottest.y));

        // Makes the hottest person hotter still; the next query must give the new value although
        // the clock has not moved.
        gate->SetPersonTemperature(1, hottest.index, 39.4f);
        ASSERT_EQ(RAVEL_ClientGetRegionTempByRaw(handle, &whole, &result), 1);
        EXPECT_NEAR(result.maxTemperature, 39.4, 0.1);
    }
    // a region away from everybody reads the background
    const SimPerson someone = gate->VisiblePeople(1).front();
    // Takes a strip on the other side of the 384 wide picture. A person at x 100 gives columns 300
    // to 360, one at x 250 gives 0 to 60.
    const int left = someone.x < 192 ? 300 : 0;
    RAVEL_RECT corner{left, 0, left + 60, 20};
    ASSERT_EQ(RAVEL_ClientGetRegionTempByRaw(handle, &corner, &result), 1);
    EXPECT_LT(result.maxTemperature, 25.0f);
    // Begins to the right of and below the 384 by 288 picture, so nothing can be measured and the
    // call answers 0.
    RAVEL_RECT outside{400, 300, 500, 400};
    EXPECT_EQ(RAVEL_ClientGetRegionTempByRaw(handle, &outside, &result), 0);
    RAVEL_ClientStop(handle);
}

TEST_F(RavelinkStreamTest, InjectedEventsArriveWithTheirValues) {
    const int handle = Open({});
    ASSERT_EQ(LinkResult(), RAVEL_LINK_OK);
    auto gate = Server("Gate");
    // Three kinds with three different values, so that a mixed-up order or a swapped value would
    // show.
    gate->InjectEvent(RAVEL_EVENT_MOTION, 0x2);
    gate->InjectEvent(RAVEL_EVENT_ALARM_INPUT, 0x9);
    gate->InjectEvent(RAVEL_EVENT_REGION_TEMP, 0x4);
    // The link result and the three injected events; the loop below skips the former by reading
    // from index 1.
    ASSERT_TRUE(m_events.WaitFor(4, 2000));
    const std::vector<Event> events = m_events.Items();
    const std::vector<std::pair<int, int>> expected{
        {RAVEL_EVENT_MOTION, 0x2}, {RAVEL_EVENT_ALARM_INPUT, 0x9}, {RAVEL_EVENT_REGION_TEMP, 0x4}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i + 1].type, expected[i].first);
        EXPECT_EQ(events[i + 1].value, expected[i].second);
        EXPECT_EQ(events[i + 1].thread, events[0].thread); // the stream's own thread
    }
    RAVEL_ClientStop(handle);
}

TEST_F(RavelinkStreamTest, LinkLossIsReportedAndTheStreamStops) {
    CImageVideoSurface surface(QSize(100, 80));
    CloseAllAtExit closeAll;
    StreamOpen open;
    open.surface = &surface;
    const int handle = Open(open);
    ASSERT_EQ(LinkResult(), RAVEL_LINK_OK);
    ASSERT_TRUE(surface.WaitForFrames(1, 3000));
    Server("Gate")->DropLink();
    // The first event is the successful link, the second the loss, both of the same kind.
    ASSERT_TRUE(m_events.WaitFor(2, 2000));
    EXPECT_EQ(m_events.Items()[1].type, RAVEL_EVENT_LINK);
    EXPECT_EQ(m_events.Items()[1].value, RAVEL_LINK_LOST);
    // Taken after the loss was reported. From then on the count must stay exact, with no frame
    // still to come.
    const int frames = surface.FrameCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(surface.FrameCount(), frames);
    int width = -1, height = -1;
    // The size was available while the stream was linked; after the loss the call answers 0.
    EXPECT_EQ(RAVEL_ClientGetVideoSize(handle, &width, &height), 0);
    RAVEL_ClientStop(handle);

    // while down, a new stream finds nobody; after the return it links
    m_events.Clear();
    Open({});
    EXPECT_EQ(LinkResult(), RAVEL_LINK_FAILED);
    Server("Gate")->RestoreLink();
    // Removes the failure of the previous attempt, which LinkResult would otherwise return again.
    m_events.Clear();
    Open({});
    EXPECT_EQ(LinkResult(), RAVEL_LINK_OK);
}

// A notify window gets the link result as a message.
class LinkWindow : public CMessageReceiver<QObject> {
public:
    // Filled while the test thread runs its event loop, so it needs no lock.
    std::vector<std::pair<intptr_t, intptr_t>> received;

protected:
    bool OnMessage(CMessageEvent& message) override {
        // The number must be the one the test puts into the record. Other messages are left
        // unhandled by returning false.
        if (message.Message() != 1324)
            return false;
        received.emplace_back(message.WParam(), message.LParam());
        return true;
    }
};

TEST_F(RavelinkStreamTest, NotifyWindowReceivesTheLinkMessage) {
    // Declared before closeAll, so the streams that post to the window are closed before it goes.
    LinkWindow window;
    CloseAllAtExit closeAll;
    const QByteArray name = "Hall", user = "admin", password = "pw";
    for (const auto& [pass, expected] : {std::pair{QByteArray("pw"), 0}, std::pair{QByteArray("no"), -102}}) {
        window.received.clear();
        RAVEL_OPEN_RECORD record;
        record.serverName = name.constData();
        record.user = user.constData();
        record.password = pass.constData();
        record.channel = 7;
        record.notifyTarget = &window;
        record.notifyMessage = 1324;
        const int handle = RAVEL_ClientStart("10.1.0.6", &record, 5050, RAVEL_STREAM_SUB);
        QElapsedTimer timer;
        timer.start();
        // The message arrives through this thread's event loop, so the loop has to be run while
        // waiting; a plain sleep would never see it.
        while (window.received.empty() && timer.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(window.received.size(), 1u);
        EXPECT_EQ(window.received[0].first, 1);
        // The second parameter carries the link result, 0 for the right password and -102 for the
        // wrong one. The first is 1 in both cases.
        EXPECT_EQ(window.received[0].second, expected);
        RAVEL_ClientStop(handle);
    }
}

TEST_F(RavelinkStreamTest, StreamByDomainNameResolvesAtTheDomainServer) {
    StreamOpen open;
    open.name = "Hall";
    open.password = "pw";
    open.address = "ddns.test";
    // Built here because the fixture's Open connects to an address directly, while this stream has
    // to go through the domain call.
    RAVEL_OPEN_RECORD record;
    record.serverName = open.name.constData();
    record.user = open.user.constData();
    record.password = open.password.constData();
    record.messageCallback = &OnMessage;
    record.messageUser = &m_events;
    // Address and port are those of the domain server, and the server name in the record is what
    // gets looked up there.
    const int handle = RAVEL_ClientStartByDomain("ddns.test", &record, 7070, 0);
    ASSERT_EQ(LinkResult(), RAVEL_LINK_OK);
    char address[RAVEL_ADDRESS_SIZE] = {};
    int port = 0;
    // Gives the place that was found, Hall's own address and port, not the domain server's.
    ASSERT_EQ(RAVEL_ClientGetServerAddress(handle, address, &port), 1);
    EXPECT_STREQ(address, "10.1.0.6");
    EXPECT_EQ(port, 5050);

    // the Gate is not registered there
    m_events.Clear();
    open.name = "Gate";
    // The assignment above may give the text a new buffer, so the record's pointer has to be taken
    // again.
    record.serverName = open.name.constData();
    RAVEL_ClientStartByDomain("ddns.test", &record, 7070, 0);
    EXPECT_EQ(LinkResult(), RAVEL_ERR_NOT_REGISTERED);
}

struct RecordedFrame {
    // 1 for a key frame, 0 for others.
    int value = 0;
    int time = 0;
    // Position in the file where the frame's header begins.
    int offset = 0;
    // 1 for the first frame of a file, 0 after it.
    int newFile = 0;
};

void OnRecordedFrame(int value, int time, int offset, int newFile, void* user) {
    static_cast<Collected<RecordedFrame>*>(user)->Add({value, time, offset, newFile});
}

// Walks the frames of a recording: {offset, key} per frame.
std::vector<std::pair<int, bool>> WalkFrames(const QByteArray& file, CRavelinkRecorder::FrameKind kind) {
    std::vector<std::pair<int, bool>> frames;
    // The two kinds differ in header length, in the last byte of the start code and in where size
    // and key flag are stored.
    const int headerSize = kind == CRavelinkRecorder::FrameKind::B2 ? 16 : 28;
    const char code = kind == CRavelinkRecorder::FrameKind::B2 ? char(0xB2) : char(0xB3);
    qsizetype pos = CRavelinkRecorder::kFileHeaderSize;
    // Goes on while a whole header fits. A shorter remainder ends the loop and is then caught by
    // the check on the end position.
    while (pos + headerSize <= file.size()) {
        const char* h = file.constData() + pos;
        // The start code is 0, 0, 1 and the kind's byte. On a mismatch the empty result makes the
        // caller's comparison of frame counts fail.
        if (h[0] != 0 || h[1] != 0 || h[2] != 1 || h[3] != code)
            return {};
        int size = 0;
        bool key = false;
        if (kind == CRavelinkRecorder::FrameKind::B2) {
            // What follows the header is as long as two stored lengths together, four bytes at 8
            // and two bytes at 12. The other kind keeps them at 20 and 24.
            size = qFromLittleEndian<int32_t>(h + 8) + qFromLittleEndian<uint16_t>(h + 12);
            key = (qFromLittleEndian<uint16_t>(h + 14) & 0x20) != 0;
        } else {
            size = qFromLittleEndian<int32_t>(h + 20) + qFromLittleEndian<uint16_t>(h + 24);
            key = (qFromLittleEndian<uint32_t>(h + 12) & 1) != 0;
        }
        // The tests run from left to right: a size of zero or less would keep the walk from
        // advancing, one past the end would read outside the file, and only then is the picture
        // decoded.
        if (size <= 0 || pos + headerSize + size > file.size() ||
            QImage::fromData(QByteArray(h + headerSize, size), "JPG").isNull())
            return {};
        frames.emplace_back(int(pos), key);
        pos += headerSize + size;
    }
    // Frames must fill the file to its last byte; anything left over makes the whole walk count as
    // failed.
    return pos == file.size() ? frames : std::vector<std::pair<int, bool>>{};
}

TEST_F(RavelinkStreamTest, RecordingIsAFramedFileWithOneCallbackPerFrame) {
    struct Case {
        CRavelinkRecorder::FrameKind kind;
        int (*start)(int, const char*);
        int (*stop)(int);
    };
    // This start call takes a third argument, so it is wrapped to fit the table's pointer type. A
    // lambda without captures converts to a plain function pointer.
    const auto startB3 = [](int stream, const char* path) { return RAVEL_ClientStartRecord(stream, path, 0); };
    for (const Case& c : {Case{CRavelinkRecorder::FrameKind::B2, &RAVEL_ClientStartRecordEx, &RAVEL_ClientStopRecordEx},
                          Case{CRavelinkRecorder::FrameKind::B3, startB3, &RAVEL_ClientStopRecord}}) {
        SCOPED_TRACE(int(c.kind));
        m_events.Clear();
        // Declared inside the loop and before closeAll, so the stream is closed before its
        // collector goes and the kinds do not mix their frames.
        Collected<RecordedFrame> frames;
        CloseAllAtExit closeAll; // the stream goes with this case's frames
        const int handle = Open({});
        ASSERT_EQ(LinkResult(), RAVEL_LINK_OK);
        // Set before the recording starts, or the first frames would be in the file without a
        // call.
        RAVEL_ClientSetRecordCallback(handle, &OnRecordedFrame, &frames);
        const QByteArray path = m_folder.File(QStringLiteral("rec%1.dat").arg(int(c.kind))).toLocal8Bit();
        ASSERT_EQ(c.start(handle, path.constData()), 1);
        // More than 25 frames, so the recording runs past its second key frame.
        ASSERT_TRUE(frames.WaitFor(30, 5000));
        c.stop(handle);

        QFile file(QString::fromLocal8Bit(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_TRUE(bytes.startsWith("RAVELREC"));
        EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 32), int(c.kind));
        const auto walked = WalkFrames(bytes, c.kind);
        frames.WaitFor(walked.size(), 2000); // the last frame's call may follow the stop
        const std::vector<RecordedFrame> called = frames.Items();
        ASSERT_EQ(walked.size(), called.size());
        // File and callbacks are compared frame by frame: the reported offset must be where the
        // walk found the header, and only the first frame announces a new file.
        for (size_t i = 0; i < called.size(); ++i) {
            EXPECT_EQ(called[i].offset, walked[i].first);
            EXPECT_EQ(called[i].value, walked[i].second ? 1 : 0);
            EXPECT_EQ(called[i].newFile, i == 0 ? 1 : 0);
        }
        EXPECT_TRUE(walked.front().second);                           // starts with a key frame
        EXPECT_EQ(std::count_if(walked.begin(), walked.end(), [](auto& f) { return f.second; }),
                  (int(walked.size()) + 24) / 25);                     // one per second at 25 fps
        // The file header holds the times of the first and last frame at bytes 48 and 52, so it
        // can be complete only once the last frame is known.
        EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 48), called.front().time);
        EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 52), called.back().time);
    }
}

TEST_F(RavelinkStreamTest, SnapshotIsABmpOfTheVideo) {
    CImageVideoSurface surface(QSize(100, 80));
    CloseAllAtExit closeAll;
    StreamOpen open;
    open.surface = &surface;
    // Keeps the stream from linking until it is released below. Without that, the first snapshot
    // could find a linked stream by chance.
    Server("Gate")->HoldAnswers(true);
    const int handle = Open(open);
    const QByteArray path = m_folder.File(QStringLiteral("snap.bmp")).toLocal8Bit();
    EXPECT_EQ(RAVEL_ClientCapturePicture(handle, path.constData()), 0); // not linked yet
    Server("Gate")->HoldAnswers(false);
    ASSERT_EQ(LinkResult(), RAVEL_LINK_OK);
    // A snapshot needs a picture, so one frame must have come first.
    ASSERT_TRUE(surface.WaitForFrames(1, 5000));
    ASSERT_EQ(RAVEL_ClientCapturePicture(handle, path.constData()), 1);
    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(2) == "BM");
    // The picture has the channel's own size and not the 100 by 80 of the surface.
    EXPECT_EQ(QImage(QString::fromLocal8Bit(path)).size(), QSize(384, 288));
}

void OnHeads(int /*handle*/, int flag, int /*reserved*/, unsigned count, void* user) {
    static_cast<Collected<std::pair<int, unsigned>>*>(user)->Add({flag, count});
}

TEST_F(RavelinkStreamTest, HeadCounterCountsPeopleEntering) {
    FrozenTime clock(m_folder.File(QStringLiteral("site.ini")));
    const int handle = Open({});
    ASSERT_EQ(LinkResult(), RAVEL_LINK_OK);
    Collected<std::pair<int, unsigned>> heads;
    CloseAllAtExit closeAll;
    // Counting begins here: people who came in earlier are not part of the 3 expected below.
    ASSERT_EQ(RAVEL_ClientHeadDetection(handle, &OnHeads, &heads), 1);
    // One person enters every 4000 ms; the extra 100 ms carry the clock just past the third entry.
    clock.Advance(4000 * 3 + 100); // three more people entered
    ASSERT_TRUE(heads.WaitFor(1, 2000));
    // The last call is the one checked, since the count is a running total and may have been
    // reported in several steps.
    EXPECT_EQ(heads.Items().back(), std::make_pair(1, 3u));
    // A null callback ends the detection before its collector is destroyed.
    RAVEL_ClientHeadDetection(handle, nullptr, nullptr);
    RAVEL_ClientStop(handle);
}

TEST_F(RavelinkStreamTest, ThresholdIsReadAndWrittenOnThermalChannelsOnly) {
    const int thermal = Open({});
    StreamOpen visible;
    visible.channel = 0;
    const int other = Open(visible);
    // One link result from each stream, in whichever order they come.
    ASSERT_TRUE(m_events.WaitFor(2, 3000));
    float value = 0;
    // The last argument chooses the direction: 0 reads the threshold into value, 1 writes it from
    // there.
    ASSERT_EQ(RAVEL_ClientBodyTemperatureThreshold(thermal, &value, 0), 1);
    EXPECT_FLOAT_EQ(value, 37.3f);
    value = 37.8f;
    ASSERT_EQ(RAVEL_ClientBodyTemperatureThreshold(thermal, &value, 1), 1);
    // Reset so that the 37.8 below must come from the device and cannot be left over from the
    // write.
    value = 0;
    RAVEL_ClientBodyTemperatureThreshold(thermal, &value, 0);
    EXPECT_FLOAT_EQ(value, 37.8f);
    EXPECT_EQ(RAVEL_ClientBodyTemperatureThreshold(other, &value, 0), 0);
}

} // namespace
