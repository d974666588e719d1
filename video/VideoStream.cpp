/*
 * Runs one camera's URL stream as a small state machine driven by player events and a one-second
 * tick. AttachWnd binds a cell and opens a player in it; the player's callbacks are queued to the
 * receiver and end in OnPlayerEvent, which sets the state, the PTZ login and the schedule check. A
 * stop event closes a running file and sets m_bReconnect, on which OnSecond counts and then calls
 * Reopen. Files are opened in the playing state and have to be closed while the player handle
 * still exists. The pop-up's second player has its own handle but writes the same state.
 */
#include "video/VideoStream.h"

#include "common/Clock.h"
#include "common/GlobalHelpers.h"
#include "common/Lang.h"
#include "common/SysLogRecord.h"
#include "common/SysLogWriter.h"
#include "model/ScheduleMatch.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "storage/DiskAdmin.h"
#include "video/ICellView.h"
#include "video/IStreamHost.h"
#include "video/LinkStatusText.h"
#include "video/StreamUrl.h"
#include "video/VideoChannel.h"

#include <QFile>
#include <QImage>
#include <QObject>

using namespace TuvikVLCMediaPlayer;

namespace {

constexpr int kRightSnapshot = 8;
constexpr int kRightLocalRecord = 9;
constexpr unsigned kTextNoRight = 319;
constexpr unsigned kTextNotLinked = 909;
constexpr unsigned kTextSavedIn = 910;
constexpr unsigned kTextSnapshotFailed = 911;

// The pack time is in minutes and falls back to 20 without loaded settings, which gives 1,200,000
// ms. The cast comes before the multiplication, so a long setting is multiplied in 64 bits.
int64_t PackMs() {
    return int64_t(g_pSysParam ? g_pSysParam->FILEPACKTIME : 20) * 60000;
}

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// The library writes its own picture format; the store keeps BMP files.
bool SnapshotAsBmp(VLCMediaPlayer& player, void* handle, const QString& path) {
    // The temporary picture lies beside its target: "a.bmp" gives "a.bmp.png". QImage has read the
    // pixels into memory before the file is removed, and the removal does not depend on success.
    const QString picture = path + QStringLiteral(".png");
    const bool taken = player.TakeSnapshot(handle, Utf8(picture), 0, 0);
    const QImage image(picture);
    QFile::remove(picture);
    return taken && !image.isNull() && image.save(path, "BMP");
}

} // namespace

CVideoStream::CVideoStream(IStreamHost& host, CDiskAdmin& disks, CTermCamera* camera)
    : m_host(host), m_disks(disks), m_pCamera(camera), m_receiver(std::make_unique<QObject>()) {}

CVideoStream::~CVideoStream() {
    // Both players were given this object as callback data, so the cell's player (in Stop) and the
    // pop-up's player (in OpenInWindow) are closed before the members go.
    Stop(false);
    OpenInWindow(nullptr);
    m_nState = kIdle;
    m_bPlaying = false;
    m_ptz.Logout();
}

VLCMediaPlayer* CVideoStream::Player() const {
    return m_host.StreamPlayer();
}

QString CVideoStream::BuildUrl() const {
    const CTermServer* server = m_pCamera ? m_pCamera->m_pServer : nullptr;
    return server ? BuildStreamUrl(server->m_strUrl, server->m_strUser, server->m_strPassword) : QString();
}

// ---- cell and players ----

void CVideoStream::HideCellChannel() {
    if (CVideoChannel* channel = m_pCell->ShownChannel()) {
        channel->ShowInWnd(false, nullptr, false);
        m_pCell->SetShownChannel(nullptr);
    }
}

void CVideoStream::ShowInCell() {
    m_pCell->SetShownStream(this);
    m_pCell->ResetTitle(true);
}

void CVideoStream::OpenCellPlayer() {
    VLCMediaPlayer* player = Player();
    if (!player || !m_pCell)
        return;
    // A fresh attempt gets the full opening limit in OnSecond. The callers have checked the
    // camera, which is used below without a test.
    m_nOpeningSec = 0;
    m_hPlayer = player->OpenPlayer(m_pCell->Surface(), Utf8(BuildUrl()), m_pCamera->IMAGESMOOTH);
    if (!m_hPlayer)
        return;
    // The callback is in place before playing starts, so that the first event is not missed.
    player->SetEventCallback(m_hPlayer, OnPlayerCallback, this);
    player->Play(m_hPlayer);
}

