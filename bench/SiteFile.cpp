// Reading a simulated site of 350 servers (a site file of about 12 KB, every
// server asking for its two dozen keys), beside a raw read of the same file
// and the lookups of one key through a file read at every call and through
// a snapshot read once.
#include "common/IniFile.h"
#include "common/IniSnapshot.h"
#include "platform/sim/SiteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kServers = 350;

struct SiteFixture {
    SiteFixture() {
        QByteArray bytes = "[Site]\r\nConnectTime=3000\r\nLinkTime=400\r\n";
        for (int n = 1; n <= kServers; ++n)
            bytes += QStringLiteral("[Server%1]\r\nAddress=10.0.%2.%3\r\n").arg(n).arg(n / 200).arg(n % 200).toLatin1();
        path = dir.filePath(QStringLiteral("site.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }

    QTemporaryDir dir;
    QString path;
};

const SiteFixture& Site() {
    static const SiteFixture fixture;
    return fixture;
}

// Baseline: the bytes of the file.
void BM_RawRead(benchmark::State& state) {
    for (auto _ : state) {
        QFile file(Site().path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    state.counters["bytes"] = static_cast<double>(QFile(Site().path).size());
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

void BM_ReadSite(benchmark::State& state) {
    for (auto _ : state) {
        const SimSiteSettings site = CSiteFile::Read(Site().path);
        if (site.servers.size() != kServers)
            std::abort();
    }
}
BENCHMARK(BM_ReadSite)->Unit(benchmark::kMillisecond);

// One key of the last server, the file read and parsed for the lookup.
void BM_LookupPerCall(benchmark::State& state) {
    const CIniFile ini(Site().path);
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.GetString(QStringLiteral("Server350"), QStringLiteral("Address")));
}
BENCHMARK(BM_LookupPerCall)->Unit(benchmark::kMicrosecond);

// The same key from a snapshot read once.
void BM_LookupInSnapshot(benchmark::State& state) {
    const CIniSnapshot ini(Site().path);
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.GetString(QStringLiteral("Server350"), QStringLiteral("Address")));
}
BENCHMARK(BM_LookupInSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
