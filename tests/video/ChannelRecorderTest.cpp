#include "ChannelFixture.h"

#include "video/ChannelRecorder.h"

#include "common/CurrentUser.h"
#include "common/FrameIndex.h"
#include "common/Lang.h"
#include "common/RecordIndex.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/ravelink/RavelinkFrame.h"
#include "platform/sim/SimRecordStore.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"
#include "storage/DiskAdmin.h"
#include "storage/RecordDisk.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <thread>

namespace {

// Every probe fails: the space is unknown, so nothing is switched or deleted.
class UnknownSpace : public IFreeSpaceProbe {
public:
    std::optional<Space> Probe(const QString&) override { return std::nullopt; }
};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <class T> T At(const QByteArray& bytes, qsizetype offset) {
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

// A recording read back: its frame index header and entries.
struct RecordingOnDisk {
    QString path;
    QByteArray media;
    FRAME_INDEX_HEADER header{};
    std::vector<FRAME_INDEX_ENTRY> entries;
};

const QDateTime kMonday0800{QDate(2024, 1, 1), QTime(8, 0, 30)};

} // namespace

// A channel of the simulated site recording into a disk of the program
// folder, with the clock stopped at Monday 08:00:30.
class ChannelRecorderTest : public ChannelTest {
protected:
    void SetUp() override {
        m_previousClock = SetDefaultClock(&m_clock);
        ChannelTest::SetUp();
        m_param.FILEPACKTIME = 1;
        g_CurUser.rights[8] = 1;
        g_CurUser.rights[9] = 1;
        m_folder.Write(QStringLiteral("drives.ini"), "[DRIVES]\r\nD=d\r\n");
        QDir().mkpath(m_folder.File(QStringLiteral("d")));
        m_disks = std::make_unique<CDiskAdmin>(
            std::make_unique<UnknownSpace>(), [](const QString&) { return std::optional<QString>(); },
            [](int, const QString&, const QString&) {});
        DISK_TABLE table{};
        table.disks[table.count++] = CRecordDisk::Make(QStringLiteral("D:"), 100);
        m_disks->SetTable(table);
        m_disks->StartMonitor();
        ASSERT_TRUE(WaitFor([&] { return m_disks->IsRecordingAllowed(); }));
        m_camera = Camera(QStringLiteral("Gate"), 1);
        m_channel = Channel(QStringLiteral("Gate"), 1);
        CChannelRecorder::Hooks hooks;
        hooks.showRecordIcon = [this](int reasons) { m_icons.push_back(reasons); };
        hooks.showMessage = [this](const QString& text) { m_messages << text; };
        m_recorder = std::make_unique<CChannelRecorder>(*m_channel, *m_disks, hooks);
        m_channel->SetRecorder(m_recorder.get());
        ASSERT_TRUE(OpenAndWait(m_channel));
        ASSERT_EQ(m_channel->LinkState(), 1);
    }
    void TearDown() override {
        m_channel->OpenChannel(false, true);
        m_channel->SetRecorder(nullptr);
        m_recorder.reset();
        ChannelTest::TearDown();
        m_disks.reset();
        g_CurUser.rights[8] = 0;
        g_CurUser.rights[9] = 0;
        SetDefaultClock(m_previousClock);
    }

    QString Root() const { return m_folder.File(QStringLiteral("d")); }

