// Loading and saving a device tree of 1,000 servers with 16 cameras each
// (servertree282.cfg in the full form), beside a raw read and an atomic raw
// write of the same file; and the check whether a camera is still in the
// process tree, on that tree.
#include "RatioReporter.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"
#include "common/StaticInit.h"
#include "model/ModelSerialClasses.h"
#include "model/RecGroup.h"
#include "model/TreeDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kGroups = 10;
constexpr int kServersPerGroup = 100;
constexpr int kCamerasPerServer = 16;
constexpr int kCameras = kGroups * kServersPerGroup * kCamerasPerServer;

std::unique_ptr<CTermCamera> MakeCamera(int serverId, int channel)
{
    auto camera = std::make_unique<CTermCamera>();
    camera->m_strName = QStringLiteral("东门通道%1").arg(channel + 1);
    camera->m_nChannel = channel;
    camera->m_strDescription = QStringLiteral("停车场入口");
    camera->m_linkRecord[16].push_back({serverId, (channel + 1) % kCamerasPerServer, nullptr});
    camera->m_routes[0].points = {{1, 5, QStringLiteral("门口")}, {2, 5, QStringLiteral("车道")}};
    camera->m_vecSmsUsers = {1, 2};
    return camera;
}

// The tree file in a program folder of its own, written once for all runs.
class BenchTree {
public:
    BenchTree()
    {
        StaticInit::RegisterSerialClasses(kModelSerialClasses);
        CProgramFolder::SetPath(m_dir.path());
        const CTreeDefaults::Pin pinDefaults;
        CRecGroup tree;
        for (int g = 0; g < kGroups; ++g) {
            CTermData* group = tree.AddGroup(nullptr, QStringLiteral("区域%1").arg(g + 1));
            for (int s = 0; s < kServersPerGroup; ++s) {
                auto server = std::make_unique<CTermServer>();
                server->m_nId = tree.m_nNextServerId++;
                server->m_strName = QStringLiteral("服务器%1").arg(server->m_nId);
                server->m_nChannels = kCamerasPerServer;
                server->m_wPort = 5000;
                server->m_strAddress = QStringLiteral("10.%1.%2.1").arg(g).arg(s);
                server->m_strUser = QStringLiteral("admin");
                for (int c = 0; c < kCamerasPerServer; ++c)
                    server->m_listCameras.push_back(MakeCamera(server->m_nId, c));
                group->m_listServers.push_back(std::move(server));
            }
        }
        tree.Save();
        QFile file(Path());
        file.open(QIODevice::ReadOnly);
        m_bytes = file.readAll();
    }
    QString Path() const { return CProgramFolder::File(QStringLiteral("servertree282.cfg")); }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QTemporaryDir m_dir;
    QByteArray m_bytes;
};

const BenchTree& TheTree()
{
    static const BenchTree tree;
    return tree;
}

int CountCameras(const CRecGroup& tree)
{
    int cameras = 0;
    tree.WalkCameras(CTermData::WalkOrder::ServersFirst, [&](CTermCamera&) {
        ++cameras;
        return false;
    });
    return cameras;
}

void BM_RawRead(benchmark::State& state)
{
    const BenchTree& bench = TheTree();
    for (auto _ : state) {
        QFile file(bench.Path());
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    state.SetBytesProcessed(state.iterations() * bench.Bytes().size());
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

void BM_TreeLoad(benchmark::State& state)
{
    const BenchTree& bench = TheTree();
    for (auto _ : state) {
        CRecGroup tree;
        if (!tree.LoadTree() || CountCameras(tree) != kCameras)
            state.SkipWithError("tree did not load");
        // Freeing the tree is the shutdown's cost, not the load's.
        state.PauseTiming();
        tree.m_listGroups.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bench.Bytes().size());
    state.counters["cameras/s"] = benchmark::Counter(double(state.iterations()) * kCameras, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TreeLoad)->Unit(benchmark::kMillisecond);

void BM_RawAtomicWrite(benchmark::State& state)
{
    const BenchTree& bench = TheTree();
    for (auto _ : state) {
        if (!SafeFile::SaveBytes(bench.Path(), bench.Bytes()))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * bench.Bytes().size());
}
BENCHMARK(BM_RawAtomicWrite)->Unit(benchmark::kMillisecond);

void BM_TreeSave(benchmark::State& state)
{
    const BenchTree& bench = TheTree();
    CRecGroup tree;
    tree.LoadTree();
    for (auto _ : state) {
        if (!tree.Save())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * bench.Bytes().size());
}
BENCHMARK(BM_TreeSave)->Unit(benchmark::kMillisecond);

// Whether a camera is still in the process tree, as SDK callbacks and the
// per-second walk ask for every event: the last camera of the tree, and one
// that is not in it.
void BM_IsCameraInTree(benchmark::State& state)
{
    TheTree();
    CRecGroup tree;
    tree.LoadTree();
    CRecGroup::SetProcessTree(&tree);
    const CTermCamera* last = tree.m_listGroups.back()->m_listServers.back()->m_listCameras.back().get();
    const CTermCamera stranger;
    for (auto _ : state) {
        if (!CRecGroup::IsCameraInTree(last) || CRecGroup::IsCameraInTree(&stranger))
            state.SkipWithError("wrong answer");
    }
    CRecGroup::SetProcessTree(nullptr);
    state.counters["cameras"] = kCameras;
}
BENCHMARK(BM_IsCameraInTree)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("tree load / raw read", "BM_TreeLoad", "BM_RawRead", benchmark::kMillisecond, 2);
    // The saver measured 1.8-2.1x before; it must not grow.
    reporter.PrintRatio("tree save / raw atomic write", "BM_TreeSave", "BM_RawAtomicWrite", benchmark::kMillisecond,
                        2.1);
    return 0;
}
