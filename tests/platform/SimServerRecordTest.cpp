/*
 * Checks server-side recording from the frame headers up to a running site, mostly by reading back
 * the bytes left on disk. The first tests give frame headers, CSimRecordStore and the reasons of
 * CSimServerRecorder fixed inputs and times. The later ones load the fixture's site, drive the
 * Hall server through the RAVEL_ client calls and then inspect its store folder. ReadIndex and
 * ReadFrames decode the index files and the recordings for all of them. Files may be read while
 * the server still writes them, so the helpers separate a file that ends on a whole frame or entry
 * from one that does not.
 */
#include "SimSiteFixture.h"

#include "common/RecordIndex.h"
#include "common/TextCodec.h"
#include "platform/ravelink/RavelinkFrame.h"
#include "platform/sim/SimRecordStore.h"
#include "platform/sim/SimRecording.h"
#include "platform/sim/SimServerRecorder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include <array>
#include <atomic>

namespace {

// Reads without a bounds check, so callers establish the size first. The offset need not be
// aligned, because qFromLittleEndian accepts any address.
int32_t Int32At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<int32_t>(bytes.constData() + offset);
}

// A file that cannot be opened gives the same empty array as an empty file, so callers notice it
// through their size or content checks.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The decoded form of one index entry: three text fields of 256 bytes, then five 32-bit integers,
// 3 * 256 + 5 * 4 = 788 bytes.
struct IndexEntry {
    QString name;
    QString frameIndexName;
    QString server;
    int channel = 0;
    int reasons = 0;
    int start = 0;
    int end = 0;
    int flags = 0;
};

// The entries of an index file; fails the test when its header is wrong.
std::vector<IndexEntry> ReadIndex(const QString& path) {
    const QByteArray bytes = ReadAll(path);
    std::vector<IndexEntry> entries;
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns void.
    // The test goes on after a failure, so the size is tested again below before anything is read
    // from the header.
    EXPECT_GE(bytes.size(), CRecordIndex::kHeaderSize) << qPrintable(path);
    if (bytes.size() < CRecordIndex::kHeaderSize)
        return entries;
    // The length is given because the text has 13 characters and three NULs, and the comparison
    // has to cover the NULs too.
    EXPECT_EQ(bytes.left(16), QByteArray("PLENVAROSTEAD\0\0\0", 16));
    EXPECT_EQ(Int32At(bytes, 16), 1);
    // The rest of the header is zero: 20 + 1004 = 1024, the offset where the first entry starts.
    EXPECT_EQ(bytes.mid(20, 1004), QByteArray(1004, 0));
    // WaitForEntries reads the index while the server runs, so this also demands that an entry
    // never shows up half written.
    EXPECT_EQ((bytes.size() - CRecordIndex::kHeaderSize) % CRecordIndex::kEntrySize, 0);
    // Only entries that fit completely are decoded; a cut-off tail has already failed the check
    // above and must not be read past the end.
    for (qsizetype at = CRecordIndex::kHeaderSize; at + CRecordIndex::kEntrySize <= bytes.size();
         at += CRecordIndex::kEntrySize) {
        IndexEntry entry;
        entry.name = TextCodec::DecodeField(bytes.constData() + at, 256);
        entry.frameIndexName = TextCodec::DecodeField(bytes.constData() + at + 256, 256);
        entry.server = TextCodec::DecodeField(bytes.constData() + at + 512, 256);
        entry.channel = Int32At(bytes, at + 768);
        entry.reasons = Int32At(bytes, at + 772);
        entry.start = Int32At(bytes, at + 776);
        entry.end = Int32At(bytes, at + 780);
        entry.flags = Int32At(bytes, at + 784);
        entries.push_back(entry);
    }
    return entries;
}

// The offset is that of the frame's header, counted from the start of the file; the payload
// follows the header.
struct Frame {
    qsizetype offset = 0;
    CRavelinkFrame::Header header;
};

