// Screening relay latency: from a person's fever showing in the simulated
// thermal camera to the alarm relay text "O(00,01,3)E" arriving on the far
// end of a pty, with the screening loop running at its own pace. Prints p50
// and p99 beside the loop's pause (the floor of the wait for the next
// reading) and the goal of a prompt alarm (p99 < 1000 ms).

#include "screening/IScreeningChannel.h"
#include "screening/IScreeningHost.h"
#include "screening/PeopleScreening.h"

#include "common/IniFile.h"
#include "common/ManualClock.h"
#include "common/ProgramFolder.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"

#include <QGuiApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <stdlib.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSamples = 60;
// Used twice in main, as the COM4 key in serial.ini and as DOORCOMPORT; the two have to agree for
// the relay text to reach the pty.
constexpr int kPort = 4;
constexpr float kNobody = 25.0f;
constexpr float kFever = 38.4f;
const QByteArray kAlarmRelay = "O(00,01,3)E";

// The name, address and password here are repeated in main's lookup of the server and in its
// RAVEL_ClientStart call, so change them together.
const char* const kSite = "[Site]\r\nLinkTime=0\r\n"
                          "[Server1]\r\nName=Gate\r\nAddress=10.0.0.1\r\nPassword=pw\r\nChannels=2\r\n"
                          "ThermalChannels=1\r\nFeverEvery=0\r\nPersonInterval=600000\r\nWalkTime=6000\r\n";

// A channel without a window: main fills in the stream and size by hand, and the link callback is
// only stored, for main to call.
class Channel : public IScreeningChannel {
public:
    int StreamHandle() const override { return stream; }
    QSize VideoSize() const override { return size; }
    void SetScreening(bool) override {}
    void SetHeadRegion(const RAVEL_RECT&) override {}
    void SetLinkStateCallback(std::function<void(bool)> c) override { callback = std::move(c); }
    void Reopen() override {}

    int stream = -1;
    QSize size;
    std::function<void(bool)> callback;
};

// Knows a single camera and gives nullptr for any other. Its display and timer calls do nothing,
// so no relay-off timer runs here.
class Host : public IScreeningHost {
public:
    QObject* SerialOwner() override { return &owner; }
    bool ConfirmStopScreening() override { return true; }
    void ShowScreeningState(bool) override {}
    void ShowScreeningCounters(const ScreeningCounters&) override {}
    void RestartRelayOffTimer() override {}
    IScreeningChannel* ScreeningChannel(CTermCamera* c) override { return c == camera ? &channel : nullptr; }

    QObject owner;
    CTermCamera* camera = nullptr;
    Channel channel;
};

// -1 means no link event yet. Atomic, because the callback may run on a thread other than the one
// polling in main.
std::atomic<int> g_link{-1};
void OnMessage(int, int type, int value, void*) {
    if (type == RAVEL_EVENT_LINK)
        g_link = value;
}

// Reads the master until the text arrived; false after timeoutMs.
bool ReadUntil(int master, const QByteArray& text, int timeoutMs) {
    // Fixed once, so unrelated bytes trickling in can't prolong the wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Collects all chunks, since the text may be split over two reads.
    QByteArray seen;
    while (!seen.contains(text)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd pfd{master, POLLIN, 0};
        // The time left is checked first because poll takes a negative timeout as "wait forever".
        // With 5000 ms allowed and 1200 gone, it waits at most 3800. A timeout and a poll error
        // both end in false.
        if (left <= 0 || poll(&pfd, 1, int(left)) <= 0)
            return false;
        char chunk[256];
        const ssize_t got = read(master, chunk, sizeof chunk);
        if (got <= 0)
            return false;
        seen.append(chunk, got);
    }
    return true;
}

// Throws away what is already waiting, without blocking, so that the relay text of an earlier
// sample can't be taken for the next one's.
void Drain(int master) {
    char chunk[256];
    pollfd pfd{master, POLLIN, 0};
    while (poll(&pfd, 1, 0) > 0 && read(master, chunk, sizeof chunk) > 0) {
    }
}

