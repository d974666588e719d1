#include "platform/sim/SimUrlCamera.h"

#include "common/Clock.h"
#include "common/CurrentUser.h"
#include "common/Lang.h"
#include "common/RecordIndex.h"
#include "common/SysLogTestSupport.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/hcnetsdk/HCNetSDK.h"
#include "platform/sim/SimRecorder.h"
#include "platform/sim/SimSite.h"
#include "platform/surface/ImageVideoSurface.h"
#include "storage/DiskAdmin.h"
#include "storage/RecordDisk.h"
#include "video/ICellView.h"
#include "video/IStreamHost.h"
#include "video/MediaLibrary.h"
#include "video/StreamUrl.h"
#include "video/VideoStream.h"

#include "support/EventWait.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace TuvikVLCMediaPlayer;

namespace {

// The credentials of a URL are percent-encoded as a whole, so that no
// character of them can change the URL's meaning.
TEST(StreamUrlTest, CredentialsArePercentEncoded) {
    struct Case {
        const char* rule;
        QString url, user, password, expected;
    };
    const Case cases[] = {
        {"plain credentials go in after the scheme", "rtsp://10.0.0.5/live", "admin", "12345",
         "rtsp://admin:12345@10.0.0.5/live"},
        {"@, : and % are encoded", "http://cam/a", "a@b:c", "p%w:@", "http://a%40b%3Ac:p%25w%3A%40@cam/a"},
        {"slashes, blanks and other characters are encoded", "http://cam/", "u/ ?#", "天",
         "http://u%2F%20%3F%23:%E5%A4%A9@cam/"},
        {"a URL without :// is used unchanged", "/data/clip.mp4", "admin", "12345", "/data/clip.mp4"},
        {"an empty password leaves the URL without credentials", "rtsp://cam/", "admin", "", "rtsp://cam/"},
        {"an empty user leaves the URL without credentials", "rtsp://cam/", "", "12345", "rtsp://cam/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(BuildStreamUrl(c.url, c.user, c.password), c.expected);
    }
}

class UnknownSpace : public IFreeSpaceProbe {
public:
    std::optional<Space> Probe(const QString&) override { return std::nullopt; }
};

class FakeStreamHost : public IStreamHost {
public:
    VLCMediaPlayer* StreamPlayer() override { return player; }
    void SetTreeItemOnline(const CTermCamera*, bool online) override { onlineMarks.push_back(online); }
    void SetCruiseKey(const CTermCamera*, bool pressed) override { cruiseKeys.push_back(pressed); }
    void CheckDiskAlarm() override {}
    void ShowRecordIcon(ICellView*, int reasons) override { icons.push_back(reasons); }
    void PictureStored(const QString& path) override { pictures << path; }
    void ShowCellMessage(ICellView*, const QString& text) override { messages << text; }
    void ShowLangMessage(unsigned textId) override { langMessages.push_back(textId); }

    VLCMediaPlayer* player = nullptr;
    std::vector<bool> onlineMarks;
    std::vector<bool> cruiseKeys;
    std::vector<int> icons;
    QStringList pictures;
    QStringList messages;
    std::vector<unsigned> langMessages;
};

class FakeCell : public ICellView {
public:
    QObject* Window() override { return nullptr; }
    VideoSurface* Surface() override { return &surface; }
    void SetShownChannel(CVideoChannel* channel) override { shownChannel = channel; }
    CVideoChannel* ShownChannel() const override { return shownChannel; }
    void SetShownStream(IVideoStream* stream) override { shownStream = stream; }
    IVideoStream* ShownStream() const override { return shownStream; }
    void OnChannelClosed(bool) override {}
    void OnChannelLink(int) override {}
    void ResetTitle(bool show) override { titles.push_back(show); }
    void ShowAudioIcon(int) override {}
    void StartAlarmIcon() override {}
    void ClearAlarmIcon() override {}
    void Repaint() override {}
    bool TalkIsPlain() const override { return false; }
    void ResetTalkState() override {}
    void ClearScreenTalking() override {}
    void PlayCaptureSound() override { ++captureSounds; }

    CImageVideoSurface surface{QSize(176, 144)};
    CVideoChannel* shownChannel = nullptr;
    IVideoStream* shownStream = nullptr;
    std::vector<bool> titles;
    int captureSounds = 0;
};

const char* kRecorderSite = "[Site]\r\nLinkTime=10\r\nConnectTime=200\r\n"
                            "[Recorder1]\r\nName=Yard NVR\r\nAddress=127.0.0.1\r\nPort=8000\r\n"
                            "User=admin\r\nPassword=p@ss:1\r\nChannels=1\r\n";

class VideoStreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_player = new VLCMediaPlayer(kSystemMediaLibrary); }
    static void TearDownTestSuite() {
        delete s_player;
        s_player = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(s_player->IsEnabled());
        m_host.player = s_player;
        m_folder.Write(QStringLiteral("site.ini"), kRecorderSite);
        CSimSite::Instance().Load(m_folder.File(QStringLiteral("site.ini")));
        NET_DVR_Init();
        m_param.FILEPACKTIME = 1;
        g_pSysParam = &m_param;
        g_CurUser = CURRENT_USER();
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

        m_server.m_nKind = CTermServer::kUrlStream;
        m_server.m_strName = QStringLiteral("Yard");
        m_server.m_strAddress = QStringLiteral("127.0.0.1");
        m_server.m_wPort = 8000;
        m_server.m_strUser = QStringLiteral("admin");
        m_server.m_strPassword = QStringLiteral("p@ss:1");
        m_server.m_strUrl = QString::fromLatin1(m_stream.Url());
        m_camera.m_pServer = &m_server;
        m_camera.IMAGESMOOTH = 200;
    }
    void TearDown() override {
        m_videoStream.reset();
        m_disks.reset();
        NET_DVR_Cleanup();
        CSimSite::Instance().Unload();
        g_pSysParam = nullptr;
        g_CurUser = CURRENT_USER();
        QCoreApplication::sendPostedEvents();
    }