// The frames of a recording, walked by their headers to the end of the file.
std::vector<Frame> ReadFrames(const QByteArray& bytes, bool& complete) {
    std::vector<Frame> frames;
    qsizetype at = CRavelinkFrame::kFileHeaderSize;
    Frame frame;
    // Stops at the first header that does not parse or whose payload is not all there. A header
    // with an empty payload does not parse either, so each accepted frame moves the position
    // forward and the loop ends.
    while (CRavelinkFrame::ReadHeader(bytes.constData() + at, bytes.size() - at, frame.header) &&
           at + frame.header.FrameSize() <= bytes.size()) {
        frame.offset = at;
        frames.push_back(frame);
        at += frame.header.FrameSize();
    }
    // True only when the last frame ends exactly at the end of the file. With two frames of 16 +
    // 1234 bytes and ten stray bytes behind them, the walk stops ten bytes short and the recording
    // counts as incomplete.
    complete = at == bytes.size();
    return frames;
}

// Each header is built and parsed again, so writer and reader must agree on every field. The
// payload itself is not needed: ReadHeader gets the header bytes alone, and FrameSize() adds the
// payload size it found there.
TEST(RavelinkFrameTest, HeadersReadBackAsWritten) {
    struct Case {
        CRavelinkFrame::Kind kind;
        uint32_t time;
        uint32_t secondTime;
        bool key;
        int payload;
        int headerSize;
    };
    // The payload of 70000 does not fit in 16 bits, so it shows that the size is not cut to a
    // short. The B2 rows expect a second time of 0; the B3 rows carry one in their longer header.
    const Case cases[] = {
        {CRavelinkFrame::Kind::B2, 1700000000, 0, true, 1234, 16},
        {CRavelinkFrame::Kind::B2, 1, 0, false, 1, 16},
        {CRavelinkFrame::Kind::B3, 1700000001, 999, true, 70000, 28},
        {CRavelinkFrame::Kind::B3, 0, 5, false, 9, 28},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = CRavelinkFrame::FrameHeader(c.kind, c.time, c.secondTime, c.key, c.payload);
        ASSERT_EQ(bytes.size(), c.headerSize);
        CRavelinkFrame::Header header;
        ASSERT_TRUE(CRavelinkFrame::ReadHeader(bytes.constData(), bytes.size(), header));
        EXPECT_EQ(header.kind, c.kind);
        EXPECT_EQ(header.time, c.time);
        EXPECT_EQ(header.secondTime, c.secondTime);
        EXPECT_EQ(header.key, c.key);
        EXPECT_EQ(header.payloadSize, c.payload);
        EXPECT_EQ(header.FrameSize(), c.headerSize + c.payload);
    }
}

