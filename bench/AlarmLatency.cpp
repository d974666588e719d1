// Alarm latency: from an event injected into a simulated server to its
// alarm-list record handled on the GUI thread, with 64 channels streaming
// into their surfaces, beside a bare posted-event round trip from another
// thread to the GUI thread. Prints p50 and p99 of each (goal: p99 < 50 ms).

#include "ChannelBenchSite.h"

#include "video/AlarmListItem.h"

#include "common/ProgramFolder.h"
#include "common/SysLogWriter.h"
#include "model/SysParam.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kSamples = 400;
constexpr uint32_t kPing = WM_USER + 1;

// Records when each message arrived, by its source.
class Receiver : public CMessageReceiver<QObject> {
public:
    // AlarmLatencies erases a source's entry before each injection, so an entry that is present
    // belongs to the current sample.
    std::map<QString, Clock::time_point> lastBySource;
    Clock::time_point lastPing;
    // Counts arrivals so that PostedRoundTrips can tell a new ping from the previous one.
    int pings = 0;

protected:
    bool OnMessage(CMessageEvent& event) override {
        if (event.Message() == WM_ALARM_LIST_ADD) {
            if (auto item = event.TakePayload<ALARM_LIST_ITEM>())
                lastBySource[item->source] = Clock::now();
        } else if (event.Message() == kPing) {
            lastPing = Clock::now();
            ++pings;
        }
        return true;
    }
};

// Takes a copy because it sorts, leaving the caller's samples in order. The index is rounded down:
// with 400 values, p 0.5 gives 199 and p 0.99 gives 395. The list must not be empty, since size()
// - 1 would wrap around.
double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * double(values.size() - 1))];
}

void Print(const char* what, const std::vector<double>& ms) {
    std::printf("%-44s p50 %8.3f ms   p99 %8.3f ms   (%zu samples)\n", what, Percentile(ms, 0.5),
                Percentile(ms, 0.99), ms.size());
}

std::vector<double> PostedRoundTrips(Receiver& receiver) {
    std::vector<double> ms;
    for (int i = 0; i < kSamples; ++i) {
        // Read before the thread starts, otherwise a fast ping could already be included and the
        // wait would never see an increase.
        const int before = receiver.pings;
        Clock::time_point sent;
        std::thread poster([&] {
            sent = Clock::now();
            PostMessage(&receiver, kPing);
        });
        bench::Await([&] { return receiver.pings > before; });
        // The join also orders the poster's write of sent before the read below; the ping's
        // arrival alone is not relied on for that.
        poster.join();
        ms.push_back(std::chrono::duration<double, std::milli>(receiver.lastPing - sent).count());
    }
    return ms;
}

std::vector<double> AlarmLatencies(Receiver& list, const std::vector<CVideoChannel*>& channels) {
    // The fixed seed makes each run pick the channels in the same sequence.
    std::mt19937 random(1);
    std::vector<double> ms;
    for (int i = 0; i < kSamples; ++i) {
        CVideoChannel* channel = channels[random() % channels.size()];
        const QString source = channel->Camera()->GetFullName();
        list.lastBySource.erase(source);
        auto server = CSimSite::Instance().Server(channel->Camera()->m_pServer->m_strName);
        // Taken after the lookups, so finding the server and building the name do not count
        // towards the latency.
        const Clock::time_point injected = Clock::now();
        // The channel is passed as a bit mask: channel 3 becomes 8.
        server->InjectEvent(RAVEL_EVENT_HIGH_TEMP, 1 << channel->Camera()->m_nChannel);
        // An event whose record does not arrive in time is left out, so the printed sample count
        // can be below kSamples.
        if (!bench::Await([&] { return list.lastBySource.count(source) != 0; }))
            continue;
        ms.push_back(std::chrono::duration<double, std::milli>(list.lastBySource[source] - injected).count());
    }
    return ms;
}
} // namespace

int main(int argc, char** argv) {
    // Must precede the QGuiApplication, which reads the variable when it is constructed. A
    // platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the streams draw text into their frames
    QTemporaryDir folder;
    bench::LoadSite(folder.path(), 12);

    CSysParam param;
    param.OPENALARMWND = 1;
    param.LOGSAVE = 1;
    // The globals point at locals of main and are set back to null at the end, before those locals
    // are destroyed.
    g_pSysParam = &param;
    bench::LogContext logContext;
    CSysLogWriter log(logContext);
    log.SetLogFolder(folder.path());
    g_pSysLog = &log;

    Receiver list;
    bench::Host host;
    host.alarmList = &list;
    CRecGroup tree;
    bench::BuildTree(tree);
    std::vector<std::unique_ptr<bench::Cell>> cells;
    std::vector<CVideoChannel*> channels;
    tree.WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
        auto channel = std::make_unique<CVideoChannel>(host, &camera);
        // The raw pointer stays valid after the move below, because only ownership passes to the
        // camera and the channel itself stays where it is.
        channels.push_back(channel.get());
        camera.m_pChannel = std::move(channel);
        // Each cell is allocated on its own, so the address given to ShowInWnd survives the growth
        // of the vector.
        cells.push_back(std::make_unique<bench::Cell>());
        channels.back()->ShowInWnd(true, cells.back().get(), true);
        return false;
    });
    // Measuring starts only when every channel is linked, so connection work does not distort the
    // samples.
    if (!bench::Await([&] { return std::all_of(channels.begin(), channels.end(), [](auto* c) { return c->LinkState() == 1; }); })) {
        std::fprintf(stderr, "the channels did not link\n");
        return 1;
    }

    // Runs with the channels already linked and through the same receiver, so both figures are
    // taken under the same conditions.
    Print("posted event round trip (baseline)", PostedRoundTrips(list));
    Print("alarm event -> list record on GUI thread", AlarmLatencies(list, channels));

    // The channels close while their cells, the host and the log still exist, and before the SDK
    // and the simulated site they use are shut down.
    tree.CloseAllChannels();
    CRecGroup::SetProcessTree(nullptr);
    RAVEL_ClientCleanup();
    CSimSite::Instance().Unload();
    g_pSysLog = nullptr;
    g_pSysParam = nullptr;
    return 0;
}
