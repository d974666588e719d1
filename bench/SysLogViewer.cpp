// The log viewer on a day of 200,000 alarm records: opening the alarm node
// (the index over the day's file, sorted newest first), sorting by
// another column, showing a page, exporting the whole selection and
// deleting the node's records, beside a raw sequential read of the day.
#include "RatioReporter.h"
#include "SysLogDay.h"
#include "common/ProgramFolder.h"
#include "common/SysLogWriter.h"
#include "config/SysLogView.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr char kDayName[] = "2020_03_25_0000.log";

struct Fixture {
    Fixture() {
        CProgramFolder::SetPath(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("logs")));
        writer.SetLogFolder(dir.filePath(QStringLiteral("logs")));
        QDir().mkpath(writer.LocalFolder());
        WriteDay();
    }

    QString DayFile() const { return writer.LocalFolder() + QLatin1Char('/') + QLatin1String(kDayName); }
    void WriteDay() const { SysLogDay::Write(DayFile(), day); }
    // The viewer with the day's alarm node open.
    void Open(CSysLogView& view) const {
        view.Refresh();
        view.Select(AlarmNode(view));
    }
    static int AlarmNode(const CSysLogView& view) {
        for (size_t i = 0; i < view.Nodes().size(); ++i)
            if (view.Nodes()[i].filter == CSysLogView::kAlarmFilter)
                return int(i);
        std::abort();
    }

    QTemporaryDir dir;
    SysLogDay::Context context;
    CSysLogWriter writer{context};
    QByteArray day = SysLogDay::Make(SYSLOG_ALARM);
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Baseline: one pass over the day file, a record at a time.
void BM_RawRead(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(SysLogDay::ReadRaw(f.DayFile()));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
    Fixture& f = Shared();
    CSysLogView view(f.writer, f.dir.path());
    for (auto _ : state)
        f.Open(view);
    state.counters["records"] = view.RecordCount();
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_SortByName(benchmark::State& state) {
    Fixture& f = Shared();
    CSysLogView view(f.writer, f.dir.path());
    f.Open(view);
    for (auto _ : state)
        view.SortByColumn(1);
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

void BM_Page(benchmark::State& state) {
    Fixture& f = Shared();
    CSysLogView view(f.writer, f.dir.path());
    f.Open(view);
    std::mt19937 random(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(view.Page(int(random() % unsigned(view.PageCount()))));
}
BENCHMARK(BM_Page)->Unit(benchmark::kMicrosecond);

void BM_Export(benchmark::State& state) {
    Fixture& f = Shared();
    CSysLogView view(f.writer, f.dir.path());
    f.Open(view);
    const QString out = f.dir.filePath(QStringLiteral("export.txt"));
    for (auto _ : state)
        view.Export(out);
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

// The day is written again before each delete (not timed).
void BM_Delete(benchmark::State& state) {
    Fixture& f = Shared();
    CSysLogView view(f.writer, f.dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        f.WriteDay();
        view.Refresh();
        view.Select(Fixture::AlarmNode(view));
        state.ResumeTiming();
        view.DeleteSelected();
    }
    f.WriteDay();
}
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("open / raw read", "BM_Open", "BM_RawRead", benchmark::kMillisecond, 3);
    reporter.PrintRatio("sort / raw read", "BM_SortByName", "BM_RawRead", benchmark::kMillisecond, 3);
    reporter.PrintRatio("export / raw read", "BM_Export", "BM_RawRead", benchmark::kMillisecond, 10);
    reporter.PrintRatio("delete / raw read", "BM_Delete", "BM_RawRead", benchmark::kMillisecond, 10);
    return 0;
}