TEST(RavelinkFrameTest, DamagedHeadersAreNotFrames) {
    const QByteArray b2 = CRavelinkFrame::FrameHeader(CRavelinkFrame::Kind::B2, 5, 0, true, 100);
    const QByteArray b3 = CRavelinkFrame::FrameHeader(CRavelinkFrame::Kind::B3, 5, 0, true, 100);
    // Works on a copy, so b2 and b3 stay intact for the next row, and overwrites as many bytes as
    // it inserts, so the header keeps its length.
    auto with = [](QByteArray bytes, int at, QByteArray value) { return bytes.replace(at, value.size(), value); };
    struct Case {
        const char* what;
        QByteArray bytes;
        bool valid;
        bool key;
        int payload;
        bool extended;
    };
    // A B2 size is the sum of a 32-bit part at byte 8 and a 16-bit part at byte 12: F6 FF FF FF is
    // -10, 14 00 is 20, which makes 10. Both size rows start from a key frame header and expect no
    // key frame, so the key flag lies in these same bytes and changing the size layout changes it
    // too.
    const Case cases[] = {
        {"B2 cut short", b2.left(15), false, false, 0, false},
        {"B3 cut short", b3.left(27), false, false, 0, false},
        {"other start code", with(b2, 3, QByteArray(1, char(0xB4))), false, false, 0, false},
        {"start code moved", with(b2, 0, QByteArray(1, 1)), false, false, 0, false},
        {"empty payload", CRavelinkFrame::FrameHeader(CRavelinkFrame::Kind::B2, 5, 0, true, 0), false, false, 0,
         false},
        {"size parts add up", with(with(b2, 8, QByteArray("\xF6\xFF\xFF\xFF", 4)), 12, QByteArray("\x14\x00", 2)),
         true, false, 10, false},
        {"second size part alone: no key frame", with(with(b2, 8, QByteArray(4, 0)), 12, QByteArray("\x07\x00", 2)),
         true, false, 7, false},
        {"B3 extended header", with(b3, 12, QByteArray("\x21\x00\x00\x00", 4)), true, true, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRavelinkFrame::Header header;
        ASSERT_EQ(CRavelinkFrame::ReadHeader(c.bytes.constData(), c.bytes.size(), header), c.valid);
        // For a refused header only the result counts; its fields have no expected values.
        if (!c.valid)
            continue;
        EXPECT_EQ(header.key, c.key);
        EXPECT_EQ(header.payloadSize, c.payload);
        EXPECT_EQ(header.extended, c.extended);
    }
}

// Recordings and pictures taken in the same millisecond get the following
// ones, 999 wrapping to 000, each with its own index entry.
TEST(SimRecordStoreTest, NamesAreUniqueAndIndexed) {
    TempProgramFolder folder;
    // The server name holds a slash and the second text a colon. Both turn into underscores in
    // file and folder names, while the index entry keeps the name as given.
    CSimRecordStore store(folder.Path() + QStringLiteral("/Hall"), QStringLiteral("Hall/1"),
                          QStringLiteral("VS:1600"), 0);
    // Starting at 998 makes three recordings run through 998, 999 and 000. The wrap does not carry
    // into the seconds: the third name still says 235958.
    const QDateTime time(QDate(2024, 2, 29), QTime(23, 59, 58, 998));
    std::vector<QString> names;
    for (int i = 0; i < 3; ++i) {
        CSimRecordStore::NewRecording recording;
        ASSERT_TRUE(store.CreateRecording(2, 64, time, recording));
        names.push_back(QFileInfo(recording.path).fileName());
        EXPECT_EQ(QFileInfo(recording.frameIndexPath).fileName(), names.back().chopped(4) + ".idx");
        // Entries are appended in order of creation, at 1024, 1812 and 2600. SetEndTime later
        // finds an entry by this offset alone.
        EXPECT_EQ(recording.entryOffset, 1024 + i * 788);
    }
    EXPECT_EQ(names, (std::vector<QString>{"Hall_1_03_20240229_235958_998.mp4", "Hall_1_03_20240229_235958_999.mp4",
                                           "Hall_1_03_20240229_235958_000.mp4"}));
    const QString serverFolder = folder.Path() + QStringLiteral("/Hall/20240229/PS_1600_Hall_1");
    const std::vector<IndexEntry> entries = ReadIndex(serverFolder + QStringLiteral("/indexrec"));
    ASSERT_EQ(entries.size(), 3u);
    // The third entry has the wrapped name but the start time that was asked for, so the
    // milliseconds changed for uniqueness affect the name only. Channels count from 0 in the entry
    // and from 1 in the name, where channel 2 is 03.
    EXPECT_EQ(entries[2].name, names[2]);
    EXPECT_EQ(entries[2].server, QStringLiteral("Hall/1"));
    EXPECT_EQ(entries[2].channel, 2);
    EXPECT_EQ(entries[2].reasons, 64);
    EXPECT_EQ(entries[2].start, time.toSecsSinceEpoch());
    // An end time of 0 marks a recording that is still open.
    EXPECT_EQ(entries[2].end, 0);
    // Offset 1812 is the second entry. 1024 + 3 * 788 = 3388 is the end of the file, where no
    // entry exists yet, and 100 lies inside the header; both are refused.
    EXPECT_TRUE(store.SetEndTime(serverFolder + QStringLiteral("/indexrec"), 1024 + 788, 1234));
    EXPECT_FALSE(store.SetEndTime(serverFolder + QStringLiteral("/indexrec"), 1024 + 3 * 788, 1));
    EXPECT_FALSE(store.SetEndTime(serverFolder + QStringLiteral("/indexrec"), 100, 1));
    EXPECT_EQ(ReadIndex(serverFolder + QStringLiteral("/indexrec"))[1].end, 1234);

    const QString jpeg = store.StoreJpeg(2, QByteArray("\xFF\xD8picture"), time);
    // The picture gets 998 again although a recording has that time, because the names differ in
    // their extension.
    EXPECT_EQ(QFileInfo(jpeg).fileName(), QStringLiteral("Hall_1_03_20240229_235958_998.jpg"));
    const std::vector<IndexEntry> pictures = ReadIndex(serverFolder + QStringLiteral("/indexjpeg"));
    ASSERT_EQ(pictures.size(), 1u);
    // A picture is complete when it is stored, so it has the same start and end, and no frame
    // index.
    EXPECT_EQ(pictures[0].start, pictures[0].end);
    EXPECT_TRUE(pictures[0].frameIndexName.isEmpty());

    // A store without a root folder keeps nothing: creating a recording fails and storing a
    // picture returns an empty path.
    CSimRecordStore none(QString(), QStringLiteral("Hall"), QString(), 0);
    CSimRecordStore::NewRecording recording;
    EXPECT_FALSE(none.CreateRecording(0, 64, time, recording));
    EXPECT_TRUE(none.StoreJpeg(0, QByteArray("x"), time).isEmpty());
}

// The store is bounded like a recorder's disk: a new recording first makes
// room by deleting the oldest closed recordings (the oldest day first), their
// entries marked deleted; an open recording is never deleted.
TEST(SimRecordStoreTest, NewRecordingsDeleteTheOldestBeyondTheLimit) {
    TempProgramFolder folder;
    const QString root = folder.Path() + QStringLiteral("/Hall");
    // Each recording below has 100000 bytes, so two fit under the limit of 250000 and three do
    // not.
    CSimRecordStore store(root, QStringLiteral("Hall"), QStringLiteral("VS1600"), 250000);
    const QByteArray recorded(100000, 'v');
    // The file is filled after CreateRecording returns, so its size counts only when the next
    // recording is created. Before the fourth one the store holds 300000 bytes and has to drop one
    // file; before the third it holds 200000 and drops none.
    const auto record = [&](const QDateTime& time, bool close) {
        CSimRecordStore::NewRecording recording;
        EXPECT_TRUE(store.CreateRecording(0, 64, time, recording));
        QFile file(recording.path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(recorded) == recorded.size());
        if (close) {
            // Setting the end time is what closes a recording and makes it a candidate for
            // deletion.
            EXPECT_TRUE(store.SetEndTime(recording.indexPath, recording.entryOffset, time.toSecsSinceEpoch() + 60));
        }
        return recording;
    };
    // The times lie on both sides of midnight, so the recordings go into two day folders with an
    // index each.
    const QDateTime dayOne(QDate(2024, 3, 1), QTime(23, 58));
    const QDateTime dayTwo(QDate(2024, 3, 2), QTime(0, 1));
    // This one starts first and would be the first to go if open recordings were not spared.
    const auto open = record(dayOne, false);
    const auto oldest = record(dayOne.addSecs(60), true);
    const auto older = record(dayTwo, true);
    const auto newer = record(dayTwo.addSecs(60), true); // made room: the oldest closed one went
    EXPECT_TRUE(QFileInfo::exists(open.path));
    EXPECT_FALSE(QFileInfo::exists(oldest.path));
    EXPECT_TRUE(QFileInfo::exists(older.path));
    EXPECT_TRUE(QFileInfo::exists(newer.path));
    const std::vector<IndexEntry> firstDay = ReadIndex(oldest.indexPath);
    // The deleted recording keeps its entry and only gets a flag, so the offsets of the other
    // entries stay valid.
    ASSERT_EQ(firstDay.size(), 2u);
    EXPECT_EQ(firstDay[0].flags & CRecordIndex::kDeleted, 0);
    EXPECT_NE(firstDay[1].flags & CRecordIndex::kDeleted, 0);
    record(dayTwo.addSecs(120), true); // the first day keeps only its open recording
    EXPECT_TRUE(QFileInfo::exists(open.path));
    EXPECT_FALSE(QFileInfo::exists(older.path));
    // The first entry of the second day's index belongs to the recording just deleted.
    EXPECT_NE(ReadIndex(older.indexPath)[0].flags & CRecordIndex::kDeleted, 0);
}

// A channel records while commanded and for the hold time after an alarm
// that names it (alarm input i: channel i).
TEST(SimServerRecorderTest, ReasonsFollowCommandsAndAlarms) {
    struct Stimulus {
        int64_t ms;
        int type; // 0: command on (value 1) or off (value 0)
        int value;
    };
    struct Case {
        const char* rule;
        std::vector<Stimulus> stimuli;
        int64_t atMs;
        std::array<int, 3> reasons;
    };
    constexpr int kHold = CSimServerRecorder::kAlarmHoldMs;
    // Reasons are bits that add up per channel: 64 for a command, 4 for motion, 8 for an alarm
    // input, and 48 for video loss and cover together. Event values are channel masks, so 0b101
    // names channels 0 and 2. The hold time runs from the latest alarm: with motion at 0 and 10
    // the channel still records at 9 + kHold and no longer at 10 + kHold.
    const Case cases[] = {
        {"command on records the channel", {{0, 0, 1}}, 100, {0, 64, 0}},
        {"command off ends it", {{0, 0, 1}, {50, 0, 0}}, 100, {0, 0, 0}},
        {"motion names channels", {{0, RAVEL_EVENT_MOTION, 0b101}}, 100, {4, 0, 4}},
        {"input i records channel i", {{0, RAVEL_EVENT_ALARM_INPUT, 0b10}}, 100, {0, 8, 0}},
        {"loss and cover add up", {{0, RAVEL_EVENT_VIDEO_LOSS, 1}, {0, RAVEL_EVENT_COVER, 1}, {0, 0, 1}}, 100,
         {48, 64, 0}},
        {"an alarm ends after the hold time", {{0, RAVEL_EVENT_MOTION, 1}, {10, RAVEL_EVENT_MOTION, 1}}, 10 + kHold,
         {0, 0, 0}},
        {"a repeated alarm holds longer", {{0, RAVEL_EVENT_MOTION, 1}, {10, RAVEL_EVENT_MOTION, 1}}, 9 + kHold,
         {4, 0, 0}},
        {"other events record nothing", {{0, RAVEL_EVENT_OUTPUTS, 7}, {0, RAVEL_EVENT_SERVER_RECORD, 1}}, 100,
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Without a root folder nothing is written, and the channels have no source; the reasons
        // depend only on the calls and the times passed in, so the test never waits.
        CSimRecordStore store(QString(), QStringLiteral("S"), QString(), 0);
        CSimServerRecorder recorder(store, std::vector<CSimServerRecorder::Channel>(3, {QSize(64, 48), nullptr}),
                                    false);
        for (const Stimulus& stimulus : c.stimuli) {
            if (stimulus.type == 0)
                recorder.SetCommanded(1, stimulus.value != 0, stimulus.ms);
            else
                recorder.OnEvent(stimulus.type, stimulus.value, stimulus.ms);
        }
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(recorder.Reasons(channel, c.atMs), c.reasons[channel]) << "channel " << channel;
    }
}

class SimServerRecordTest : public SimSiteTest {
protected:
    // The server folder of Hall in its store (beside the site file) for
    // today on the server's clock.
    QString HallFolder() {
        // The day is part of the path, so a call after the server's midnight names another folder
        // than one before it.
        auto hall = Server("Hall");
        EXPECT_EQ(hall->RecordStore().Root(), m_folder.Path() + QStringLiteral("/SimStore/Hall"));
        return hall->RecordStore().Root() + QLatin1Char('/') + hall->Time().toString(QStringLiteral("yyyyMMdd")) +
               QStringLiteral("/P_Hall");
    }
    // Polls for up to five seconds and returns what is there, even if it is too little; the caller
    // has to check the count.
    std::vector<IndexEntry> WaitForEntries(const QString& index, size_t count) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            // The file is looked for first because ReadIndex fails the test on a missing index,
            // which is normal until the first entry is written.
            if (QFileInfo::exists(index) && ReadIndex(index).size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return QFileInfo::exists(index) ? ReadIndex(index) : std::vector<IndexEntry>();
    }
};

// While server recording is on, the channel writes a framed recording with
// its frame index into the server's store; stopping it closes the recording.
TEST_F(SimServerRecordTest, ServerRecordingWritesFramedRecordingsIntoTheStore) {
    ASSERT_EQ(RAVEL_ClientStartServerRecord("Hall", "10.1.0.6", 3, "admin", "pw", 1, 5050), 1);
    // The reason holds as soon as the call returns, before any frame has been written.
    EXPECT_EQ(Server("Hall")->RecordReasons(3), CSimServerRecorder::kCommandReason);
    const std::vector<IndexEntry> open = WaitForEntries(HallFolder() + QStringLiteral("/indexrec"), 1);
    ASSERT_EQ(open.size(), 1u);
    // an open recording holds the whole frames written so far
    const auto wholeFrames = [&] {
        bool whole = false;
        const size_t frames = ReadFrames(ReadAll(HallFolder() + QLatin1Char('/') + open[0].name), whole).size();
        // A file caught with an incomplete tail counts as 0 frames, so the loop below simply tries
        // again.
        return whole ? frames : 0;
    };
    QElapsedTimer writing;
    writing.start();
    while (wholeFrames() < 3 && writing.elapsed() < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The loop also ends when its 20 seconds are over; this check tells the two endings apart.
    EXPECT_GE(wholeFrames(), 3u);
    ASSERT_EQ(RAVEL_ClientStopServerRecord("Hall", "10.1.0.6", 3, "admin", "pw", 5050), 1);
    EXPECT_EQ(Server("Hall")->RecordReasons(3), 0);

    // Read without waiting: the stop call must have closed the recording, end time included,
    // before it returns.
    const std::vector<IndexEntry> entries = ReadIndex(HallFolder() + QStringLiteral("/indexrec"));
    ASSERT_EQ(entries.size(), 1u);
    const IndexEntry& entry = entries[0];
    EXPECT_TRUE(entry.name.startsWith(QStringLiteral("Hall_04_"))) << qPrintable(entry.name);
    EXPECT_TRUE(entry.name.endsWith(QStringLiteral(".mp4")));
    EXPECT_EQ(entry.server, QStringLiteral("Hall"));
    EXPECT_EQ(entry.channel, 3);
    EXPECT_EQ(entry.reasons, 64);
    // Times are whole seconds, so a short recording may end in the second it began. With a start
    // above 0 this also rules out the 0 of an open entry.
    EXPECT_GE(entry.end, entry.start);
    EXPECT_GT(entry.start, 0);

    const QByteArray recording = ReadAll(HallFolder() + QLatin1Char('/') + entry.name);
    ASSERT_TRUE(recording.startsWith("RAVELREC"));
    EXPECT_EQ(Int32At(recording, 20), 352);
    EXPECT_EQ(Int32At(recording, 24), 288);
    EXPECT_EQ(Int32At(recording, 32), 2); // B2 frames
    // The recording's own header repeats the times of the index entry, so closing has to update
    // both files.
    EXPECT_EQ(Int32At(recording, 48), entry.start);
    EXPECT_EQ(Int32At(recording, 52), entry.end);
    bool complete = false;
    const std::vector<Frame> frames = ReadFrames(recording, complete);
    EXPECT_TRUE(complete);
    ASSERT_GE(frames.size(), 3u);
    EXPECT_TRUE(frames[0].header.key);
    QImage picture;
    // B2 headers are 16 bytes long, so the picture begins 16 bytes after the frame's offset.
    ASSERT_TRUE(picture.loadFromData(recording.mid(frames[1].offset + 16, frames[1].header.payloadSize), "JPG"));
    EXPECT_EQ(picture.size(), QSize(352, 288));

    const QByteArray index = ReadAll(HallFolder() + QLatin1Char('/') + entry.frameIndexName);
    // The frame index has a 1024-byte header and 16 bytes for each frame, and must not lag behind
    // the recording once that is closed.
    ASSERT_EQ(index.size(), 1024 + 16 * qsizetype(frames.size()));
    EXPECT_EQ(index.left(16), QByteArray("PLENVAROSTEAD\0\0\0", 16));
    EXPECT_EQ(Int32At(index, 40), entry.start);
    EXPECT_EQ(Int32At(index, 44), entry.end);
    EXPECT_EQ(Int32At(index, 48), 64);
    for (size_t i = 0; i < frames.size(); ++i) {
        const qsizetype at = 1024 + 16 * qsizetype(i);
        // Frame numbers start at 1, so the first frame's entry, at byte 1024, holds 1. Its last
        // field points to the frame's header in the recording, not to the payload.
        EXPECT_EQ(Int32At(index, at), int(i + 1));
        EXPECT_EQ(Int32At(index, at + 4), frames[i].header.key ? 1 : 0);
        EXPECT_EQ(uint32_t(Int32At(index, at + 8)), frames[i].header.time);
        EXPECT_EQ(Int32At(index, at + 12), frames[i].offset);
    }
}

// An alarm event records the channels it names, with the alarm's reason.
TEST_F(SimServerRecordTest, AlarmEventsRecordTheirChannels) {
    Server("Hall")->InjectEvent(RAVEL_EVENT_MOTION, 1 << 5);
    // Waits because the recording may start after InjectEvent has returned. The event value is a
    // mask with bit 5 set, hence channel 5.
    const std::vector<IndexEntry> entries = WaitForEntries(HallFolder() + QStringLiteral("/indexrec"), 1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].channel, 5);
    EXPECT_EQ(entries[0].reasons, 4);
    EXPECT_EQ(Server("Hall")->RecordReasons(5), 4);
}

// The server stores a JPEG picture of the channel when asked (ordinal 103).
TEST_F(SimServerRecordTest, ServerCaptureStoresAPictureOfTheChannel) {
    ASSERT_EQ(RAVEL_ClientServerCapture("Hall", "10.1.0.6", 7, "admin", "pw", 80, 5050), 1);
    // Hall has 16 channels, 0 to 15, so 16 is out of range. This call and the one with the wrong
    // password must leave no picture, which the single entry below confirms.
    EXPECT_EQ(RAVEL_ClientServerCapture("Hall", "10.1.0.6", 16, "admin", "pw", 80, 5050), 0);
    EXPECT_EQ(RAVEL_ClientServerCapture("Hall", "10.1.0.6", 7, "admin", "wrong", 80, 5050), 0);
    const std::vector<IndexEntry> entries = ReadIndex(HallFolder() + QStringLiteral("/indexjpeg"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].channel, 7);
    EXPECT_TRUE(entries[0].name.startsWith(QStringLiteral("Hall_08_")));
    QImage picture;
    ASSERT_TRUE(picture.load(HallFolder() + QLatin1Char('/') + entries[0].name, "JPG"));
    EXPECT_EQ(picture.size(), QSize(352, 288));
}

} // namespace

namespace {

// Races: PTZ commands, server recording switched on and off, alarm events
// and pictures to store meet the streams' frames and the recording ticks,
// and the site is unloaded while everything runs. The store stays whole:
// every indexed recording exists and holds only whole frames.
TEST_F(SimServerRecordTest, CommandsEventsAndUnloadMeetFramesAndRecordingTicks) {
    CloseAllAtExit closeAll;
    std::vector<int> streams;
    for (uint8_t channel = 0; channel < 4; ++channel) {
        RAVEL_OPEN_RECORD record;
        record.serverName = "Hall";
        record.user = "admin";
        record.password = "pw";
        record.channel = channel;
        streams.push_back(RAVEL_ClientStart("10.1.0.6", &record, 5050, 0));
    }
    // Taken once, before the unload, so that the check at the end reads the folder in which the
    // run began.
    const QString folder = HallFolder();
    std::atomic<bool> stop{false};
    // Nothing may leave the test between here and the joins, such as a failing ASSERT: destroying
    // a thread that is still joinable ends the program.
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; !stop; ++i) {
            // 13 codes, 4 streams and 3 values have no common factor, so after 156 rounds each
            // combination has been sent.
            const int code = std::array{0, 1, 2, 3, 9, 8, 10, 11, 12, 32, 14, 16, 22}[i % 13];
            RAVEL_ClientPTZControl(streams[i % 4], code, i % 3);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; !stop; ++i) {
            // The stop call is one channel ahead: a channel started in round i is stopped at the
            // end of round i + 3, just before round i + 4 starts it again. Several channels
            // therefore record at once.
            RAVEL_ClientStartServerRecord("Hall", "10.1.0.6", uint8_t(i % 4), "admin", "pw", 1, 5050);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            RAVEL_ClientStopServerRecord("Hall", "10.1.0.6", uint8_t((i + 1) % 4), "admin", "pw", 5050);
        }
    });
    threads.emplace_back([&] {
        // The shared pointer keeps this server object alive after the unload, so events keep
        // reaching it while it is shut down.
        auto hall = Server("Hall");
        for (int i = 0; !stop; ++i) {
            hall->InjectEvent(std::array{RAVEL_EVENT_MOTION, RAVEL_EVENT_VIDEO_LOSS, RAVEL_EVENT_COVER}[i % 3],
                              1 << (i % 4));
            RAVEL_ClientServerCapture("Hall", "10.1.0.6", uint8_t(i % 4), "admin", "pw", 50, 5050);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    CSimSite::Instance().Unload();
    // The threads keep calling for a while after the unload, to cover calls that arrive during and
    // after it; only then are they stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
    for (auto& thread : threads)
        thread.join();
    CSimSite::Instance().Unload(); // the calls after the first unload loaded the site again

    // Read only after the joins and the last unload, when the recordings are no longer being
    // written.
    const std::vector<IndexEntry> entries = ReadIndex(folder + QStringLiteral("/indexrec"));
    EXPECT_FALSE(entries.empty());
    for (const IndexEntry& entry : entries) {
        SCOPED_TRACE(entry.name.toStdString());
        bool complete = false;
        ReadFrames(ReadAll(folder + QLatin1Char('/') + entry.name), complete);
        EXPECT_TRUE(complete);
        EXPECT_TRUE(entry.end == 0 || entry.end >= entry.start);
    }
}

} // namespace
