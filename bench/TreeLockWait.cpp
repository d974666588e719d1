// How long the GUI thread waits for the tree lock (what the per-second walk
// needs) while the program's channel worker sets up the temperature links of
// 64 linked channels whose cameras answer every request 200 ms late, and
// their links are set up again and again; beside the bare lock, taken while
// nobody else asks for it. Prints mean, p50, p99 and the worst wait of each
// (goal: worst under 50 ms).

#include "ChannelBenchSite.h"

#include "app/tree/ChannelWorker.h"
#include "common/ProgramFolder.h"
#include "model/SysParam.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "video/TemperatureLink.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kSamples = 2000;
constexpr int kAnswerDelayMs = 200;

struct Figures {
    double mean, p50, p99, worst;
};

// Waits for the tree lock kSamples times, 1 ms apart; between samples the
// GUI thread handles its posted events, as it does between walks.
Figures MeasureTreeLock(const std::function<void()>& between) {
    std::vector<double> ms;
    ms.reserve(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        between();
        const auto start = Clock::now();
        { std::lock_guard lock(CRecGroup::TreeLock()); }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    return {sum / double(ms.size()), ms[ms.size() / 2], ms[static_cast<size_t>(0.99 * double(ms.size() - 1))],
            ms.back()};
}

void Print(const char* what, const Figures& f) {
    std::printf("%-58s mean %7.3f ms  p50 %7.3f ms  p99 %7.3f ms  worst %7.3f ms\n", what, f.mean, f.p50, f.p99,
                f.worst);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    bench::LoadSite(folder.path(), 12);
    CSysParam param;
    param.LOGSAVE = 0;
    g_pSysParam = &param;

    bench::Host host;
    CRecGroup tree;
    bench::BuildTree(tree);
    std::vector<CVideoChannel*> channels;
    tree.WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
        auto channel = std::make_unique<CVideoChannel>(host, &camera);
        channels.push_back(channel.get());
        camera.m_pChannel = std::move(channel);
        channels.back()->OpenChannel(true, true);
        return false;
    });
    if (!bench::Await([&] { return std::all_of(channels.begin(), channels.end(), [](auto* c) { return c->LinkState() == 1; }); })) {
        std::fprintf(stderr, "the channels did not link\n");
        return 1;
    }

    Print("bare tree lock, nobody else asking (baseline)", MeasureTreeLock([] {}));

    for (const auto& server : CSimSite::Instance().Servers())
        server->SetAnswerDelay(kAnswerDelayMs);
    CChannelWorker worker([](IVideoChannel& channel) {
        return static_cast<CVideoChannel&>(channel).TemperatureLink().DeferOpen();
    });
    size_t next = 0;
    Print("tree lock while the worker sets up links of slow cameras", MeasureTreeLock([&] {
              QCoreApplication::processEvents();
              worker.PostLinked(channels[next++ % channels.size()]);
          }));
    for (const auto& server : CSimSite::Instance().Servers())
        server->SetAnswerDelay(0);
    worker.Stop(60000);
    for (CVideoChannel* channel : channels)
        channel->OpenChannel(false, true);
    return 0;
}
