/*
 * Calls the RAVEL_ client interface against simulated servers and checks promises a caller depends
 * on: how far out-texts write, when pictures and events arrive, how failures surface, and that a
 * closed handle's callback stays silent. Callbacks pass what they hear into thread-shared
 * collectors or probes through their user pointer, and the test thread waits on those with time
 * limits. Collectors and surfaces are declared ahead of the guard that closes the streams, because
 * locals are destroyed in reverse order and a late callback must still find its target. Faults are
 * switched on and off at the server, the site or the relay between steps.
 */
#include "SimSiteFixture.h"

#include "platform/ravelink/RavelinkRelay.h"
#include "platform/sim/SimListener.h"
#include "platform/surface/ImageVideoSurface.h"

#include <QPainter>

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>

namespace {

// A server whose texts are longer than the fields they are read into.
const char* kLongTextsServer =
    "[Server3]\r\n"
    "Name=Lobby\r\n"
    "Address=lobby-camera-07.site.test\r\n"
    "Port=5050\r\n"
    "Password=pw\r\n"
    "Domain=1\r\n"
    "DeviceText=\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3"
    "\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3"
    "\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\xB4\xF3\r\n";

// The cast is unchecked, so the user pointer given with this callback must be a Collected of int
// pairs: the fixture's m_events or one element of a test's own array.
void OnLink(int /*handle*/, int type, int value, void* user) {
    static_cast<Collected<std::pair<int, int>>*>(user)->Add({type, value});
}

class RavelinkContractsTest : public SimSiteTest {
protected:
    // The extra section is appended to the standard site, so Hall and Gate remain available beside
    // Lobby.
    void LoadWithLongTexts() {
        m_folder.Write(QStringLiteral("long.ini"), QByteArray(kTestSite) + kLongTextsServer);
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("long.ini")));
    }
    // Opens a stream whose events go to m_events; kind is the stream kind.
    int Open(const char* name, const char* address, const char* password, int channel,
             VideoSurface* surface = nullptr, int kind = RAVEL_STREAM_MAIN) {
        // The record is a local and gone when Open returns; m_events and the surface are what the
        // running stream still refers to.
        RAVEL_OPEN_RECORD record;
        record.serverName = name;
        record.user = "admin";
        record.password = password;
        record.channel = static_cast<uint8_t>(channel);
        record.surface = surface;
        record.messageCallback = &OnLink;
        record.messageUser = &m_events;
        return RAVEL_ClientStart(address, &record, 5050, kind);
    }
    // The stream's first link result, 999 when none came.
    int LinkResult() {
        // The outcome of the wait is not looked at: after a timeout the loop finds no link event
        // and 999 stands, a value no test expects.
        int result = 999;
        m_events.WaitUntil([](const auto& event) { return event.first == RAVEL_EVENT_LINK; }, 3000);
        for (const auto& [type, value] : m_events.Items()) {
            // The second condition keeps the first result, so a later link event such as a lost
            // link cannot replace it.
            if (type == RAVEL_EVENT_LINK && result == 999)
                result = value;
        }
        return result;
    }

    // Shared by the streams opened through Open. A test that opens another one and wants its link
    // result has to clear this first, or LinkResult returns the earlier one.
    Collected<std::pair<int, int>> m_events;
};

// ---- out-texts ----