    CVideoStream& Stream() {
        if (!m_videoStream)
            m_videoStream = std::make_unique<CVideoStream>(m_host, *m_disks, &m_camera);
        return *m_videoStream;
    }
    bool AttachAndPlay() {
        Stream().AttachWnd(&m_cell);
        return WaitFor([&] { return Stream().State() == CVideoStream::kPlaying && Stream().IsPtzLoggedIn(); });
    }
    QStringList StoreFiles(const QString& suffix) const {
        QStringList files;
        QDirIterator it(m_folder.File(QStringLiteral("d")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.endsWith(suffix))
                files << file;
        }
        return files;
    }

    static VLCMediaPlayer* s_player;
    TempProgramFolder m_folder;
    CSimUrlCamera m_stream;
    CSysParam m_param;
    std::unique_ptr<CDiskAdmin> m_disks;
    FakeStreamHost m_host;
    FakeCell m_cell;
    CTermServer m_server;
    CTermCamera m_camera;
    std::unique_ptr<CVideoStream> m_videoStream;
};

VLCMediaPlayer* VideoStreamTest::s_player = nullptr;

// Attached to a cell, the stream plays the device's URL with its
// credentials, shows online and logs its PTZ link in; PTZ codes then steer
// the recorder's camera.
TEST_F(VideoStreamTest, PlaysInTheCellAndLogsThePtzLinkIn) {
    ASSERT_TRUE(AttachAndPlay());
    EXPECT_EQ(m_cell.shownStream, &Stream());
    EXPECT_TRUE(Stream().IsPlaying());
    EXPECT_EQ(m_host.onlineMarks, std::vector<bool>({true}));
    EXPECT_EQ(Stream().BuildUrl(), "http://admin:p%40ss%3A1@" + m_server.m_strUrl.mid(7));
    ASSERT_TRUE(m_cell.surface.WaitForFrames(5, 10000));
    EXPECT_EQ(m_cell.surface.LastFrame().size(), QSize(176, 144));

    ASSERT_TRUE(Stream().PtzControl(1, 7));
    const auto nvr = CSimSite::Instance().Recorder(QStringLiteral("Yard NVR"));
    EXPECT_TRUE(nvr->PtzState(1).moving);
    ASSERT_TRUE(Stream().PtzControl(15, 7));
    EXPECT_FALSE(nvr->PtzState(1).moving);

    Stream().Stop(false);
    EXPECT_EQ(m_cell.shownStream, nullptr);
    EXPECT_EQ(Stream().Cell(), nullptr);
    EXPECT_EQ(Stream().State(), CVideoStream::kIdle);
}

