// The result index of a record search with 1,000,000 records: appending
// them as a search does, sorting by name and by start time, and reading a
// random page, beside a raw sequential read of the same bytes.
#include "RatioReporter.h"
#include "storage/FileListIndex.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>

namespace {

constexpr int kRecords = 1000000;
constexpr int kPageSize = 20;

// The same seed gives the same records. Names come from 200 servers, so a million records hold
// about 5000 of each and a sort by name meets long runs of equal keys; starts spread over
// 30,000,000 seconds, with few repeats.
FILE_SEARCH_RECORD Record(std::mt19937& random) {
    FILE_SEARCH_RECORD record{};
    std::snprintf(record.server, sizeof(record.server), "server-%03u", unsigned(random() % 200));
    record.channel = int(random() % 16);
    record.start = 1700000000 + int64_t(random() % 30000000);
    record.end = record.start + 300;
    record.size = int64_t(random() % 100000000);
    std::snprintf(record.path, sizeof(record.path), "/srv/record/20240305/P01_gate/gate_%02d_%u.mp4",
                  record.channel, unsigned(random()));
    return record;
}

struct Fixture {
    Fixture() {
        std::mt19937 random(1);
        index.Create(false, 1);
        for (int i = 0; i < kRecords; ++i)
            index.AddRecord(Record(random));
        index.FinishWrite();
        index.SetPageSize(kPageSize);
    }
    // Declared before the index, which needs its path when constructed and is destroyed first.
    QTemporaryDir dir;
    CFileListIndex index{dir.path()};
};

// Built on the first call, which the benchmarks make before their timed loops, so filling the
// index isn't measured. They all share it, and a sort leaves its order behind for the next.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Baseline: one pass over the index file in blocks.
void BM_RawRead(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<char> block(4096 * sizeof(FILE_SEARCH_RECORD));
    for (auto _ : state) {
        QFile file(f.index.Path());
        file.open(QIODevice::ReadOnly);
        int64_t total = 0;
        // 0 ends the loop at the end of the file; -1 for an error counts as true here and leaves
        // through the break.
        while (const qint64 got = file.read(block.data(), qint64(block.size())))
            if (got > 0)
                total += got;
            else
                break;
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

void BM_Append(benchmark::State& state) {
    QTemporaryDir dir;
    CFileListIndex index(dir.path());
    std::mt19937 random(3);
    // Made ahead, so that generating random records isn't part of the append time.
    std::vector<FILE_SEARCH_RECORD> records;
    for (int i = 0; i < kRecords; ++i)
        records.push_back(Record(random));
    for (auto _ : state) {
        index.Create(false, 1);
        for (const auto& record : records)
            index.AddRecord(record);
        index.FinishWrite();
    }
}
// The fixed count adds "/iterations:3" to the benchmark's name, which main has to spell out.
BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortByName(benchmark::State& state) {
    Fixture& f = Shared();
    bool ascending = true;
    for (auto _ : state) {
        // The direction flips on each pass, so a sort isn't handed the order it is about to
        // produce.
        f.index.SortByColumn(1, ascending);
        ascending = !ascending;
    }
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

void BM_SortByStart(benchmark::State& state) {
    Fixture& f = Shared();
    bool ascending = true;
    for (auto _ : state) {
        f.index.SortByColumn(4, ascending);
        ascending = !ascending;
    }
}
BENCHMARK(BM_SortByStart)->Unit(benchmark::kMillisecond);

void BM_Page(benchmark::State& state) {
    Fixture& f = Shared();
    std::mt19937 random(2);
    FILE_SEARCH_RECORD record;
    for (auto _ : state) {
        // A million records at 20 a page make 50,000 pages, so this picks 0 to 49,999.
        f.index.SetPage(int(random() % unsigned(f.index.GetPageCount())));
        for (int row = 0; row < kPageSize; ++row)
            benchmark::DoNotOptimize(f.index.ReadNext(record));
    }
}
BENCHMARK(BM_Page)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("append / raw read", "BM_Append/iterations:3", "BM_RawRead", benchmark::kMillisecond,
                        10);
    reporter.PrintRatio("sort by name / raw read", "BM_SortByName", "BM_RawRead", benchmark::kMillisecond, 3);
    reporter.PrintRatio("sort by start / raw read", "BM_SortByStart", "BM_RawRead", benchmark::kMillisecond,
                        3);
    // The unit only affects the printed costs. With a raw read of 40 ms, the goal of 0.01 allows
    // 400 us a page.
    reporter.PrintRatio("page / raw read", "BM_Page", "BM_RawRead", benchmark::kMicrosecond, 0.01);
    return 0;
}
