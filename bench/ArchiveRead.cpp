// Reading a large archive of object records, beside a plain sequential read
// of the same file: the archive reader must not be what limits a load.
#include "common/Archive.h"
#include "common/StaticInit.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A record shaped like a device-tree server: ints, a WORD, a BYTE, a Chinese
// name and an ASCII address.
class CBenchRecord : public CObject {
    DECLARE_SERIAL(CBenchRecord)
public:
    // Both branches go through the fields in one order. The code passes no field names to the
    // archive, so a field added or moved in one branch alone shifts every later value on load.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_id << m_name << m_channels << m_port << m_address << m_flags;
            for (int32_t value : m_values)
                ar << value;
        } else {
            ar >> m_id >> m_name >> m_channels >> m_port >> m_address >> m_flags;
            for (int32_t& value : m_values)
                ar >> value;
        }
    }
    int32_t m_id = 0;
    QString m_name;
    int32_t m_channels = 0;
    uint16_t m_port = 0;
    QString m_address;
    uint8_t m_flags = 0;
    int32_t m_values[6] = {};
};
IMPLEMENT_SERIAL(CBenchRecord, 0)

constexpr const CRuntimeClass* kBenchClasses[] = {RUNTIME_CLASS(CBenchRecord)};
constexpr int kRecords = 600000;
constexpr qint64 kChunk = 64 * 1024;

// The archive file, written once for all runs.
class BenchFile {
public:
    // m_dir is a member and exists before this body runs, so Path() already works here. The
    // records are all held in memory until WriteObjectList has written them as one list.
    BenchFile() {
        StaticInit::RegisterSerialClasses(kBenchClasses);
        QFile file(Path());
        file.open(QIODevice::WriteOnly);
        CArchive ar(&file, CArchive::store);
        std::vector<std::unique_ptr<CBenchRecord>> records;
        for (int i = 0; i < kRecords; ++i) {
            auto record = std::make_unique<CBenchRecord>();
            record->m_id = i;
            record->m_name = QString::fromUtf8("东门停车场摄像机%1").arg(i);
            record->m_channels = 16;
            record->m_port = 8000;
            record->m_address = QStringLiteral("192.168.%1.%2").arg(i / 250 % 250).arg(i % 250);
            record->m_flags = uint8_t(i);
            records.push_back(std::move(record));
        }
        ar.WriteObjectList(records);
        ar.Flush();
    }
    QString Path() const { return m_dir.filePath("bench.cfg"); }
    qint64 Size() const { return QFile(Path()).size(); }

private:
    QTemporaryDir m_dir;
};

// Built by the first benchmark that calls it. Both call it ahead of their timed loop, so writing
// the file is in neither result, and the folder lives until the program ends.
const BenchFile& TheFile() {
    static const BenchFile file;
    return file;
}

void BM_RawSequentialRead(benchmark::State& state) {
    const BenchFile& bench = TheFile();
    std::vector<char> chunk(kChunk);
    for (auto _ : state) {
        // Opening the file is inside the timed loop here and in BM_ArchiveRead, so both rates
        // carry that cost.
        QFile file(bench.Path());
        file.open(QIODevice::ReadOnly);
        qint64 total = 0;
        while (const qint64 got = file.read(chunk.data(), kChunk))
            total += got > 0 ? got : 0;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * bench.Size());
}
BENCHMARK(BM_RawSequentialRead)->Unit(benchmark::kMillisecond);

void BM_ArchiveRead(benchmark::State& state) {
    const BenchFile& bench = TheFile();
    for (auto _ : state) {
        QFile file(bench.Path());
        file.open(QIODevice::ReadOnly);
        CArchive ar(&file, CArchive::load);
        auto records = ar.ReadObjectList<CBenchRecord>();
        // A short list would still be credited with the full file size below, so the run is
        // reported as an error instead.
        if (records.size() != size_t(kRecords))
            state.SkipWithError("archive read back short");
        benchmark::DoNotOptimize(records.data());
        // Freeing what was read is the model's cost, not the reader's.
        state.PauseTiming();
        // Empties the vector while the clock stands still; its destructor runs after ResumeTiming
        // and then finds no records to free.
        records.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bench.Size());
    state.counters["records/s"] = benchmark::Counter(double(state.iterations()) * kRecords, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