void CVideoStream::AttachWnd(ICellView* cell) {
    if (!m_pCamera || !m_pCamera->m_pServer || !Player())
        return;
    if (m_hPlayer) {
        Player()->ClosePlayer(m_hPlayer);
        m_hPlayer = nullptr;
    }
    // The previous cell may show another camera by now; its stream and title are cleared only if
    // it still shows this one.
    if (m_pCell && m_pCell->ShownStream() == this) {
        m_pCell->SetShownStream(nullptr);
        m_pCell->ResetTitle(false);
    }
    m_pCell = cell;
    if (!m_pCell)
        return;
    HideCellChannel();
    ShowInCell();
    OpenCellPlayer();
}

void CVideoStream::Stop(bool keepCell) {
    // The file is closed before the player, because ending the recording needs the open player
    // handle.
    if (m_nRecord)
        CloseRecordFile();
    if (m_hPlayer) {
        if (VLCMediaPlayer* player = Player())
            player->ClosePlayer(m_hPlayer);
        m_hPlayer = nullptr;
    }
    m_bReconnect = false;
    m_nState = kIdle;
    m_bPlaying = false;
    if (!m_pCell)
        return;
    HideCellChannel();
    // With keepCell the cell stays bound and goes on naming this stream, which Reopen relies on
    // after its Stop(true).
    if (!keepCell && m_pCell->ShownStream() == this)
        m_pCell->SetShownStream(nullptr);
    m_pCell->ResetTitle(false);
    if (!keepCell)
        m_pCell = nullptr;
}

void CVideoStream::Reopen() {
    if (!m_pCell || !m_pCamera || !m_pCamera->m_pServer)
        return;
    m_bReconnect = false;
    m_nReconnectSec = 0;
    Stop(true);
    m_pCell->SetShownChannel(nullptr);
    ShowInCell();
    OpenCellPlayer();
}

void CVideoStream::OpenInWindow(VideoSurface* surface) {
    VLCMediaPlayer* player = Player();
    if (!player)
        return;
    if (m_hWndPlayer) {
        player->ClosePlayer(m_hWndPlayer);
        m_hWndPlayer = nullptr;
    }
    if (!surface || !m_pCamera || !m_pCamera->m_pServer)
        return;
    m_hWndPlayer = player->OpenPlayer(surface, Utf8(BuildUrl()), m_pCamera->IMAGESMOOTH);
    if (!m_hWndPlayer)
        return;
    player->SetEventCallback(m_hWndPlayer, OnWindowPlayerCallback, this);
    player->Play(m_hWndPlayer);
}

void CVideoStream::StartPreview() {
    if (!m_pCell || !m_hPlayer || !Player())
        return;
    Player()->Stop(m_hPlayer);
    Player()->Play(m_hPlayer);
    m_bPlaying = true;
}

void CVideoStream::StopPreview() {
    if (!m_pCell || !m_hPlayer || !Player())
        return;
    // The handle is kept, so StartPreview can play again without opening a new player.
    Player()->Stop(m_hPlayer);
    m_bPlaying = false;
    m_pCell->ResetTitle(false);
}

void CVideoStream::Refit(const QString& ratio) {
    if (!m_hPlayer || !Player())
        return;
    Player()->Pause(m_hPlayer);
    Player()->SetAspectRatio(m_hPlayer, ratio.toStdString());
    Player()->Play(m_hPlayer);
}

// ---- player events ----

void CVideoStream::OnPlayerCallback(void* player, STREAMPLAYCODE code, void* user) {
    auto* stream = static_cast<CVideoStream*>(user);
    if (!stream)
        return;
    QMetaObject::invokeMethod(
        stream->m_receiver.get(),
        [stream, player, code] {
            // The handle is compared here and not in the callback, because m_hPlayer may change
            // while the event waits in the queue. An event whose handle is no longer the current
            // one is ignored.
            if (player == stream->m_hPlayer)
                stream->OnPlayerEvent(code);
        },
        Qt::QueuedConnection);
}

void CVideoStream::OnWindowPlayerCallback(void* player, STREAMPLAYCODE code, void* user) {
    auto* stream = static_cast<CVideoStream*>(user);
    if (!stream)
        return;
    QMetaObject::invokeMethod(
        stream->m_receiver.get(),
        [stream, player, code] {
            if (player == stream->m_hWndPlayer)
                stream->OnWindowPlayerEvent(code);
        },
        Qt::QueuedConnection);
}

void CVideoStream::LoginPtz() {
    const CTermServer* server = m_pCamera ? m_pCamera->m_pServer : nullptr;
    if (server)
        m_ptz.Login(server->m_strAddress, server->m_wPort, server->m_strUser, server->m_strPassword);
}