// A lost stream shows offline, ends its recording and its PTZ login, and is
// reopened on the fourth second after every failure, counted by the device
// walk through the stream as the tree holds it.
TEST_F(VideoStreamTest, ALostStreamIsReopenedOnTheFourthSecond) {
    m_server.m_strUrl = QStringLiteral("http://127.0.0.1:%1/live.mjpg").arg(CSimUrlCamera::ClosedPort());
    Stream().AttachWnd(&m_cell);
    ASSERT_TRUE(WaitFor([&] { return Stream().IsReconnecting(); }));
    EXPECT_EQ(m_host.onlineMarks, std::vector<bool>({false}));
    EXPECT_FALSE(Stream().IsPtzLoggedIn());
    ISecondTicks* walk = static_cast<IVideoStream&>(Stream()).SecondTicks();
    ASSERT_NE(walk, nullptr);
    for (int second = 1; second <= CVideoStream::kReopenAfterSec; ++second) {
        walk->OnSecond();
        EXPECT_TRUE(Stream().IsReconnecting()) << second;
    }
    m_server.m_strUrl = QString::fromLatin1(m_stream.Url());
    walk->OnSecond();
    EXPECT_FALSE(Stream().IsReconnecting()) << "reopened";
    EXPECT_TRUE(WaitFor([&] { return Stream().State() == CVideoStream::kPlaying; }));
}

// The system log gets the stream's link state once per change: a URL that
// keeps failing to open is logged once, and once more when it plays.
TEST_F(VideoStreamTest, TheLinkStateIsLoggedOncePerChange) {
    TestSysLogContext context;
    CSysLogWriter log(context);
    log.SetLogFolder(m_folder.Path());
    g_pSysLog = &log;
    m_param.LOGSAVE = 1;
    const auto linkTexts = [&] {
        QStringList texts;
        const QDir dir(log.LocalFolder());
        for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
            for (const SYSLOG_RECORD& record : ReadRecords(dir.filePath(name)))
                if (record.type == SYSLOG_CONNECTION)
                    texts << TextCodec::DecodeField(record.text, sizeof record.text);
        return texts;
    };
    m_server.m_strUrl = QStringLiteral("http://127.0.0.1:%1/live.mjpg").arg(CSimUrlCamera::ClosedPort());
    Stream().AttachWnd(&m_cell);
    ISecondTicks* walk = static_cast<IVideoStream&>(Stream()).SecondTicks();
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(WaitFor([&] { return Stream().IsReconnecting(); }));
        for (int second = 0; second <= CVideoStream::kReopenAfterSec; ++second)
            walk->OnSecond();
    }
    ASSERT_TRUE(WaitFor([&] { return Stream().IsReconnecting(); }));
    EXPECT_EQ(linkTexts(), QStringList({GetLangString(268)}));

    m_server.m_strUrl = QString::fromLatin1(m_stream.Url());
    for (int second = 0; second <= CVideoStream::kReopenAfterSec; ++second)
        walk->OnSecond();
    ASSERT_TRUE(WaitFor([&] { return Stream().State() == CVideoStream::kPlaying; }));
    EXPECT_EQ(linkTexts(), QStringList({GetLangString(268), GetLangString(267)}));
    m_videoStream.reset();
    g_pSysLog = nullptr;
}

// A URL that never answers counts as lost after the opening limit.
TEST_F(VideoStreamTest, ASilentUrlFailsWithinTheBound) {
    CSimUrlCamera silent(CSimUrlCamera::Mode::Silent);
    m_server.m_strUrl = QString::fromLatin1(silent.Url());
    const auto start = std::chrono::steady_clock::now();
    Stream().AttachWnd(&m_cell);
    EXPECT_LE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(VLCMediaPlayer::kFirstEventWaitMs + 1000));
    for (int second = 0; second <= CVideoStream::kOpenLimitSec; ++second) {
        EXPECT_FALSE(Stream().IsReconnecting());
        Stream().OnSecond();
    }
    EXPECT_TRUE(Stream().IsReconnecting());
    EXPECT_EQ(Stream().State(), CVideoStream::kIdle);
}

