/*
 * Gives the storage tests temporary folders that stand for drives, a disk manager working on them,
 * and helpers that write recordings, frame indexes and record index entries. A fixture installs
 * its clock as the default when it is made and puts the old one back at its end. The disk manager
 * calls back into the fixture for server texts and log lines, so the fixture must outlive it. The
 * static helpers need only paths and work without a fixture object.
 */
#pragma once

#include "support/TempProgramFolder.h"

#include "common/Clock.h"
#include "common/FrameIndex.h"
#include "common/ManualClock.h"
#include "common/RecordIndex.h"
#include "platform/ravelink/RavelinkFrame.h"
#include "storage/DiskAdmin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <cstring>
#include <map>
#include <optional>
#include <vector>

// A fake free-space probe: the space of each drive, or a failure.
class FakeProbe : public IFreeSpaceProbe {
public:
    std::optional<Space> Probe(const QString& drive) override {
        std::lock_guard lock(mutex);
        const auto found = spaces.find(drive);
        // A drive that was never set and one set to nullopt both count as a failed probe.
        if (found == spaces.end() || !found->second)
            return std::nullopt;
        return found->second;
    }
    void Set(const QString& drive, std::optional<Space> space) {
        std::lock_guard lock(mutex);
        spaces[drive] = space;
    }
    // The free space is given in megabytes but the total in bytes: a freeMb of 500 becomes 500 <<
    // 20, or 524288000 bytes.
    static Space Mb(uint64_t freeMb, uint64_t totalBytes) { return {freeMb << 20, totalBytes}; }

    std::mutex mutex;
    std::map<QString, std::optional<Space>> spaces;
};

struct FixtureFrame {
    uint32_t time = 0;
    bool key = false;
    int payload = 32;
    CRavelinkFrame::Kind kind = CRavelinkFrame::Kind::B2;
};

// A program folder whose drives D and E map to folders of its own, a disk
// manager on them, and a clock that stands still.
class StorageFixture {
public:
    StorageFixture() {
        program.Write(QStringLiteral("drives.ini"), "[DRIVES]\r\nD=d\r\nE=e\r\n");
        QDir().mkpath(program.File(QStringLiteral("d")));
        QDir().mkpath(program.File(QStringLiteral("e")));
        // SetDefaultClock hands back the clock it replaces. The destructor restores that one
        // before the clock member is gone, so fixtures that overlap must end in reverse order.
        previousClock = SetDefaultClock(&clock);
    }
    ~StorageFixture() { SetDefaultClock(previousClock); }

    // The disk manager with the given table (no monitor).
    std::unique_ptr<CDiskAdmin> MakeAdmin(std::vector<RECORD_DISK> disks) {
        auto admin = std::make_unique<CDiskAdmin>(
            std::make_unique<FakeProbe>(),
            [this](const QString& name) -> std::optional<QString> {
                // Looked up at each call, so a test can still change servers after MakeAdmin.
                const auto found = servers.find(name);
                return found == servers.end() ? std::nullopt : std::optional<QString>(found->second);
            },
            [this](int type, const QString& name, const QString& text) {
                std::lock_guard lock(logMutex);
                // Name and text go in with a single arg call, so a %3 inside a name is not taken
                // for a place to fill.
                log.push_back(QStringLiteral("%1|%2|%3").arg(type).arg(name, text));
            });
        DISK_TABLE table{};
        // The list must not be longer than table.disks has room for.
        for (const RECORD_DISK& disk : disks)
            table.disks[table.count++] = disk;
        admin->SetTable(table);
        return admin;
    }

    QString D() const { return program.File(QStringLiteral("d")); }

    // A recording of frames (file header first) and its frame index; the
    // frame offsets.
    static std::vector<int64_t> WriteRecording(const QString& path, const std::vector<FixtureFrame>& frames,
                                               QByteArray* bytes = nullptr) {
        QByteArray data = CRavelinkFrame::FileHeader(CRavelinkFrame::Kind::B2, 64, 48, 25, 0);
        QByteArray index(sizeof(FRAME_INDEX_HEADER), 0);
        std::memcpy(index.data(), CRecordIndex::Magic(), 16);
        std::vector<int64_t> offsets;
        int sequence = 0;
        for (const FixtureFrame& frame : frames) {
            // Taken before the frame is added, so the offset points at the frame's header; the
            // first one equals the length of the file header. The index entry below stores the
            // same value.
            offsets.push_back(data.size());
            const FRAME_INDEX_ENTRY entry{++sequence, frame.key ? 1 : 0, int32_t(frame.time), int32_t(data.size())};
            index.append(reinterpret_cast<const char*>(&entry), sizeof(entry));
            data += CRavelinkFrame::FrameHeader(frame.kind, frame.time, frame.time * 10, frame.key, frame.payload);
            // The fill letter follows the sequence number, which starts at 1: the first frame
            // holds b, the 25th z and the 26th a.
            data += QByteArray(frame.payload, char('a' + sequence % 26));
        }
        // The time of the last frame goes into the index header at byte 44. Without frames there
        // is no last one to read, and the field stays zero.
        if (!frames.empty())
            qToLittleEndian<int32_t>(int32_t(frames.back().time), index.data() + 44);
        WriteFile(path, data);
        WriteFile(QString(path).replace(QRegularExpression(QStringLiteral("\\.[^.]*$")), QStringLiteral(".idx")),
                  index);
        if (bytes)
            *bytes = data;
        return offsets;
    }

    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    // A file that cannot be opened reads as empty, so a caller cannot tell it from an empty file.
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Registers a file in an index (the file itself is the caller's).
    static int64_t AddEntry(const QString& indexPath, const QString& name, int channel, int reasons, int64_t start,
                            int64_t end, int flags = 0) {
        QDir().mkpath(QFileInfo(indexPath).path());
        // A picture gets no frame index name; other files get their own name with the last
        // extension replaced, so g1.asf is paired with g1.idx. The server is always gate, whatever
        // folder the index lies in.
        RECORD_INDEX_ENTRY entry = CRecordIndex::NewEntry(
            name, name.endsWith(QStringLiteral(".jpg")) ? QString() : QString(name).replace(QRegularExpression(QStringLiteral("\\.[^.]*$")), QStringLiteral(".idx")),
            QStringLiteral("gate"), channel, reasons, start, end);
        entry.flags = flags;
        return CRecordIndex::Append(indexPath, entry);
    }

    TempProgramFolder program;
    CManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250))};
    IClock* previousClock = nullptr;
    std::map<QString, QString> servers{{QStringLiteral("gate"), QStringLiteral("Xfront")}};
    std::mutex logMutex;
    QStringList log;
};