void CVideoStream::OnPlayerEvent(STREAMPLAYCODE code) {
    if (!m_pCell)
        return;
    m_nOpeningSec = 0;
    LogLinkState(code == STREAMPLAYCODE_PLAYING);
    if (code == STREAMPLAYCODE_STOPPED) {
        m_bSchedCheck = false;
        m_nSchedSec = 0;
        m_pCell->ResetTitle(false);
        m_host.SetTreeItemOnline(m_pCamera, false);
        // The player handle stays open for now: OnPlaybackEnded needs it to end a running
        // recording, and Reopen closes it later through Stop(true).
        m_bReconnect = true;
        m_nState = kIdle;
        OnPlaybackEnded();
        m_ptz.Logout();
        return;
    }
    m_pCell->ResetTitle(true);
    m_host.SetTreeItemOnline(m_pCamera, true);
    m_nState = kPlaying;
    m_bPlaying = true;
    LoginPtz();
    // Schedule checks begin with playback and count from zero, so the first one comes on the
    // eleventh tick.
    m_bSchedCheck = true;
    m_nSchedSec = 0;
}

void CVideoStream::LogLinkState(bool linked) {
    // The stored value starts at -1, so the first event counts as a change. It is updated before
    // the log settings are tested, so a change that happens with logging off is not written later.
    if (int(linked) == m_nLoggedLink)
        return;
    m_nLoggedLink = int(linked);
    if (!g_pSysParam || !g_pSysParam->LOGSAVE || !g_pSysLog)
        return;
    const int result = linked ? RAVEL_LINK_OK : RAVEL_LINK_FAILED;
    g_pSysLog->WriteLog(SYSLOG_CONNECTION, m_pCamera->GetFullName(), uint8_t(m_pCamera->m_nChannel),
                        LinkStatusText(result));
}

void CVideoStream::OnWindowPlayerEvent(STREAMPLAYCODE code) {
    const bool playing = code == STREAMPLAYCODE_PLAYING;
    m_nState = playing ? kPlaying : kIdle;
    m_bPlaying = playing;
    if (playing)
        LoginPtz();
    else
        m_ptz.Logout();
}

// ---- recording ----

int64_t CVideoStream::NowSeconds() {
    return DefaultClock().LocalNow().toSecsSinceEpoch();
}

void CVideoStream::StartRecord(int reason) {
    if (!m_hPlayer || m_nState != kPlaying || !Player())
        return;
    m_host.CheckDiskAlarm();
    // A running recording is left alone and the call merely refreshes the icon. The reason is
    // noted after the player has accepted the file; if it refuses, the new file is closed again
    // and m_nRecord stays 0.
    if (m_nRecord == 0 && m_disks.IsRecordingAllowed()) {
        const CTermServer* server = m_pCamera->m_pServer;
        CDiskAdmin::NewFile file;
        if (server &&
            m_disks.CreateRecordFile(server->m_strName, server->m_strDeviceText, m_pCamera->m_nChannel, reason,
                                     file)) {
            if (Player()->StartRecord(m_hPlayer, Utf8(file.path))) {
                m_nRecord |= reason;
                m_bSchedCheck = true;
                m_nSchedSec = 0;
                // The file's age is measured on the monotonic clock, so a change of the system
                // time does not shift the cut.
                m_recordStartMs = DefaultClock().MonotonicMs();
                m_recordPath = file.path;
                m_indexPath = file.indexPath;
                m_indexEntry = file.entryOffset;
            } else {
                m_disks.CloseRecordFile(file.path);
            }
        }
    }
    m_host.ShowRecordIcon(m_pCell, m_nRecord);
}

// The running file gets its end time and is closed.
void CVideoStream::CloseRecordFile() {
    m_disks.UpdateRecordTimes(m_indexPath, m_indexEntry, 0, NowSeconds());
    // The reasons drop to 0 only when the player confirms the stop; CheckScheduleRecord tests this
    // before it starts the next file.
    if (VLCMediaPlayer* player = Player(); player && player->StopRecord(m_hPlayer))
        m_nRecord = 0;
    m_disks.CloseRecordFile(m_recordPath);
}

void CVideoStream::StopRecord() {
    if (m_nRecord)
        CloseRecordFile();
    m_host.ShowRecordIcon(m_pCell, m_nRecord);
}

void CVideoStream::OnPlaybackEnded() {
    StopRecord();
    m_bPlaying = false;
}

bool CVideoStream::InRecordSchedule(int hhmm00, int weekday) const {
    // A row from 8:00 to 18:30 gives the limits 80000 and 183059. At 18:30 the argument is 183000
    // and matches; at 18:31 it is 183100 and does not.
    for (const CTermCamera::TIMER_RECORD_ENTRY& row : m_pCamera->m_timerRec) {
        if (ScheduleMatch::DayMatches(row.nDayCode, weekday) &&
            row.nStartHour * 10000 + row.nStartMinute * 100 <= hhmm00 &&
            hhmm00 < row.nEndHour * 10000 + row.nEndMinute * 100 + 59)
            return true;
    }
    return false;
}