    QStringList Files(const QString& pattern) const {
        QStringList found;
        QDirIterator it(Root(), {pattern}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    }

    static RecordingOnDisk Read(const QString& frameIndexPath) {
        RecordingOnDisk rec;
        rec.path = QString(frameIndexPath).replace(QStringLiteral(".idx"), QStringLiteral(".mp4"));
        rec.media = ReadAll(rec.path);
        const QByteArray index = ReadAll(frameIndexPath);
        if (index.size() < qsizetype(sizeof rec.header))
            return rec;
        rec.header = At<FRAME_INDEX_HEADER>(index, 0);
        for (qsizetype at = sizeof rec.header; at + 16 <= index.size(); at += 16)
            rec.entries.push_back(At<FRAME_INDEX_ENTRY>(index, at));
        return rec;
    }

    // Frames of the running file have reached its frame index.
    bool WaitFrames(int files, size_t frames) {
        return WaitFor([&] {
            const QStringList indexes = Files(QStringLiteral("*.idx"));
            return indexes.size() == files && Read(indexes.back()).entries.size() >= frames;
        });
    }

    // The recording holds frames where its index says, numbered from 1, and
    // its header describes the stream.
    void ExpectConsistent(const RecordingOnDisk& rec, int reasons) {
        SCOPED_TRACE(rec.path.toStdString());
        EXPECT_EQ(QByteArray(rec.header.magic, 16), QByteArray(CRecordIndex::Magic(), 16));
        EXPECT_EQ(rec.header.version, 1);
        EXPECT_EQ(rec.header.reasons, reasons);
        RAVEL_STREAM_INFO info;
        ASSERT_TRUE(RAVEL_ClientGetStreamInfo(m_channel->StreamHandle(), &info));
        EXPECT_EQ(rec.header.width, int16_t(info.size >> 16));
        EXPECT_EQ(rec.header.height, int16_t(info.size & 0xFFFF));
        EXPECT_EQ(rec.header.frameRate, info.frameRate);
        ASSERT_FALSE(rec.entries.empty());
        EXPECT_EQ(rec.header.endTime, rec.entries.back().time);
        for (size_t i = 0; i < rec.entries.size(); ++i) {
            const FRAME_INDEX_ENTRY& entry = rec.entries[i];
            EXPECT_EQ(entry.sequence, int(i) + 1);
            CRavelinkFrame::Header frame;
            ASSERT_TRUE(entry.offset >= CRavelinkFrame::kFileHeaderSize && entry.offset < rec.media.size());
            ASSERT_TRUE(CRavelinkFrame::ReadHeader(rec.media.constData() + entry.offset,
                                                   rec.media.size() - entry.offset, frame));
            EXPECT_EQ(entry.key, frame.key ? 1 : 0);
            if (i + 1 < rec.entries.size()) {
                EXPECT_EQ(entry.offset + frame.FrameSize(), rec.entries[i + 1].offset);
            }
        }
    }

    // The entries of the folder's "indexrec", in order.
    std::vector<RECORD_INDEX_ENTRY> RecordIndexEntries() const {
        std::vector<RECORD_INDEX_ENTRY> entries;
        for (const QString& path : Files(QStringLiteral("indexrec"))) {
            const QByteArray bytes = ReadAll(path);
            for (qsizetype at = CRecordIndex::kHeaderSize; at + CRecordIndex::kEntrySize <= bytes.size();
                 at += CRecordIndex::kEntrySize)
                entries.push_back(At<RECORD_INDEX_ENTRY>(bytes, at));
        }
        return entries;
    }

    CManualClock m_clock{kMonday0800};
    IClock* m_previousClock = nullptr;
    std::unique_ptr<CDiskAdmin> m_disks;
    std::unique_ptr<CChannelRecorder> m_recorder;
    CTermCamera* m_camera = nullptr;
    CVideoChannel* m_channel = nullptr;
    std::vector<int> m_icons;
    QStringList m_messages;
};

// A manual recording is cut after FILEPACKTIME minutes: each file has its
// own frame index numbered from 1 and its own index entry with both times,
// and every path stays inside the disk whatever the device text holds.
TEST_F(ChannelRecorderTest, ManualRecordingIsCutIntoIndexedFiles) {
    m_channel->SetLocalRecord(true, 1, true);
    ASSERT_EQ(m_recorder->RecordReasons(), 1);
    ASSERT_TRUE(WaitFrames(1, 3));
    m_clock.Advance(60000);
    m_recorder->CheckScheduleRecord();
    ASSERT_EQ(m_recorder->RecordReasons(), 1);
    ASSERT_TRUE(WaitFrames(2, 3));
    m_channel->SetLocalRecord(false, 1, true);
    EXPECT_EQ(m_recorder->RecordReasons(), 0);
    EXPECT_EQ(m_icons, (std::vector<int>{1, 1, 0}));

    const QStringList indexes = Files(QStringLiteral("*.idx"));
    ASSERT_EQ(indexes.size(), 2);
    for (const QString& path : indexes) {
        EXPECT_TRUE(QFileInfo(path).canonicalFilePath().startsWith(QFileInfo(Root()).canonicalFilePath()));
        ExpectConsistent(Read(path), 1);
    }
    const std::vector<RECORD_INDEX_ENTRY> entries = RecordIndexEntries();
    ASSERT_EQ(entries.size(), 2u);
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(CRecordIndex::FileName(entries[i]), QFileInfo(Read(indexes[i]).path).fileName());
        EXPECT_EQ(entries[i].reasons, 1);
        EXPECT_EQ(entries[i].channel, 1);
        EXPECT_NE(entries[i].startTime, 0);
        EXPECT_EQ(entries[i].endTime, Read(indexes[i]).header.endTime);
    }
}

// A lost stream ends the recording; the next link restarts a manual one
// in a new file.
TEST_F(ChannelRecorderTest, ManualRecordingRestartsOnANewLink) {
    m_channel->SetLocalRecord(true, 1, true);
    ASSERT_TRUE(WaitFrames(1, 2));
    const auto gate = CSimSite::Instance().Server(QStringLiteral("Gate"));
    gate->DropLink();
    ASSERT_TRUE(WaitFor([&] { return m_channel->LinkState() == 3; }));
    EXPECT_EQ(m_recorder->RecordReasons(), 0);
    gate->RestoreLink();
    for (int tick = 0; tick < 6; ++tick)
        m_channel->TickReconnect();
    ASSERT_TRUE(WaitFor([&] { return m_channel->LinkState() == 1; }));
    EXPECT_EQ(m_recorder->RecordReasons(), 1);
    ASSERT_TRUE(WaitFrames(2, 2));
    for (const QString& path : Files(QStringLiteral("*.idx")))
        ExpectConsistent(Read(path), 1);
}

namespace {
// One step of a recording's life and the reasons it leaves.
struct ReasonStep {
    enum Op { Set, Clear, Check } op;
    int bit;
    int64_t advanceMs; // the clock moves before the step
    int reasons;
};
struct ReasonCase {
    const char* name;
    bool schedule; // Monday 08:00-08:00
    std::vector<ReasonStep> steps;
    int files;
};
} // namespace

class RecordReasonTest : public ChannelRecorderTest, public ::testing::WithParamInterface<ReasonCase> {};

// Which reasons a recording carries as requests and the schedule check
// come: a running recording takes no second reason, the alarm reasons end
// after the camera's hold seconds, the schedule covers its end minute.
TEST_P(RecordReasonTest, KeepsTheReasonsOfItsRules) {
    const ReasonCase& c = GetParam();
    if (c.schedule)
        m_camera->m_timerRec[0] = {0, 8, 0, 8, 0};
    m_camera->m_nAlarmRecordSecs = 30;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const ReasonStep& step = c.steps[i];
        SCOPED_TRACE(i);
        m_clock.Advance(step.advanceMs);
        if (step.op == ReasonStep::Check)
            m_recorder->CheckScheduleRecord();
        else
            m_recorder->SetLocalRecord(step.op == ReasonStep::Set, step.bit, false);
        EXPECT_EQ(m_recorder->RecordReasons(), step.reasons);
    }
    EXPECT_EQ(int(Files(QStringLiteral("*.mp4")).size()), c.files);
    for (const RECORD_INDEX_ENTRY& entry : RecordIndexEntries())
        EXPECT_EQ(entry.reasons & ~(c.schedule ? 2 : 0x3D), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordReasonTest,
    ::testing::Values(
        ReasonCase{"ScheduleRecordsThroughItsEndMinute", true,
                   {{ReasonStep::Check, 0, 0, 2}, {ReasonStep::Check, 0, 29000, 2}, {ReasonStep::Check, 0, 1000, 0}},
                   1},
        ReasonCase{"AlarmDuringManualAddsNothing", false,
                   {{ReasonStep::Set, 1, 0, 1},
                    {ReasonStep::Set, 4, 0, 1},
                    {ReasonStep::Check, 0, 31000, 1},
                    {ReasonStep::Clear, 1, 0, 0}},
                   1},
        ReasonCase{"AlarmEndsAfterItsHoldSeconds", false,
                   {{ReasonStep::Set, 8, 0, 8}, {ReasonStep::Check, 0, 29000, 8}, {ReasonStep::Check, 0, 1000, 0}},
                   1},
        ReasonCase{"ClearOfAnotherBitKeepsRecording", false,
                   {{ReasonStep::Set, 16, 0, 16}, {ReasonStep::Clear, 1, 0, 16}, {ReasonStep::Clear, 16, 0, 0}},
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

// The link arms the schedule check's delay (10 ticks); once it has run out
// the check runs. Recordings started on an alarm thread restart the delay
// while the GUI thread ticks.
TEST_F(ChannelRecorderTest, ScheduleCheckFollowsItsCountdown) {
    auto expectCountdown = [&](int count) {
        const CVideoChannel::Countdown countdown = m_channel->ScheduleCountdown();
        EXPECT_TRUE(countdown.on);
        EXPECT_EQ(countdown.count, count);
        EXPECT_EQ(countdown.limit, 10);
    };
    expectCountdown(0);
    m_camera->m_timerRec[0] = {0, 8, 0, 8, 0};
    for (int tick = 1; tick <= 10; ++tick)
        m_channel->TickSchedule();
    expectCountdown(10);
    EXPECT_EQ(m_recorder->RecordReasons(), 0);
    m_channel->TickSchedule();
    EXPECT_EQ(m_recorder->RecordReasons(), 2);

    m_camera->m_timerRec[0] = {10, 0, 0, 0, 0};
    m_recorder->CheckScheduleRecord();
    ASSERT_EQ(m_recorder->RecordReasons(), 0);
    constexpr int kRounds = 200;
    std::thread alarms([&] {
        for (int i = 0; i < kRounds; ++i) {
            m_recorder->SetLocalRecord(true, 4, false);
            m_recorder->SetLocalRecord(false, 4, false);
        }
    });
    for (int i = 0; i < kRounds; ++i)
        m_channel->TickSchedule();
    alarms.join();
    EXPECT_EQ(m_recorder->RecordReasons(), 0);
    EXPECT_TRUE(m_channel->ScheduleCountdown().on);
}

namespace {
struct ScheduleCase {
    int dayCode;
    int startHour, startMinute, endHour, endMinute;
    int hhmm00;
    int weekday;
    bool inside;
};
} // namespace

// The record schedule: day codes as the alarm schedules, end minute inside.
TEST_F(ChannelRecorderTest, RecordScheduleWindow) {
    const ScheduleCase cases[] = {
        {0, 8, 0, 8, 0, 80000, 1, true},     {0, 8, 0, 8, 30, 83000, 1, true},
        {0, 8, 0, 8, 0, 80100, 1, false},    {0, 8, 0, 8, 0, 75900, 1, false},
        {0, 8, 0, 8, 0, 80000, 2, false},    {7, 0, 0, 23, 59, 235900, 5, true},
        {7, 0, 0, 23, 59, 120000, 6, false}, {9, 0, 0, 23, 59, 120000, 7, true},
        {10, 0, 0, 23, 59, 120000, 1, false},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.hhmm00);
        m_camera->m_timerRec[0] = {c.dayCode, c.startHour, c.startMinute, c.endHour, c.endMinute};
        EXPECT_EQ(m_recorder->InRecordSchedule(c.hhmm00, c.weekday), c.inside);
    }
}

// Pictures: a BMP of the live stream and JPEGs through the capture
// connection, registered in their folders' indexes and read back; an alarm
// picture is named after its input.
TEST_F(ChannelRecorderTest, SnapshotsAreStoredAsBmpAndJpeg) {
    m_channel->ShowInWnd(true, &m_cell, false);
    ASSERT_TRUE(m_cell.surface.WaitForFrames(1, 5000));
    m_recorder->CaptureLocalPicture();
    const QStringList bmps = Files(QStringLiteral("*.bmp"));
    ASSERT_EQ(bmps.size(), 1);
    EXPECT_TRUE(ReadAll(bmps[0]).startsWith("BM"));
    EXPECT_EQ(m_messages.value(0), GetLangString(910) + bmps[0]);

    ASSERT_EQ(m_recorder->StartJpegCapture(), 0);
    ASSERT_TRUE(m_recorder->SaveJpegToLocal());
    EXPECT_EQ(m_messages.value(1), GetLangString(910) + m_recorder->LastJpeg());
    m_recorder->SaveAlarmSnapshot(3);
    ASSERT_TRUE(m_recorder->WaitJpegStored(0));
    const QStringList jpegs = Files(QStringLiteral("*.jpg"));
    ASSERT_EQ(jpegs.size(), 2);
    for (const QString& jpeg : jpegs)
        EXPECT_TRUE(ReadAll(jpeg).startsWith("\xFF\xD8"));
    EXPECT_TRUE(QFileInfo(m_recorder->LastJpeg()).fileName().contains(QStringLiteral("_04_")));
    EXPECT_EQ(Files(QStringLiteral("indexbmp")).size(), 1);
    EXPECT_EQ(Files(QStringLiteral("indexjpeg")).size(), 1);
    EXPECT_EQ(m_messages.size(), 2);
}

// A timed picture opens the capture connection itself when none is open,
// and without the snapshot right shows text 319 once.
TEST_F(ChannelRecorderTest, TimedJpegOpensTheCaptureConnection) {
    m_channel->ShowInWnd(true, &m_cell, false);
    ASSERT_TRUE(m_cell.surface.WaitForFrames(1, 5000));
    ASSERT_FALSE(m_recorder->JpegCaptureOpen());
    ASSERT_TRUE(m_recorder->SaveTimedJpeg());
    EXPECT_TRUE(m_recorder->JpegCaptureOpen());
    EXPECT_EQ(Files(QStringLiteral("*.jpg")).size(), 1);
    EXPECT_EQ(m_messages, QStringList{GetLangString(910) + m_recorder->LastJpeg()});

    m_recorder->StopJpegCapture();
    m_messages.clear();
    g_CurUser.rights[8] = 0;
    EXPECT_FALSE(m_recorder->SaveTimedJpeg());
    EXPECT_FALSE(m_recorder->JpegCaptureOpen());
    EXPECT_EQ(m_messages, QStringList{GetLangString(319)});
}

// Failures: a manual picture names its cause in the message box; an alarm
// picture never shows one and goes to the system log instead.
TEST_F(ChannelRecorderTest, SnapshotFailuresReachTheUserOrTheLog) {
    g_CurUser.rights[8] = 0;
    m_recorder->CaptureLocalPicture();
    EXPECT_EQ(m_recorder->StartJpegCapture(), -2);
    EXPECT_EQ(m_messages, QStringList({GetLangString(319), GetLangString(319)}));
    g_CurUser.rights[8] = 1;
    m_messages.clear();
    m_channel->OpenChannel(false, true);
    m_recorder->SaveAlarmSnapshot(-1);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(LogTexts(1).contains(GetLangString(911)));
    EXPECT_FALSE(m_recorder->WaitJpegStored(0));
    m_recorder->CaptureLocalPicture();
    EXPECT_EQ(m_messages, QStringList{GetLangString(909)});
    EXPECT_TRUE(Files(QStringLiteral("*.bmp")).isEmpty());
}

// Alarm requests from an SDK thread meet schedule checks, stops and
// pictures of the GUI thread while frames are recorded; every file left
// behind is a whole, consistent recording.
TEST_F(ChannelRecorderTest, AlarmThreadAndGuiThreadShareTheRecording) {
    std::thread alarms([&] {
        for (int i = 0; i < 40; ++i) {
            m_recorder->SetLocalRecord(true, 4, false);
            m_recorder->SaveAlarmSnapshot(-1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    for (int i = 0; i < 40; ++i) {
        m_recorder->CheckScheduleRecord();
        if (i % 4 == 3) {
            m_clock.Advance(31000);
            m_recorder->CheckScheduleRecord();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    alarms.join();
    m_recorder->StopLocalRecord();
    const QStringList indexes = Files(QStringLiteral("*.idx"));
    ASSERT_FALSE(indexes.isEmpty());
    for (const QString& path : indexes) {
        const RecordingOnDisk rec = Read(path);
        if (!rec.entries.empty())
            ExpectConsistent(rec, 4);
    }
}

namespace {
QStringList JpegsIn(const QString& root) {
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}
} // namespace

// The server's own recording and pictures: the simulated server records and
// stores what the channel asks, and the channel follows its record state.
TEST_F(ChannelRecorderTest, ServerSideCallsReachTheServer) {
    g_CurUser.rights[10] = 1;
    const auto gate = CSimSite::Instance().Server(QStringLiteral("Gate"));
    m_recorder->StartRemoteRecord();
    EXPECT_TRUE(gate->IsServerRecording(1));
    EXPECT_FALSE(gate->IsServerRecording(0));
    EXPECT_TRUE(m_channel->ServerRecording());
    EXPECT_TRUE(WaitFor([&] { return m_channel->ServerRecordFlags() == 1; }));
    m_recorder->StopRemoteRecord();
    EXPECT_FALSE(gate->IsServerRecording(1));
    EXPECT_FALSE(m_channel->ServerRecording());
    EXPECT_TRUE(WaitFor([&] { return m_channel->ServerRecordFlags() == 0; }));

    m_recorder->RemoteJpegCapture();
    const QStringList jpegs = JpegsIn(gate->RecordStore().Root());
    ASSERT_EQ(jpegs.size(), 1);
    EXPECT_TRUE(QFileInfo(jpegs[0]).fileName().contains(QStringLiteral("_02_")));
    EXPECT_TRUE(ReadAll(jpegs[0]).startsWith("\xFF\xD8"));
    EXPECT_EQ(m_messages, QStringList{GetLangString(912)});
    g_CurUser.rights[10] = 0;
}

// Without the server-recording right nothing reaches the server; a refused
// login leaves the channel not recording and fails a picture with 187; a
// stream not linked yet has no server address (911); a closed one is silent.
TEST_F(ChannelRecorderTest, ServerSideCallsThatCannotReachTheServer) {
    const auto gate = CSimSite::Instance().Server(QStringLiteral("Gate"));
    m_recorder->StartRemoteRecord();
    EXPECT_FALSE(gate->IsServerRecording(1));
    g_CurUser.rights[10] = 1;
    gate->RefuseLogin(RAVEL_ERR_LOGIN);
    m_recorder->StartRemoteRecord();
    EXPECT_FALSE(gate->IsServerRecording(1));
    EXPECT_FALSE(m_channel->ServerRecording());
    m_recorder->RemoteJpegCapture();
    gate->RefuseLogin(0);
    gate->HoldAnswers(true);
    m_channel->OpenChannel(false, true);
    m_channel->OpenChannel(true, true);
    m_recorder->RemoteJpegCapture();
    gate->HoldAnswers(false);
    m_channel->OpenChannel(false, true);
    m_recorder->RemoteJpegCapture();
    EXPECT_EQ(m_messages, (QStringList{GetLangString(187), GetLangString(911)}));
    EXPECT_TRUE(JpegsIn(gate->RecordStore().Root()).isEmpty());
    g_CurUser.rights[10] = 0;
}

// Each recording start first hands the main window its disk alarm with the
// disk manager's answer; a stop, or a start without the recording right,
// does not.
TEST_F(ChannelRecorderTest, RecordingStartRaisesTheDiskAlarm) {
    m_recorder->SetLocalRecord(true, 1, false);
    m_recorder->SetLocalRecord(true, 4, false);
    m_recorder->SetLocalRecord(false, 1, false);
    EXPECT_EQ(m_host.DiskAlarms(), (std::vector<bool>{true, true}));
    g_CurUser.rights[9] = 0;
    m_recorder->SetLocalRecord(true, 1, false);
    EXPECT_EQ(m_host.DiskAlarms().size(), 2u);
}

// A frame the library gives no time is listed with time 0, while the frame
// index header's and the index entry's end time become the current time.
TEST_F(ChannelRecorderTest, FrameWithoutTimeEndsTheRecordingNow) {
    m_channel->SetLocalRecord(true, 1, true);
    ASSERT_TRUE(WaitFrames(1, 1));
    RAVEL_ClientSetRecordCallback(m_channel->StreamHandle(), nullptr, nullptr);
    m_clock.Advance(5000);
    CChannelRecorder::FrameIndexCallback(0, 0, 4096, 0, m_recorder.get());
    const int32_t now = int32_t(kMonday0800.toSecsSinceEpoch() + 5);
    const RecordingOnDisk rec = Read(Files(QStringLiteral("*.idx")).value(0));
    ASSERT_FALSE(rec.entries.empty());
    EXPECT_EQ(rec.entries.back().sequence, int(rec.entries.size()));
    EXPECT_EQ(rec.entries.back().time, 0);
    EXPECT_EQ(rec.entries.back().offset, 4096);
    EXPECT_EQ(rec.header.endTime, now);
    ASSERT_EQ(RecordIndexEntries().size(), 1u);
    EXPECT_EQ(RecordIndexEntries()[0].endTime, now);
    m_channel->SetLocalRecord(false, 1, true);
}

// A capture connection that reported its end is reopened by the next
// picture request, which then stores its picture.
TEST_F(ChannelRecorderTest, EndedJpegCaptureIsReopenedForTheNextPicture) {
    ASSERT_EQ(m_recorder->StartJpegCapture(), 0);
    CChannelRecorder::JpegDataCallback(0, -1, nullptr, 0, m_recorder.get());
    CSimCallLog& calls = CSimSite::Instance().CallLog();
    calls.Clear();
    ASSERT_TRUE(m_recorder->SaveJpegToLocal());
    EXPECT_EQ(calls.Calls(QStringLiteral("RAVEL_ClientStopCapture")).size(), 1);
    EXPECT_EQ(calls.Calls(QStringLiteral("RAVEL_ClientStartCapture")).size(), 1);
    EXPECT_EQ(Files(QStringLiteral("*.jpg")).size(), 1);
}

// [races] Capture starts from the GUI thread and an SDK thread at once,
// each connecting for a few milliseconds: each start replaces the
// connection before it, so one stays open and the recorder closes it when
// it goes; a later link drop reaches no recorder.
TEST_F(ChannelRecorderTest, RacingCaptureStartsLeaveOneConnection) {
    constexpr int kStarts = 40;
    const auto gate = CSimSite::Instance().Server(QStringLiteral("Gate"));
    gate->SetAnswerDelay(3);
    CSimCallLog& calls = CSimSite::Instance().CallLog();
    calls.Clear();
    const auto starts = [&] {
        for (int i = 0; i < kStarts; ++i)
            m_recorder->StartJpegCapture();
    };
    std::thread sdk(starts);
    starts();
    sdk.join();
    gate->SetAnswerDelay(0);
    const auto count = [&](const char* function) { return calls.Calls(QString::fromLatin1(function)).size(); };
    EXPECT_EQ(count("RAVEL_ClientStartCapture"), 2 * kStarts);
    EXPECT_EQ(count("RAVEL_ClientStopCapture"), 2 * kStarts - 1);
    m_channel->SetRecorder(nullptr);
    m_recorder.reset();
    EXPECT_EQ(count("RAVEL_ClientStopCapture"), 2 * kStarts);
    gate->DropLink();
}

// An alarm-box input on the GUI thread returns at once while the camera's
// JPEG service answers slowly; its picture and mail follow on the channel's
// own thread.
TEST_F(ChannelRecorderTest, AlarmBoxPictureAndMailDoNotWaitOnTheGuiThread) {
    m_camera->m_bBoxInputSnap[2] = 1;
    m_camera->m_bBoxInputMail[2] = 1;
    const auto gate = CSimSite::Instance().Server(QStringLiteral("Gate"));
    gate->SetAnswerDelay(1500);
    QElapsedTimer timer;
    timer.start();
    m_channel->OnAlarmBoxInput(2);
    EXPECT_LT(timer.elapsed(), 500);
    ASSERT_TRUE(WaitFor([&] { return m_host.Mails().size() == 1; }, 15000));
    gate->SetAnswerDelay(0);
    EXPECT_EQ(Files(QStringLiteral("*.jpg")).size(), 1);
}