// Sorts its own copy, leaving the caller's order alone. The index is p times the count, cut to a
// whole number and capped at the last: of 60 values, p50 takes index 30 and p99 index 59 (from
// 59.4), which is the maximum. Needs at least one value.
double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the simulator draws its pictures
    QTemporaryDir folder;
    // Comes before serial.ini is written below, so that file lands in the temporary folder.
    CProgramFolder::SetPath(folder.path());

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return 1;
    // Held open to the end: on Linux, reading the master fails once the last slave descriptor is
    // closed, which would happen if the program closed its port.
    const int slaveHold = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(slaveHold, &tio);
    // Raw mode keeps the terminal layer from echoing or translating bytes, so the master sees the
    // relay text as written.
    cfmakeraw(&tio);
    tcsetattr(slaveHold, TCSANOW, &tio);
    CIniFile(CProgramFolder::File(QStringLiteral("serial.ini")))
        .WriteString(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(kPort), QString::fromLocal8Bit(ptsname(master)));

    CManualClock clock; // the scene stands still: the person stays in the square
    SetDefaultClock(&clock);
    QFile site(folder.filePath(QStringLiteral("site.ini")));
    site.open(QIODevice::WriteOnly);
    site.write(kSite);
    site.close();
    CSimSite::Instance().Load(site.fileName());
    // 3000 is half of the WalkTime in kSite, and nothing moves this clock afterwards. Latencies
    // are taken from the steady clock, which runs on regardless.
    clock.Advance(3000);
    auto gate = CSimSite::Instance().Server(QStringLiteral("Gate"));

    CSysParam param;
    param.DOORCOMPORT = kPort;
    g_pSysParam = &param;
    CRecGroup tree;
    CTermData* group = tree.AddGroup(nullptr, QStringLiteral("Site"));
    auto server = std::make_unique<CTermServer>();
    server->m_listCameras.push_back(std::make_unique<CTermCamera>());
    Host host;
    // A plain pointer, taken before the server is moved into the group; moving the unique_ptr
    // leaves the camera where it is, so it stays valid.
    host.camera = server->m_listCameras.back().get();
    group->m_listServers.push_back(std::move(server));
    tree.LinkParents(group);
    CRecGroup::SetProcessTree(&tree);

    RAVEL_OPEN_RECORD record;
    record.serverName = "Gate";
    record.user = "admin";
    record.password = "pw";
    record.channel = 1;
    record.messageCallback = &OnMessage;
    host.channel.stream = RAVEL_ClientStart("10.0.0.1", &record, 5050, RAVEL_STREAM_THERMAL);
    // Waits up to 300 x 10 ms = 3 s for the first link event. Still -1 after that, or any state
    // but RAVEL_LINK_OK, ends the run.
    for (int i = 0; i < 300 && g_link < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (g_link != RAVEL_LINK_OK) {
        std::fprintf(stderr, "the thermal stream did not link\n");
        return 1;
    }
    int width = 0, height = 0;
    RAVEL_ClientGetVideoSize(host.channel.stream, &width, &height);
    host.channel.size = QSize(width, height);

    std::vector<double> latencies;
    {
        // The inner scope destroys the screening object before the streams, the tree and the
        // simulated site it works with are taken down.
        CPeopleScreening screening(host);
        screening.Switch(false, host.camera);
        // The stream linked before screening existed and OnMessage only sets g_link, so the link
        // is reported by hand. The callback must have been set by now: calling an empty
        // std::function throws.
        host.channel.callback(true);
        screening.StartLoop();
        // A fixed seed gives the same sequence of waits on each run.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> phase(0, CPeopleScreening::kPollPauseMs); // any moment of the pause
        for (int sample = 0; sample < kSamples; ++sample) {
            gate->SetPersonTemperature(1, 0, kNobody); // the person leaves
            // For a pause of P ms this waits between P + 50 and 2P + 50: longer than one whole
            // pause, giving the loop time for a reading without fever, and then a random part so
            // that fevers don't fall in step with the loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(CPeopleScreening::kPollPauseMs + 50 + phase(random)));
            Drain(master);
            // Taken before the temperature is set, so the cost of that call counts as latency.
            const auto start = Clock::now();
            gate->SetPersonTemperature(1, 0, kFever); // the next one, with a fever
            if (!ReadUntil(master, kAlarmRelay, 5000)) {
                std::fprintf(stderr, "no relay text for sample %d\n", sample);
                return 1;
            }
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        screening.StopLoop();
    }
    RAVEL_ClientCleanup();
    // The tree and the clock are locals of main, so the global references to them are cleared
    // before they go out of scope.
    CRecGroup::SetProcessTree(nullptr);
    CSimSite::Instance().Unload();
    SetDefaultClock(nullptr);
    close(slaveHold);
    close(master);

    std::printf("fever in the simulator -> alarm relay on the pty   p50 %8.1f ms   p99 %8.1f ms   max %8.1f ms "
                "(%d samples)\n",
                Percentile(latencies, 0.5), Percentile(latencies, 0.99),
                *std::max_element(latencies.begin(), latencies.end()), kSamples);
    std::printf("baseline: the loop's pause between readings       %8d ms; goal p99 < 1000 ms\n",
                CPeopleScreening::kPollPauseMs);
    return 0;
}