// A schedule recording runs while a row matches and ends outside the
// schedule; a running file is cut every pack time.
void CVideoStream::CheckScheduleRecord() {
    // Without the right whatever is running ends, a manual recording included.
    if (!GetUserRight(kRightLocalRecord)) {
        StopRecord();
        return;
    }
    if (!m_hPlayer || !m_pCamera)
        return;
    const QDateTime now = DefaultClock().LocalNow();
    const bool matching =
        InRecordSchedule(now.time().hour() * 10000 + now.time().minute() * 100, now.date().dayOfWeek());
    if (m_nRecord == 0) {
        if (matching)
            StartRecord(kScheduleRecord);
        return;
    }
    // The reasons are bits. Outside the schedule 3 (manual and schedule) becomes 1 and the file
    // goes on, while 2 becomes 0 and the file ends.
    const int reasons = matching ? m_nRecord : m_nRecord & ~kScheduleRecord;
    if (reasons == 0) {
        StopRecord();
        return;
    }
    m_nRecord = reasons;
    if (DefaultClock().MonotonicMs() - m_recordStartMs < PackMs())
        return;
    // The start time is renewed before the stop, so a stop the player refuses is tried again after
    // another full pack time and not on the next check. A stop that works is followed by a new
    // file with the same reasons.
    m_recordStartMs = DefaultClock().MonotonicMs();
    StopRecord();
    if (m_nRecord == 0)
        StartRecord(reasons);
    m_nSchedSec = 0;
}

// ---- snapshot, PTZ, timer ----

void CVideoStream::TakeSnapshot(bool showResult) {
    if (m_nState != kPlaying || !m_pCamera || !m_pCamera->m_pServer || !Player())
        return;
    if (!GetUserRight(kRightSnapshot)) {
        m_host.ShowLangMessage(kTextNoRight);
        return;
    }
    if (!m_hPlayer) {
        m_host.ShowLangMessage(kTextNotLinked);
        return;
    }
    if (!m_disks.IsRecordingAllowed())
        return;
    QString path;
    // The store hands out the path first and the picture is then written to it. Failure of either
    // step ends in the same message, or in silence without showResult.
    const bool stored = m_disks.CreateBmpFile(m_pCamera->m_pServer->m_strName, m_pCamera->m_pServer->m_strDeviceText,
                                              m_pCamera->m_nChannel, path) &&
                        SnapshotAsBmp(*Player(), m_hPlayer, path);
    if (!showResult)
        return;
    if (stored) {
        if (m_pCell)
            m_pCell->PlayCaptureSound();
        m_host.PictureStored(path);
        m_host.ShowCellMessage(m_pCell, GetLangString(kTextSavedIn) + path);
    } else {
        m_host.ShowCellMessage(m_pCell, GetLangString(kTextSnapshotFailed));
    }
}

bool CVideoStream::PtzControl(int code, int param) {
    return m_ptz.Command(code, param);
}

bool CVideoStream::StartCruise(int route) {
    if (!m_pCamera || !m_ptz.IsLoggedIn())
        return false;
    return m_ptz.StepCruise(CHCNetPtzLink::kManualCruise, true, route, m_pCamera->m_routes) != 0;
}

bool CVideoStream::StopCruise() {
    if (m_ptz.CruiseState() == CHCNetPtzLink::kScheduledCruise)
        return true;
    m_ptz.StepCruise(CHCNetPtzLink::kNoCruise, false, -1, {});
    return false;
}

void CVideoStream::OnSecond() {
    if (!m_pCamera)
        return;
    if (m_bReconnect) {
        // With a limit of 3 the reopen comes on the fourth tick. With no reconnect due, a player
        // that is open but not playing is counted instead, and its eleventh tick takes the same
        // path as a real stop event, which sets m_bReconnect.
        if (++m_nReconnectSec > kReopenAfterSec)
            Reopen();
    } else if (m_hPlayer && m_nState != kPlaying && ++m_nOpeningSec > kOpenLimitSec) {
        OnPlayerEvent(STREAMPLAYCODE_STOPPED);
    }
    if (const std::optional<bool> key = m_ptz.Tick(m_pCamera->m_routes, DefaultClock().LocalNow()))
        m_host.SetCruiseKey(m_pCamera, *key);
    if (m_bSchedCheck && ++m_nSchedSec > kScheduleCheckSec)
        CheckScheduleRecord();
}
