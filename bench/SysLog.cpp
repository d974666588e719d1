// System log: the cost of a record written, beside a raw append of the same
// 410 bytes to a file kept open, and building the viewer's index of a
// 200,000-record day and fetching a page of it, beside a raw sequential read
// of the same file. The two ratios are printed at the end, and the former
// ways beside them: an append that opens the file per record, an index
// built from a copy of the day.
#include "RatioReporter.h"
#include "SysLogDay.h"
#include "common/LogListIndex.h"
#include "common/ProgramFolder.h"
#include "common/SysLogContext.h"
#include "common/SysLogFile.h"
#include "common/SysLogWriter.h"
#include "common/SystemClock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kPageSize = 30;

struct Fixture {
    Fixture() {
        CProgramFolder::SetPath(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("logs")));
        writer.SetLogFolder(dir.filePath(QStringLiteral("logs")));
        dayFile = dir.filePath(QStringLiteral("2020_03_25_0000.log"));
        SysLogDay::Write(dayFile, SysLogDay::Make(std::nullopt));
    }

    QTemporaryDir dir;
    SysLogDay::Context context;
    CSysLogWriter writer{context};
    QString dayFile;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// The viewer's index: over the day file itself, sorted by time.
void BuildIndex(CLogListIndex& index, const CSysLogFile& file) {
    index.OpenOver(file.Path(), [](uint8_t) { return true; });
    index.SortRecords(0, true);
}

void BuildIndexByCopy(CLogListIndex& index, const CSysLogFile& file) {
    index.CreateIndexFile();
    index.SetCount(file.ExtractRecords(index.Path(), 0));
    index.OpenForRead();
    index.SortRecords(0, true);
}

void BM_WriteLog(benchmark::State& state) {
    Fixture& f = Shared();
    int n = 0;
    for (auto _ : state)
        f.writer.WriteLog(1, QStringLiteral("大门摄像机"), 3, QStringLiteral("视频移动报警 %1").arg(n++));
    state.SetItemsProcessed(state.iterations());
    f.writer.DeleteAllLogs();
}
BENCHMARK(BM_WriteLog)->Threads(1)->Threads(8)->UseRealTime();

enum class Append { KeptOpen, Reopened, Checked };

// 410 bytes appended to a file of the log folder: kept open, opened and
// closed for each record, or kept open and checked for each record as the
// writer must (a status read to see the file vanish or fill, a clock read).
void MeasureAppend(benchmark::State& state, Append how) {
    const bool reopen = how == Append::Reopened;
    Fixture& f = Shared();
    QDir().mkpath(f.writer.LocalFolder());
    const QByteArray path = QFile::encodeName(f.writer.LocalFolder() + QStringLiteral("/raw.log"));
    SYSLOG_RECORD record;
    std::memset(&record, 0, sizeof record);
    const auto open = [&] { return ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666); };
    int fd = reopen ? -1 : open();
    for (auto _ : state) {
        if (reopen)
            fd = open();
        if (how == Append::Checked) {
            struct stat info {};
            benchmark::DoNotOptimize(::fstat(fd, &info));
            benchmark::DoNotOptimize(QDateTime::currentDateTime());
        }
        benchmark::DoNotOptimize(::write(fd, &record, sizeof record));
        if (reopen)
            ::close(fd);
    }
    if (!reopen)
        ::close(fd);
    state.SetItemsProcessed(state.iterations());
    QFile::remove(QFile::decodeName(path));
}

// Baseline: the file kept open, as the writer keeps the day's file.
void BM_RawAppend(benchmark::State& state) { MeasureAppend(state, Append::KeptOpen); }
BENCHMARK(BM_RawAppend)->UseRealTime();

// The former baseline: the file opened and closed for each record.
void BM_RawAppendReopened(benchmark::State& state) { MeasureAppend(state, Append::Reopened); }
BENCHMARK(BM_RawAppendReopened)->UseRealTime();

// The least a record can cost under the writer's rules.
void BM_RawAppendChecked(benchmark::State& state) { MeasureAppend(state, Append::Checked); }
BENCHMARK(BM_RawAppendChecked)->UseRealTime();

// Baseline: one pass over the day file, a record at a time.
void BM_RawSequentialRead(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(SysLogDay::ReadRaw(f.dayFile));
}
BENCHMARK(BM_RawSequentialRead)->Unit(benchmark::kMillisecond);

void MeasureIndex(benchmark::State& state, void (*build)(CLogListIndex&, const CSysLogFile&)) {
    Fixture& f = Shared();
    CSysLogFile file;
    file.Open(f.dayFile);
    CLogListIndex index(f.dir.path());
    index.SetPageSize(kPageSize);
    for (auto _ : state)
        build(index, file);
    state.counters["records"] = index.Count();
}

// Index the day and sort it by time, as the viewer does.
void BM_BuildIndex(benchmark::State& state) { MeasureIndex(state, BuildIndex); }
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

// The former index: the day extracted into an index file, read back and sorted.
void BM_BuildIndexByCopy(benchmark::State& state) { MeasureIndex(state, BuildIndexByCopy); }
BENCHMARK(BM_BuildIndexByCopy)->Unit(benchmark::kMillisecond);

// Any page of the built index: seek and read a page of records.
void BM_FetchPage(benchmark::State& state) {
    Fixture& f = Shared();
    CSysLogFile file;
    file.Open(f.dayFile);
    CLogListIndex index(f.dir.path());
    index.SetPageSize(kPageSize);
    BuildIndex(index, file);
    std::mt19937 random(2);
    for (auto _ : state) {
        index.SeekPage(static_cast<unsigned>(random() % index.PageCount()));
        SYSLOG_RECORD record;
        for (int i = 0; i < kPageSize && index.ReadNext(record); ++i)
            benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_FetchPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    CSystemClock::PinTimeZone(); // as the program does at start-up
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("record written / raw append", "BM_WriteLog/real_time/threads:1", "BM_RawAppend/real_time",
                        benchmark::kMicrosecond, 2);
    reporter.PrintRatio("raw append checked / raw append (the rules' least)", "BM_RawAppendChecked/real_time",
                        "BM_RawAppend/real_time", benchmark::kMicrosecond, 2);
    reporter.PrintRatio("record written / raw append reopened (former baseline)", "BM_WriteLog/real_time/threads:1",
                        "BM_RawAppendReopened/real_time", benchmark::kMicrosecond, 2);
    reporter.PrintRatio("index built / raw read", "BM_BuildIndex", "BM_RawSequentialRead", benchmark::kMillisecond, 2.5);
    reporter.PrintRatio("index built by copy (former) / raw read", "BM_BuildIndexByCopy", "BM_RawSequentialRead",
                        benchmark::kMillisecond, 2.5);
    return 0;
}
