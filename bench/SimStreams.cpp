// What the simulated camera SDK costs: 64 streams at CIF size drawing into
// their surfaces, measured as frames per CPU second of the process (frames
// per second per core), beside what a 64-cell demo at 12 frames per second
// needs.

#include "platform/ravelink/Ravelink.h"
#include "platform/surface/ImageVideoSurface.h"
#include "platform/sim/SimSite.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kStreams = 64;
constexpr int kDemoFrameRate = 12;

// Counts the CPU time of all threads in the process, so work done on the simulator's threads is
// included.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Four servers of 16 channels give the 64 streams. Server n is called Sn at 10.0.0.(n+1), and the
// benchmark derives the same names and addresses from the stream number.
void WriteSite(const QString& path, bool thermal) {
    QByteArray site = "[Site]\r\nLinkTime=0\r\nFrameRate=25\r\n";
    for (int server = 0; server < 4; ++server) {
        site += "[Server" + QByteArray::number(server) + "]\r\nName=S" + QByteArray::number(server) +
                "\r\nAddress=10.0.0." + QByteArray::number(server + 1) + "\r\nPassword=pw\r\nChannels=16\r\n" +
                (thermal ? "ThermalChannels=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\nThermalSize=352x288\r\n" : "");
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(site);
}

// Arguments: surface width (352 = CIF, no scaling; 160 = a cell of a
// 64-cell layout), thermal pictures (0/1).
void BM_SixtyFourStreams(benchmark::State& state) {
    // Any width other than 352 selects the small surface.
    const QSize surfaceSize = state.range(0) == 352 ? QSize(352, 288) : QSize(160, 128);
    QTemporaryDir folder;
    WriteSite(folder.filePath(QStringLiteral("site.ini")), state.range(1) != 0);
    CSimSite::Instance().Load(folder.filePath(QStringLiteral("site.ini")));

    // The streams get plain pointers to these surfaces, so they have to live until
    // RAVEL_ClientCleanup below.
    std::vector<std::unique_ptr<CImageVideoSurface>> surfaces;
    const QByteArray user = "admin", password = "pw";
    for (int i = 0; i < kStreams; ++i) {
        surfaces.push_back(std::make_unique<CImageVideoSurface>(surfaceSize));
        const QByteArray name = "S" + QByteArray::number(i / 16);
        const QByteArray address = "10.0.0." + QByteArray::number(i / 16 + 1);
        RAVEL_OPEN_RECORD record;
        record.serverName = name.constData();
        record.user = user.constData();
        record.password = password.constData();
        record.channel = static_cast<uint8_t>(i % 16);
        record.surface = surfaces.back().get();
        RAVEL_ClientStart(address.constData(), &record, 5050);
    }
    // Lets each stream draw its first frame, or time out, so that starting up stays out of the
    // measured window.
    for (const auto& surface : surfaces)
        surface->WaitForFrames(1, 5000);

    const auto frames = [&] {
        int64_t total = 0;
        for (const auto& surface : surfaces)
            total += surface->FrameCount();
        return total;
    };
    int64_t drawn = 0;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const int64_t framesBefore = frames();
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        // This thread sleeps and uses next to no CPU, so the difference is the cost of the
        // streams.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        drawn += frames() - framesBefore;
        cpu += ProcessCpuSeconds() - cpuBefore;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        // Reports CPU time instead of the three seconds waited, hence UseManualTime. The sum
        // equals this pass's share because Iterations(1) allows a single pass.
        state.SetIterationTime(cpu);
    }
    // Stops the streams while their surfaces and the site still exist.
    RAVEL_ClientCleanup();
    CSimSite::Instance().Unload();

    // For example, 4800 frames for 4 CPU seconds are 1200 per CPU second; the demo's 64 x 12 = 768
    // frames a second then need 768 / 1200 = 0.64 of a core.
    const double perCore = drawn / cpu;
    state.counters["frames_per_s"] = drawn / wall;
    state.counters["frames_per_cpu_s"] = perCore;
    state.counters["demo_cores"] = kStreams * kDemoFrameRate / perCore;
    std::printf("%d streams, CIF %s into %dx%d surfaces: %.0f frames per CPU second "
                "(baseline: a 64-cell demo at %d fps needs %d frames/s, here %.2f of a core)\n",
                kStreams, state.range(1) ? "thermal" : "visible", surfaceSize.width(), surfaceSize.height(),
                perCore, kDemoFrameRate, kStreams * kDemoFrameRate, kStreams * kDemoFrameRate / perCore);
}
BENCHMARK(BM_SixtyFourStreams)
    ->Args({352, 0})
    ->Args({160, 0})
    ->Args({160, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Has to be set before QGuiApplication, which picks its platform when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