// A manual recording writes a file of the store that plays back and closes
// its index entry; the schedule starts a recording inside its window and
// ends it outside.
TEST_F(VideoStreamTest, RecordsIntoTheStoreAndFollowsTheSchedule) {
    ASSERT_TRUE(AttachAndPlay());
    Stream().StartRecord(CVideoStream::kManualRecord);
    ASSERT_EQ(Stream().RecordReasons(), CVideoStream::kManualRecord);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Stream().StopRecord();
    EXPECT_EQ(Stream().RecordReasons(), 0);
    EXPECT_EQ(m_host.icons, std::vector<int>({1, 0}));
    const QStringList files = StoreFiles(QStringLiteral(".mp4"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_GT(QFileInfo(files[0]).size(), 1000);
    EXPECT_TRUE(s_player->ProbeUrl(files[0].toStdString())) << "the recording plays back";

    const QTime now = QTime::currentTime();
    const QTime later = now.addSecs(3600);
    auto& row = m_camera.m_timerRec[0];
    row.nDayCode = 9;
    if (later > now) { // not across midnight
        row.nStartHour = now.hour();
        row.nStartMinute = now.minute();
        row.nEndHour = later.hour();
        row.nEndMinute = later.minute();
        Stream().CheckScheduleRecord();
        EXPECT_EQ(Stream().RecordReasons(), CVideoStream::kScheduleRecord);
    }
    row.nDayCode = 10;
    Stream().CheckScheduleRecord();
    EXPECT_EQ(Stream().RecordReasons(), 0) << "a schedule recording ends outside the schedule";
}

// The record schedule's end minute is inside its window; day codes follow
// the camera schedules' rule.
TEST_F(VideoStreamTest, RecordScheduleIncludesTheEndMinute) {
    auto& row = m_camera.m_timerRec[0];
    row = {8, 17, 0, 17, 30}; // Saturday and Sunday, 17:00-17:30
    struct Case {
        int hhmm00;
        int weekday;
        bool matches;
    };
    const Case cases[] = {{173000, 6, true}, {173000, 7, true}, {173100, 7, false}, {165900, 6, false},
                          {170000, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Stream().InRecordSchedule(c.hhmm00, c.weekday), c.matches) << c.hhmm00 << " day " << c.weekday;
    row.nDayCode = 6;
    EXPECT_FALSE(Stream().InRecordSchedule(171000, 6)) << "6 is Sunday only";
    row.nDayCode = 10;
    EXPECT_FALSE(Stream().InRecordSchedule(171000, 7)) << "10 is off";
}

// A snapshot needs a playing stream and the snapshot right; it is stored as
// a BMP file of the store, reported and heard.
TEST_F(VideoStreamTest, SnapshotNeedsARightAndAPlayingStream) {
    Stream().TakeSnapshot(true);
    EXPECT_TRUE(m_host.langMessages.empty()) << "not playing: nothing shown";
    ASSERT_TRUE(AttachAndPlay());
    ASSERT_TRUE(m_cell.surface.WaitForFrames(3, 10000));
    g_CurUser.rights[8] = 0;
    Stream().TakeSnapshot(true);
    EXPECT_EQ(m_host.langMessages, std::vector<unsigned>({319}));
    EXPECT_TRUE(StoreFiles(QStringLiteral(".bmp")).isEmpty());
    EXPECT_EQ(m_cell.captureSounds, 0);
    g_CurUser.rights[8] = 1;
    Stream().TakeSnapshot(true);
    EXPECT_EQ(m_cell.captureSounds, 1) << "a stored picture plays the cell's capture sound";
    const QStringList pictures = StoreFiles(QStringLiteral(".bmp"));
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(QImage(pictures[0]).size(), QSize(160, 120));
    EXPECT_EQ(m_host.pictures, pictures);
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_TRUE(m_host.messages[0].endsWith(pictures[0]));
}

} // namespace