TEST_F(RavelinkContractsTest, OutTextsWriteOnlyTheTextAndItsNul) {
    // Has to come before the first open, since Lobby exists only in this longer site.
    LoadWithLongTexts();
    CloseAllAtExit closeAll;
    const int stream = Open("Hall", "10.1.0.6", "pw", 0);
    ASSERT_EQ(LinkResult(), RAVEL_LINK_OK);
    int port = 0;
    struct Case {
        const char* what;
        int size; // the buffer the header promises to stay within
        std::function<int(char*)> call;
        QByteArray text;
    };
    // One two-byte character. Lobby's configured text holds thirty of them, 60 bytes, and 25 are
    // expected back, 50 bytes, so the cut falls between two characters and not inside one.
    const QByteArray big = "\xB4\xF3";
    // The lambdas give non-zero for success. Resolving a domain reports success as 0 and is
    // therefore compared with 0, while the other calls already return non-zero. Lobby's address
    // has 25 characters, of which the first 15 are expected.
    const Case cases[] = {
        {"resolved address", RAVEL_ADDRESS_SIZE,
         [&](char* out) { return RAVEL_ClientResolveDomain("ddns.test", 7070, "Hall", out, &port) == 0; },
         "10.1.0.6"},
        {"long resolved address, cut", RAVEL_ADDRESS_SIZE,
         [&](char* out) { return RAVEL_ClientResolveDomain("ddns.test", 7070, "Lobby", out, &port) == 0; },
         "lobby-camera-07"},
        {"connected address", RAVEL_ADDRESS_SIZE,
         [&](char* out) { return RAVEL_ClientGetServerAddress(stream, out, &port); }, "10.1.0.6"},
        {"PTZ text", RAVEL_PTZ_TEXT_SIZE,
         [](char* out) { return RAVEL_ClientGetPTZText("Hall", "10.1.0.6", 2, "admin", "pw", out, 5050); },
         "delay=300"},
        {"device text", RAVEL_DEVICE_TEXT_SIZE,
         [](char* out) { return RAVEL_ClientGetDeviceText("Gate", "10.1.0.5", "admin", "secret", out, 5050); },
         "TF/Thermal:01"},
        {"long device text, cut on a character", RAVEL_DEVICE_TEXT_SIZE,
         [](char* out) {
             return RAVEL_ClientGetDeviceText("Lobby", "lobby-camera-07.site.test", "admin", "pw", out, 5050);
         },
         big.repeated(25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sixteen guard bytes follow the promised size. The filler 0xCC occurs in none of the
        // expected texts and is not NUL, so a stray write of text or of zero padding shows up.
        QByteArray buffer(c.size + 16, char(0xCC));
        ASSERT_TRUE(c.call(buffer.data()));
        // Building the array from a pointer reads up to the first NUL, so a match also proves that
        // the text was terminated at the right place.
        EXPECT_EQ(QByteArray(buffer.constData()), c.text);
        // past the NUL, inside the buffer and beyond it, nothing was written
        EXPECT_EQ(buffer.mid(c.text.size() + 1), QByteArray(buffer.size() - c.text.size() - 1, char(0xCC)));
    }
}

// ---- display ----

TEST_F(RavelinkContractsTest, RefreshWindowShowsThePictureAgain) {
    // Declared before closeAll and so destroyed after it: the streams are closed while the surface
    // they draw on still exists.
    CImageVideoSurface surface(QSize(88, 72));
    CloseAllAtExit closeAll;
    const int stream = Open("Hall", "10.1.0.6", "pw", 3, &surface);
    ASSERT_EQ(LinkResult(), RAVEL_LINK_OK);
    ASSERT_TRUE(surface.WaitForFrames(2, 3000));
    struct Case {
        const char* what;
        std::function<void()> stop;
    };
    for (const Case& c : {Case{"stopped", [&] { RAVEL_ClientStopVideo(stream); }},
                          Case{"hidden", [&] { RAVEL_ClientHideVideo(stream); }},
                          Case{"not drawn", [&] { RAVEL_ClientSetDrawMode(stream, 0); }}}) {
        SCOPED_TRACE(c.what);
        c.stop();
        // Read after the stop, when one frame may still be in drawing. At 25 frames a second the
        // 120 ms below would bring about three, so a limit of one more tells a stopped display
        // from a running one.
        const int stopped = surface.FrameCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        EXPECT_LE(surface.FrameCount(), stopped + 1); // at most the frame being drawn
        // Undoes the last case, where drawing itself was switched off. The stopped and hidden
        // cases pass through it as well and rely on the refresh to start again.
        RAVEL_ClientSetDrawMode(stream, 1);
        ASSERT_EQ(RAVEL_ClientRefreshWindow(stream), 1);
        EXPECT_TRUE(surface.WaitForFrames(surface.FrameCount() + 3, 2000)); // frames flow again
    }
    // the repaint of ordinal 10 only draws the last picture again
    RAVEL_ClientStopVideo(stream);
    // Lets a frame that was in drawing when the video stopped reach the surface, so that the exact
    // counts below are not off by one.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const int before = surface.FrameCount();
    EXPECT_EQ(RAVEL_ClientRedrawWindow(stream, 0), 1);
    // The count is compared without a wait, so the redraw must have reached the surface by the
    // time the call returns.
    EXPECT_EQ(surface.FrameCount(), before + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(surface.FrameCount(), before + 1);
    // No stream was opened under this number; an unknown handle is answered with 0.
    EXPECT_EQ(RAVEL_ClientRefreshWindow(12345), 0);
}

// ---- events ----

TEST_F(RavelinkContractsTest, ServerRecordingReachesEachStreamWithItsOwnChannel) {
    // One collector per stream, because the callback drops the handle and the user pointer alone
    // tells the streams apart.
    Collected<std::pair<int, int>> events[3];
    CloseAllAtExit closeAll;
    int streams[3];
    for (int channel = 0; channel < 3; ++channel) {
        RAVEL_OPEN_RECORD record;
        record.serverName = "Hall";
        record.user = "admin";
        record.password = "pw";
        record.channel = static_cast<uint8_t>(channel);
        record.messageCallback = &OnLink;
        record.messageUser = &events[channel];
        streams[channel] = RAVEL_ClientStart("10.1.0.6", &record, 5050);
        // Waits for the link result before going on, so that no stream misses the recording
        // changes made below.
        ASSERT_TRUE(events[channel].WaitFor(1, 3000));
    }
    (void)streams;
    // Picks out the recording events of one stream in their order of arrival and leaves out its
    // link result.
    const auto recordFlags = [&](int channel) {
        std::vector<int> flags;
        for (const auto& [type, value] : events[channel].Items()) {
            if (type == RAVEL_EVENT_SERVER_RECORD)
                flags.push_back(value);
        }
        return flags;
    };
    // Each of the three calls is told to all three streams, each with the state of its own
    // channel. Channels 0, 1, 2 go through 0 1 0, then 0 1 1, then 0 0 1; read downwards, channel
    // 1 hears 1, 1, 0 and channel 2 hears 0, 1, 1.
    ASSERT_EQ(RAVEL_ClientStartServerRecord("Hall", "10.1.0.6", 1, "admin", "pw", 0, 5050), 1);
    ASSERT_EQ(RAVEL_ClientStartServerRecord("Hall", "10.1.0.6", 2, "admin", "pw", 0, 5050), 1);
    ASSERT_EQ(RAVEL_ClientStopServerRecord("Hall", "10.1.0.6", 1, "admin", "pw", 5050), 1);
    // Four events are the link result and one recording event for each of the three calls.
    for (auto& channelEvents : events)
        ASSERT_TRUE(channelEvents.WaitFor(4, 2000));
    EXPECT_EQ(recordFlags(0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(recordFlags(1), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(recordFlags(2), (std::vector<int>{0, 1, 1}));
}

// ---- forced failures ----

TEST_F(RavelinkContractsTest, FailuresCanBeForced) {
    CloseAllAtExit closeAll;
    // link results the device can give
    for (int result : {int(RAVEL_LINK_BIND_FAILED), int(RAVEL_LINK_NO_MEMORY), int(RAVEL_ERR_CHANNEL_USERS_FULL)}) {
        SCOPED_TRACE(result);
        // The refusal holds for later logins until it is set to 0 after the loop.
        Server("Hall")->RefuseLogin(result);
        // LinkResult takes the first link event it finds, so the previous round's result must be
        // gone.
        m_events.Clear();
        Open("Hall", "10.1.0.6", "pw", 0);
        EXPECT_EQ(LinkResult(), result);
    }
    Server("Hall")->RefuseLogin(0);

    // the library refuses to open streams
    CSimSite::Instance().FailStreamStarts(true);
    // This failure comes back directly from the open as -1, unlike the refused logins above, which
    // give a link result later.
    EXPECT_EQ(Open("Hall", "10.1.0.6", "pw", 0), -1);
    CSimSite::Instance().FailStreamStarts(false);
    EXPECT_GT(Open("Hall", "10.1.0.6", "pw", 0), 0);

    // the relay cannot start
    RELAY_SERVICE_CONFIG config;
    // One startup serves both starts below: after the forced failure the relay starts without
    // being set up again.
    RAVEL_RelayStartup(&config);
    CRavelinkRelay::Instance().FailStarts(true);
    EXPECT_EQ(RAVEL_RelayStart(0), -1);
    CRavelinkRelay::Instance().FailStarts(false);
    EXPECT_EQ(RAVEL_RelayStart(0), 0);
    RAVEL_RelayCleanup();

    // a command link that lost its server stays dead until a new login
    const int link = RAVEL_ParamLogin("Hall", "10.1.0.6", "admin", "pw", 5050);
    ASSERT_GT(link, 0);
    RAVEL_TITLE_TABLE_EX titles;
    // Shows that the link works before the drop, so the 0 further down can be put down to the lost
    // connection.
    EXPECT_EQ(RAVEL_ParamCommand(link, RAVEL_CMD_GET_TITLES, 0, &titles), 1);
    // The server is back at once, before the next command. That command must fail because of the
    // link's own state, not because nobody answers.
    Server("Hall")->DropLink();
    Server("Hall")->RestoreLink();
    EXPECT_EQ(RAVEL_ParamCommand(link, RAVEL_CMD_GET_TITLES, 0, &titles), 0);
    // The new login gets a working link of its own, used here in place of the dead one.
    const int again = RAVEL_ParamLogin("Hall", "10.1.0.6", "admin", "pw", 5050);
    EXPECT_EQ(RAVEL_ParamCommand(again, RAVEL_CMD_GET_TITLES, 0, &titles), 1);
}

TEST_F(RavelinkContractsTest, ServersMayReportMoreThanSixteenAlarmInputs) {
    m_folder.Write(QStringLiteral("inputs.ini"), "[Server1]\r\nName=Big\r\nAddress=10.1.0.9\r\nAlarmInputs=24\r\n");
    CSimSite::Instance().Load(m_folder.File(QStringLiteral("inputs.ini")));
    int channels = 0, inputs = 0, type = 0;
    // The count must come through as the configured 24, not limited to 16.
    ASSERT_EQ(RAVEL_ClientGetServerInfo("Big", "10.1.0.9", &channels, &inputs, &type, 5050), 1);
    EXPECT_EQ(inputs, 24);
}

// ---- no callback after close ----

// Set when something is on its way to a handle's callback: the moment to close it.
std::atomic<bool> g_underWay{false};

// One handle's callbacks: any call after its close returned is counted.
struct Probe {
    // Set by the test thread and read by whichever thread runs the callback, hence atomic.
    std::atomic<bool> closed{false};
    // Points to the counter shared by the six rounds of one kind.
    std::atomic<int>* late = nullptr;
    // The flag is looked at when the callback gets here, not when it began. A callback that was
    // already running when the close returned therefore counts as late too.
    void Heard() {
        if (closed)
            ++*late;
    }
    static void Heard(void* user) { static_cast<Probe*>(user)->Heard(); }
};

// These adapters differ in the signature the library asks for; each passes on its user pointer,
// which must be a Probe.
void ProbeTalk(int, int, void* user) { Probe::Heard(user); }
void ProbeJpeg(int, int, const void*, int, void* user) { Probe::Heard(user); }
void ProbeSerial(int, const char*, int, void* user) { Probe::Heard(user); }
void ProbeBroadcast(int, int, void* user) { Probe::Heard(user); }
void ProbeMessage(int, int, int, void* user) { Probe::Heard(user); }
void ProbeDraw(int, QPainter*, void* user) { Probe::Heard(user); }
// The pause lies between the signal and the check. If stopping the recording did not wait for a
// callback in progress, the probe would be marked closed during the 3 ms and the call counted as
// late.
void ProbeRecord(int, int, int, int, void* user) {
    g_underWay = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(3)); // a frame index being stored
    Probe::Heard(user);
}

// Polls until the condition holds or ten seconds have gone.
bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Short against the 3 ms that the slow callbacks last, so the waiting thread wakes while
        // they are still busy.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A connection the server tells its news first and that takes its time
// over it: a handle opened after it is closed while the server is still on
// its way to it.
class SlowListener : public ISimListener {
public:
    void OnLinkLost() override { Dawdle(); }
    void OnSerialData(const QByteArray&, int) override { Dawdle(); }
    void OnDeviceEvent(int, int) override { Dawdle(); }

private:
    void Dawdle() {
        // Raised before the pause, so that the test thread can close its handle during it; raised
        // afterwards, the moment would have passed.
        g_underWay = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
};

TEST_F(RavelinkContractsTest, NoCallbackRunsAfterItsHandleClosed) {
    CImageVideoSurface surface(QSize(40, 30));
    auto gate = Server("Gate");
    auto slow = std::make_shared<SlowListener>();
    // Registered before a handle is opened, which is what puts it ahead of them in the server's
    // order.
    gate->AddListener(slow);
    const RAVEL_SERIAL_SETTINGS settings;
    const QByteArray recordPath = m_folder.File(QStringLiteral("race.b3")).toLocal8Bit();
    struct Kind {
        const char* what;
        std::function<int(Probe*)> open; // the handle, > 0
        std::function<void(int)> provoke; // the server's news (data, a lost link) for the handle's callbacks
        std::function<void(int)> close;
        std::function<void(int)> after = [](int) {}; // what else the handle needs closing
    };
    // Ignores the handle, since a lost link concerns whatever is connected to the Gate.
    const auto dropLink = [&](int) { gate->DropLink(); };
    // A drawn stream gets a surface and the message and draw callbacks. Without drawing it has
    // neither, so the recording callback is the only one that can reach the probe.
    const auto openStream = [&](Probe* p, bool drawn) {
        RAVEL_OPEN_RECORD record;
        record.serverName = "Gate";
        record.user = "admin";
        record.password = "secret";
        record.surface = drawn ? &surface : nullptr;
        record.messageCallback = drawn ? &ProbeMessage : nullptr;
        record.messageUser = p;
        const int h = RAVEL_ClientStart("10.1.0.5", &record, 5050);
        if (drawn)
            RAVEL_ClientSetDrawCallback(h, &ProbeDraw, p);
        std::this_thread::sleep_for(std::chrono::milliseconds(40)); // linked, drawing
        return h;
    };
    const Kind kinds[] = {
        {"talk",
         [](Probe* p) { return RAVEL_ClientStartTalk("10.1.0.5", "admin", "secret", 5050, &ProbeTalk, p, 8000); },
         dropLink, [](int h) { RAVEL_ClientStopTalk(h); }},
        {"JPEG capture",
         [](Probe* p) { return RAVEL_ClientStartCapture("Gate", "10.1.0.5", "admin", "secret", 5050, &ProbeJpeg, p); },
         dropLink, [](int h) { RAVEL_ClientStopCapture(h); }},
        {"serial data",
         [&](Probe* p) {
             return RAVEL_ClientSerialOpen("Gate", "10.1.0.5", "admin", "secret", 0, &settings, &ProbeSerial, p, 5050);
         },
         [&](int) { gate->SendFromSerialDevice("\x01\x02"); }, [](int h) { RAVEL_ClientSerialClose(h); }},
        {"serial loss",
         [&](Probe* p) {
             return RAVEL_ClientSerialOpen("Gate", "10.1.0.5", "admin", "secret", 0, &settings, &ProbeSerial, p, 5050);
         },
         dropLink, [](int h) { RAVEL_ClientSerialClose(h); }},
        {"broadcast",
         [](Probe* p) {
             // The call's own result is dropped: should it give no link, -1 remains and the check
             // for a positive handle fails.
             int link = -1;
             RAVEL_ClientStartBroadcast("10.1.0.5", "admin", "secret", 3, &link, 5050, "Gate", &ProbeBroadcast, p);
             return link;
         },
         dropLink, [](int h) { RAVEL_ClientStopBroadcast(h); }},
        {"stream", [&](Probe* p) { return openStream(p, true); },
         [&](int) {
             gate->InjectEvent(RAVEL_EVENT_MOTION, 1);
             gate->DropLink();
         },
         [](int h) { RAVEL_ClientStop(h); }},
        {"recording",
         [&](Probe* p) {
             // Nothing needs provoking here, since the arriving frames themselves lead to the
             // record callback. Closing means stopping the recording while the stream runs on, so
             // silence must follow from that call alone; the stream is stopped afterwards.
             const int h = openStream(p, false);
             RAVEL_ClientSetRecordCallback(h, &ProbeRecord, p);
             // a recording starts once the stream is linked, which a busy machine delays
             EXPECT_TRUE(WaitUntil([&] { return RAVEL_ClientStartRecord(h, recordPath.constData()) == 1; }));
             return h;
         },
         [](int) {}, [](int h) { RAVEL_ClientStopRecord(h); },
         [](int h) { RAVEL_ClientStop(h); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        std::atomic<int> late{0};
        // A deque leaves its elements in place when it grows, so the pointers handed to the
        // library stay valid. A vector would have to move the probes, which atomics do not allow.
        std::deque<Probe> probes; // kept to the end: a late call must find its probe
        for (int round = 0; round < 6; ++round) {
            Probe& probe = probes.emplace_back();
            probe.late = &late;
            const int handle = kind.open(&probe);
            ASSERT_GT(handle, 0);
            // Cleared after the open, because a recording has been running since then and may have
            // raised it already. The wait below must see a fresh signal.
            g_underWay = false;
            // Runs on a thread of its own, so that this one can close the handle while the server
            // is still handing out its news.
            std::thread provoker([&] { kind.provoke(handle); });
            // the server has the handle on its list and is busy, or a frame is recorded
            EXPECT_TRUE(WaitUntil([] { return g_underWay.load(); }));
            kind.close(handle);
            // Set after the close has returned: callbacks during the close are allowed, later ones
            // are not.
            probe.closed = true;
            // The drop must be over before the link is restored below. The other way round, the
            // server would stay down and the next round could not open its handle.
            provoker.join();
            kind.after(handle);
            gate->RestoreLink();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(80)); // answers still on their way
        EXPECT_EQ(late, 0);
    }
    gate->RemoveListener(slow.get());
}

} // namespace
