/*
 * Runs the stream of one camera: opening, showing it in a cell, retrying after a loss and turning
 * device events into alarms. Link results are posted to the main window and applied by
 * OnLinkEvent, while other device events are handled directly on the thread that calls
 * MessageCallback. Alarm bits, inputs, outputs, countdowns and mail times are therefore shared
 * under m_stateMutex. A tick each second ages the countdowns for the retry, the schedule check and
 * the no-person alarm. An alarm event reads its settings once into an EventContext, passes the
 * schedule, then goes through pop-up, log, list, recording, picture, mail and outputs, and ends in
 * Tail, which informs the cell and sends the SMS.
 */
#include "video/VideoChannel.h"

#include "video/AlarmListItem.h"
#include "video/AlarmPopupMsg.h"
#include "video/AlarmSmsText.h"
#include "video/ChannelEventSettings.h"
#include "video/ChannelMessages.h"
#include "video/ICellView.h"
#include "video/IChannelHost.h"
#include "video/IChannelLinkage.h"
#include "video/IChannelRecorder.h"
#include "video/IEMapMarks.h"
#include "video/LinkStatusText.h"
#include "video/TemperatureLink.h"

#include "common/Clock.h"
#include "common/GlobalHelpers.h"
#include "common/Lang.h"
#include "common/MessageEvent.h"
#include "common/PathMapper.h"
#include "common/ProgramFolder.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"
#include "common/TimeText.h"
#include "common/WorkerThread.h"
#include "model/ISecondTicks.h"
#include "model/IVideoStream.h"
#include "model/RecGroup.h"
#include "model/ScheduleMatch.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/surface/VideoSurface.h"
#include "platform/tindrel/Tindrel.h"

#include <QDir>
#include <QRect>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {
constexpr int kNameBuffer = 40;
constexpr int kReconnectLimit = 5;
constexpr int kScheduleLimit = 10;
constexpr uint64_t kPopupSpacing = 30'000'000; // 3 s in 100-ns units
constexpr int kMailJpegWaitMs = 4000;
// Bit positions in the latched and pending masks: motion 0, video loss 1, cover 2, device inputs
// from 7, box inputs from 23. Box input index 2 is bit 25; from index 9 on the bit lies beyond 32,
// so the masks must stay 64 bits wide.
constexpr int kBoxInputBit = 23;
constexpr int kFirstInputBit = 7;
constexpr int kLogAlarm = 1;
constexpr int kLogLink = 0;

uint32_t TickMs() {
    // Cut to 32 bits, so the value wraps after about 49.7 days. Compare two ticks by unsigned
    // subtraction, as ExpireInputs does, not by size.
    return static_cast<uint32_t>(DefaultClock().MonotonicMs());
}

SYSTEMTIME ToSystemTime(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    SYSTEMTIME st;
    st.wYear = static_cast<uint16_t>(d.year());
    st.wMonth = static_cast<uint16_t>(d.month());
    // Qt counts Monday as 1 and Sunday as 7, SYSTEMTIME counts Sunday as 0; 7 % 7 gives that 0 and
    // leaves the other days unchanged.
    st.wDayOfWeek = static_cast<uint16_t>(d.dayOfWeek() % 7);
    st.wDay = static_cast<uint16_t>(d.day());
    st.wHour = static_cast<uint16_t>(t.hour());
    st.wMinute = static_cast<uint16_t>(t.minute());
    st.wSecond = static_cast<uint16_t>(t.second());
    st.wMilliseconds = static_cast<uint16_t>(t.msec());
    return st;
}

// The returned array owns the bytes. Callers that store constData() in a record must keep the
// array alive until the call that uses the record is over.
QByteArray Field(const QString& text) {
    return TextCodec::EncodeFixed(text, kNameBuffer);
}

// The dotted address with its last number increased by one ("10.2.0.10" ->
// "10.2.0.11"); empty when the text has no dot or its last part is no number.
QString NeighbourAddress(const QString& address) {
    const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
    bool ok = false;
    const int last = dot < 0 ? 0 : address.mid(dot + 1).toInt(&ok);
    return ok ? address.left(dot + 1) + QString::number(last + 1) : QString();
}

// The login of the camera's server, copied under the tree lock for a call
// from a thread other than the GUI thread; found false once the camera left
// the tree.
struct ServerLogin {
    bool found = false;
    QByteArray name;
    QByteArray user;
    QByteArray password;
    uint8_t channel = 0;
};

ServerLogin LoginOf(const CTermCamera* camera) {
    ServerLogin login;
    std::lock_guard lock(CRecGroup::TreeLock());
    // The tree check has to come first: the camera's server may be read only while the camera is
    // known to be in the tree, and the lock keeps that true until the copies are made.
    if (!CRecGroup::IsCameraInTree(camera) || !camera->m_pServer)
        return login;
    const CTermServer& server = *camera->m_pServer;
    login.found = true;
    login.name = Field(server.m_strName);
    login.user = Field(server.m_strUser);
    login.password = Field(server.m_strPassword);
    login.channel = static_cast<uint8_t>(camera->m_nChannel);
    return login;
}

bool LogOn() {
    return g_pSysParam && g_pSysParam->LOGSAVE && g_pSysLog;
}
} // namespace

// What one device event works with: the camera's settings and the time read
// once at its start, and the SMS kinds it collects.
struct CVideoChannel::EventContext {
    ChannelEventSettings s;
    QDateTime now;
    SYSTEMTIME time;
    // Uses the same positions as the alarm masks: motion 1, loss 2, cover 4, device input i 0x80
    // << i. Input index 3 gives 0x400, which is bit 10.
    int smsBits = 0;
};

// The picture and mail of an alarm-box input, which wait on the camera.
struct CVideoChannel::BoxAlarmJob {
    // Holds a full copy of the event's context, so the worker thread does not read the settings
    // again and uses the time of the alarm, not that of the job.
    EventContext ctx;
    int input = 0;
    QString text;
    bool mail = false;
};

namespace {
constexpr uint32_t WM_BOX_ALARM_JOB = 1;
}

CVideoChannel::CVideoChannel(IChannelHost& host, CTermCamera* camera)
    : m_host(host), m_camera(camera), m_tempLink(std::make_unique<CTemperatureLink>(*this, host)) {
    ClearMailTicks();
}

CVideoChannel::~CVideoChannel() {
    m_boxWork.reset(); // its jobs use the recorder and the host
    m_tempLink->CloseAndWait();
    // Close ends plain talks only. One opened with an audio device is left running there, so it
    // has to be ended here with its own stop call.
    if (m_talk > 0 && m_host.TalkWithAudioDevice()) {
        RAVEL_ClientStopTalkEx(m_talk);
        m_talk = -1;
    }
    Close(false);
    if (m_ptzProtocol)
        TINDREL_CloseProtocol(m_ptzProtocol);
    if (m_linkage)
        m_linkage->ClearTvWallQueue(this);
}

// ---- PTZ protocol -------------------------------------------------------------

void CVideoChannel::OpenPtzProtocol() {
    std::lock_guard lock(m_stateMutex);
    // Set back by exactly the spacing, so the first alarm after this passes the test in
    // RequestAlarmPopup: the difference is 30,000,000, which is not below the limit.
    m_lastPopupTime = SystemTimeToFileTimeValue(ToSystemTime(DefaultClock().LocalNow())) - kPopupSpacing;
    if (!m_camera->m_strProtocolFile.isEmpty())
        LoadPtzProtocol(m_camera->m_strProtocolFile);
}

bool CVideoChannel::LoadPtzProtocol(const QString& path) {
    const QByteArray encoded = TextCodec::Encode(CPathMapper::ToLocal(path));
    if (m_ptzProtocol) {
        // Reloading keeps the handle. When it fails, the delay and the stored path stay as they
        // were, because both are written only after success.
        if (!TINDREL_ReloadProtocol(m_ptzProtocol, encoded.constData()))
            return false;
    } else {
        m_ptzProtocol = TINDREL_OpenProtocol(encoded.constData());
        if (!m_ptzProtocol)
            return false;
    }
    char text[TINDREL_TEXT_SIZE] = {};
    TINDREL_GetProtocolText(m_ptzProtocol, text);
    m_ptzDelay = ParseDelay(QByteArray(text));
    m_camera->m_strProtocolFile = path;
    return true;
}

int CVideoChannel::ParseDelay(const QByteArray& text) {
    const qsizetype at = text.indexOf("delay");
    if (at < 0)
        return 0;
    // 5 is the length of "delay". From "delay = 40" this leaves "= 40", then " 40" without the
    // sign, and sscanf skips the blank and reads 40. Text without a number gives 0.
    QByteArray rest = text.mid(at + 5).trimmed();
    if (rest.startsWith('='))
        rest = rest.mid(1);
    int value = 0;
    return std::sscanf(rest.constData(), "%d", &value) == 1 ? value : 0;
}

// ---- open and close ---------------------------------------------------------------

void CVideoChannel::OpenChannel(bool open, bool quiet) {
    if (open)
        Open(quiet);
    else
        Close(quiet);
}

void CVideoChannel::Open(bool quiet) {
    // An open stream is left untouched, so a repeated open neither restarts it nor resets its
    // countdowns.
    if (m_stream != -1)
        return;
    m_reconnect = {};
    SetScheduleCountdown({});
    // Link state 2 means opening, 1 linked, 3 closed, lost or not started. Stream commands that
    // need a live link test for 1.
    m_linkState = 2;
    WantSeconds();
    if (!quiet) {
        // A quiet open, as in Reconnect, skips this, so a preview that was switched off stays off
        // after a retry.
        m_showOnLink = m_camera->PREVIEW != 0;
        PostMessage(m_host.MainWindow(), WM_CHANNEL_OPENING, reinterpret_cast<intptr_t>(this), -1);
    }
    // Must be set before StartStream, which copies it into the open record.
    m_audioWanted = m_showOnLink && AttachedCell();
    {
        std::lock_guard lock(m_stateMutex);
        m_serverRecording = false;
        m_serverRecordFlags = 0;
    }
    m_stream = StartStream();
    if (m_stream == -1) {
        m_host.AppendLinkInfo(m_camera->GetFullName() + QStringLiteral(":") + GetLangString(348) +
                              QStringLiteral("\r\n\r\n"));
        m_linkState = 3;
        // Without a stream no link event will arrive, so the retry has to be armed here instead of
        // in OnLinkFailed.
        Arm(m_reconnect, kReconnectLimit);
        return;
    }
    ApplyStreamSettings(false);
}

int CVideoChannel::StartStream() {
    const CTermServer* server = m_camera->m_pServer;
    if (!server)
        return -1;
    // The record below stores plain pointers into these arrays, so they must stay in scope until
    // the start call returns.
    const QByteArray name = Field(server->m_strName);
    const QByteArray user = Field(server->m_strUser);
    const QByteArray password = Field(server->m_strPassword);
    const QByteArray address = Field(server->m_strAddress);
    ICellView* cell = AttachedCell();
    RAVEL_OPEN_RECORD record;
    record.serverName = name.constData();
    record.user = user.constData();
    record.password = password.constData();
    record.mode = static_cast<uint16_t>(m_camera->m_nTransport);
    record.audio = m_audioWanted ? 1 : 0;
    record.channel = static_cast<uint8_t>(m_camera->m_nChannel);
    record.surface = cell ? cell->Surface() : nullptr;
    record.bufferCount = g_pSysParam ? g_pSysParam->BUFFERCOUNT : 0;
    record.colorKey = 0x00FF00FF;
    record.messageCallback = &CVideoChannel::MessageCallback;
    // The raw pointer comes back in MessageCallback. The stream must therefore be stopped before
    // the channel is destroyed, which the destructor does through Close.
    record.messageUser = this;
    // Both start functions take the same arguments; they differ in whether the address is a domain
    // name.
    const auto start = server->m_bDomain ? &RAVEL_ClientStartByDomain : &RAVEL_ClientStart;
    return start(address.constData(), &record, server->m_wPort, m_camera->STREAM);
}

void CVideoChannel::ApplyStreamSettings(bool linked) {
    // Anti-tearing and sharpening wait for the link: Open calls this with false right after the
    // start, and OnLinked calls it again with true.
    if (linked) {
        RAVEL_ClientSetAntiTearing(m_stream, m_camera->PREVENTIMAGESPLIT);
        RAVEL_ClientSetSharpen(m_stream, m_camera->IMAGESHARP == 1 ? m_camera->STREN : -1);
    }
    RAVEL_ClientSetForwardFluency(m_stream, m_camera->TRANSMITSMOOTH);
    RAVEL_ClientSetPlayFluency(m_stream, m_camera->IMAGESMOOTH);
    RAVEL_ClientSetDecodeQuality(m_stream, m_camera->IMAGEQUALITY);
}

void CVideoChannel::Close(bool quiet) {
    // The countdowns are ended first, so a tick after the close neither reopens the stream nor
    // checks the schedule.
    m_reconnect = {};
    SetScheduleCountdown({});
    if (m_stream != -1) {
        // Callbacks and the local recording are ended while the stream handle is still valid;
        // RAVEL_ClientStop ends it.
        RAVEL_ClientSetDrawCallback(m_stream, nullptr, nullptr);
        RAVEL_ClientHeadDetection(m_stream, nullptr, nullptr);
        if (m_recorder)
            m_recorder->StopLocalRecord();
        RAVEL_ClientStop(m_stream);
        m_stream = -1;
    }
    StopPlainTalk();
    // Done even when no stream was open, so closing after a loss or a failed start still clears
    // the alarm and link state.
    ResetAfterLoss();
    {
        std::lock_guard lock(m_stateMutex);
        // ResetAfterLoss keeps the latched alarms, so that they outlast a lost link; a real close
        // drops them as well.
        m_alarmLatched = 0;
    }
    // After a quiet close m_hasLinked stays set, and ShouldRetry keeps treating the channel as one
    // that has worked before.
    if (!quiet)
        m_hasLinked = false;
    // These reasons serve to resume recording after a loss. A close is deliberate, so nothing is
    // to be resumed later.
    m_lostRecordReasons = 0;
    MarkDeviceAndInputs(0);
    MarkOutputs({});
    if (m_linkage)
        m_linkage->StopCruise(this);
    DetachCell(quiet);
}

// A talk opened with an audio device keeps running until the channel ends.
void CVideoChannel::StopPlainTalk() {
    ICellView* cell = AttachedCell();
    if (m_talk <= 0 || !cell || !cell->TalkIsPlain())
        return;
    RAVEL_ClientStopTalk(m_talk);
    m_talk = -1;
    cell->ResetTalkState();
}

void CVideoChannel::DetachCell(bool quiet) {
    ICellView* cell = AttachedCell();
    if (!cell)
        return;
    if (cell->TalkIsPlain())
        cell->ClearScreenTalking();
    cell->OnChannelClosed(quiet);
}

// The state a closed or lost stream leaves: outputs, inputs, mail ticks,
// pending alarms and the stream's own flags. The latched alarms stay.
void CVideoChannel::ResetAfterLoss() {
    m_linkState = 3;
    m_tempLink->Close();
    if (m_recorder)
        m_recorder->StopJpegCapture();
    {
        std::lock_guard lock(m_stateMutex);
        std::memset(m_outputState, 0, sizeof m_outputState);
        std::memset(m_inputState, 0, sizeof m_inputState);
        std::memset(m_inputTick, 0, sizeof m_inputTick);
        // Back at -1, so the first alarm after the next link is mailed without waiting for the
        // interval.
        ClearMailTicks();
        m_serverRecording = false;
        m_serverRecordFlags = 0;
        m_alarmPending = 0;
        m_serverState = 0;
    }
    m_audioWanted = false;
    m_streamType = 0;
    m_audioState = 0;
    m_serverPtzDelay = 0;
}

void CVideoChannel::Reconnect() {
    m_reconnect = {};
    Open(true);
}

void CVideoChannel::SetLinkage(IChannelLinkage* linkage) {
    m_linkage = linkage;
    std::lock_guard lock(m_stateMutex);
    // Written under the lock because WantSeconds reads this pointer from device-event threads too,
    // which hold the same lock.
    m_secondTicks = linkage ? linkage->SecondTicks() : nullptr;
}

// Under the state lock where other threads give the channel work, so that
// the walk's idle check and the work never cross.
void CVideoChannel::WantSeconds() {
    if (m_secondTicks)
        m_secondTicks->WantSeconds();
}

bool CVideoChannel::ReleaseSecondsIfIdle(const std::function<void()>& release) {
    if (m_stream != -1 || m_linkState != 3 || m_reconnect.on || m_wnd || m_wndAssist)
        return false;
    std::lock_guard lock(m_stateMutex);
    const auto on = [](uint8_t state) { return state != 0; };
    if (m_alarmPending || m_noPerson.on || m_schedule.on || std::any_of(std::begin(m_inputState), std::end(m_inputState), on) ||
        std::any_of(std::begin(m_outputState), std::end(m_outputState), on))
        return false;
    // Called with the lock still held: an event on another thread either came before the test and
    // was seen, or waits until after the release and then asks for the seconds again.
    release();
    return true;
}

// The walk asks every camera of a server before their seconds run: the
// linkage and the state the second reads under the lock are fetched
// meanwhile, so that the channels' reads overlap instead of each waiting
// behind its lock.
ISecondTicks* CVideoChannel::SecondTicks() {
    __builtin_prefetch(m_secondTicks);
    __builtin_prefetch(&m_stateMutex);
    __builtin_prefetch(&m_inputState[kInputs - 1]);
    return m_secondTicks;
}

void CVideoChannel::TickReconnect() {
    // Reconnect switches the countdown off before it opens, so a retry fires once. If the start
    // fails, Open arms it again.
    if (RunsOut(m_reconnect))
        Reconnect();
}

CVideoChannel::SecondState CVideoChannel::TickSecond() {
    // Runs before the lock is taken, because a reconnect goes through Open, which locks
    // m_stateMutex itself.
    TickReconnect();
    SecondState state;
    bool scheduleDue = false;
    {
        std::lock_guard lock(m_stateMutex);
        state = AlarmStateLocked();
        // Under the lock it is only decided whether the check is due; the recorder is called after
        // the lock is released.
        scheduleDue = RunsOut(m_schedule);
        state.noPersonDue = RunsOut(m_noPerson);
    }
    CheckScheduleWhenDue(scheduleDue);
    return state;
}

CVideoChannel::SecondState CVideoChannel::AlarmState() const {
    std::lock_guard lock(m_stateMutex);
    return AlarmStateLocked();
}

// The caller holds m_stateMutex. noPersonDue keeps its default here, since only TickSecond ages
// that countdown.
CVideoChannel::SecondState CVideoChannel::AlarmStateLocked() const {
    SecondState state;
    state.pending = m_alarmPending;
    std::memcpy(state.outputs, m_outputState, sizeof state.outputs);
    state.inputsOn =
        std::any_of(std::begin(m_inputState), std::end(m_inputState), [](uint8_t on) { return on != 0; });
    return state;
}

void CVideoChannel::TickSchedule() {
    bool due = false;
    {
        std::lock_guard lock(m_stateMutex);
        // This ages the same countdown as TickSecond; calling both in one second would make it run
        // out early.
        due = RunsOut(m_schedule);
    }
    CheckScheduleWhenDue(due);
}

bool CVideoChannel::RunsOut(Countdown& countdown) {
    // Counts only while switched on. With limit 5 it turns true on the sixth tick and stays true
    // on each later one until the countdown is reset.
    return countdown.on && ++countdown.count > countdown.limit;
}

void CVideoChannel::CheckScheduleWhenDue(bool due) {
    if (due && m_recorder)
        m_recorder->CheckScheduleRecord();
}

void CVideoChannel::SetNoPersonCountdown(Countdown countdown) {
    std::lock_guard lock(m_stateMutex);
    m_noPerson = countdown;
    if (countdown.on)
        WantSeconds();
}

void CVideoChannel::ClearPendingAlarms(uint64_t bits) {
    std::lock_guard lock(m_stateMutex);
    // Only the pending copy goes; the latched bits stay until ClearAlarm or Close.
    m_alarmPending &= ~bits;
}

void CVideoChannel::ExpireInputs(uint32_t nowMs, uint32_t holdMs, uint8_t (&states)[kInputs]) {
    std::lock_guard lock(m_stateMutex);
    for (int i = 0; i < kInputs; ++i) {
        // A tick of 0 means that no hold time is running. The unsigned subtraction also holds
        // across the wrap: now 5 and a tick of 4294967290 give an age of 11.
        if (m_inputTick[i] && nowMs - m_inputTick[i] >= holdMs) {
            m_inputState[i] = 0;
            m_inputTick[i] = 0;
        }
        // Copied after the expiry and under the same lock, so the caller gets the states as they
        // stand now.
        states[i] = m_inputState[i];
    }
}

void CVideoChannel::Arm(Countdown& countdown, int limit) {
    // Takes no lock, so it suits m_reconnect. The schedule and no-person countdowns are shared and
    // go through setters that lock.
    countdown = {true, 0, limit};
    WantSeconds();
}

// ---- link ------------------------------------------------------------------------------

void CVideoChannel::MessageCallback(int /*handle*/, int type, int value, void* user) {
    auto* channel = static_cast<CVideoChannel*>(user);
    // Link results change the stream and the cells, so they are posted to the main window. Other
    // events are handled here, on the caller's thread, and must lock shared state.
    if (type != RAVEL_EVENT_LINK) {
        channel->OnDeviceEvent(type, value);
        return;
    }
    QObject* main = channel->m_host.MainWindow();
    PostMessage(main, WM_CHANNEL_LINK_ICON, reinterpret_cast<intptr_t>(channel), value);
    PostMessage(main, WM_CHANNEL_LINK_EVENT, reinterpret_cast<intptr_t>(channel), value);
}

// A result that was on its way while the channel closed belongs to no
// stream and is dropped.
void CVideoChannel::OnLinkEvent(int result) {
    if (m_stream == -1)
        return;
    // Whatever the result, the running countdowns are over; OnLinkFailed arms the retry and
    // OnLinked the schedule anew.
    m_reconnect = {};
    SetScheduleCountdown({});
    ShowLinkStatus(result);
    if (result == RAVEL_LINK_OK)
        OnLinked();
    else
        OnLinkFailed(result);
}

void CVideoChannel::ShowLinkStatus(int result) {
    const QString text = LinkStatusText(result);
    if (text.isEmpty())
        return;
    if (LogOn())
        g_pSysLog->WriteLog(kLogLink, m_camera->GetFullName(), static_cast<uint8_t>(m_camera->m_nChannel), text);
    // Success is written to the log only; the link window gets just the failures.
    if (result != RAVEL_LINK_OK)
        m_host.AppendLinkInfo(m_camera->GetFullName() + QStringLiteral(":") + text + QStringLiteral("\r\n\r\n"));
}

void CVideoChannel::OnLinked() {
    // Set first, because ApplyMotionAlarmMode further down acts only in this state.
    m_linkState = 1;
    m_hasLinked = true;
    m_streamType = RAVEL_ClientGetStreamType(m_stream) & 0xFF;
    if (m_recorder)
        m_recorder->OnLinked(m_stream);
    // Bit 1 stands for a recording started by hand. With stored reasons 5 (manual and motion),
    // just the manual one is resumed here; the schedule check and new alarms bring back the
    // others.
    const bool manual = m_lostRecordReasons & 1;
    m_lostRecordReasons = 0;
    RestartScheduleCountdown();
    if (manual)
        SetLocalRecord(true, 1, true);
    if (m_recorder)
        m_recorder->CheckScheduleRecord();
    ResumeRestartRecording();
    // Passing m_wnd instead of null hides the picture but leaves the cell attached, so a later
    // EnablePreview still has a place to draw.
    if (!AttachedCell() || !m_showOnLink)
        ShowInWnd(false, m_wnd, false);
    else if (m_wnd)
        ShowInWnd(true, m_wnd, false);
    else
        ShowInWndAssist(true, m_wndAssist, false);
    if (m_flipped) {
        RAVEL_ClientFlipVideo(m_stream);
        m_flipped = false;
    }
    ApplyStreamSettings(true);
    ApplyMotionAlarmMode();
    if (m_onLinkState)
        m_onLinkState(true);
}

// The main window's restart list: "address+channel+bits" entries of the
// recordings that ran before a restart.
void CVideoChannel::ResumeRestartRecording() {
    const CTermServer* server = m_camera->m_pServer;
    if (!server)
        return;
    const QString key = QStringLiteral("%1+%2+").arg(server->m_strAddress).arg(m_camera->m_nChannel);
    const QString entry = m_host.TakeRestartEntry(key);
    if (entry.isEmpty())
        return;
    const int bits = entry.mid(entry.lastIndexOf(QLatin1Char('+')) + 1).toInt();
    SetLocalRecord(true, bits, true);
}

void CVideoChannel::OnLinkFailed(int result) {
    if (m_wnd)
        m_wnd->Repaint();
    if (m_recorder) {
        // A retry that fails again must not forget what the first loss stopped.
        m_lostRecordReasons |= m_recorder->RecordReasons();
        // The recording is stopped only after its reasons were saved, and while the stream it
        // reads is still open.
        m_recorder->StopLocalRecord();
    }
    if (m_stream != -1) {
        RAVEL_ClientStop(m_stream);
        m_stream = -1;
    }
    ResetAfterLoss();
    MarkOutputs({});
    if (m_wnd)
        m_wnd->OnChannelLink(result);
    if (m_onLinkState)
        m_onLinkState(false);
    // ShouldRetry relies on m_hasLinked, which ResetAfterLoss leaves alone.
    if (ShouldRetry(result))
        Arm(m_reconnect, kReconnectLimit);
}

bool CVideoChannel::ShouldRetry(int result) const {
    // A closed link ends the retries and a lost one is tried again. Other failures are retried if
    // the channel has linked since its last non-quiet close, or if AUTOLINK is set.
    if (result == RAVEL_LINK_CLOSED)
        return false;
    return result == RAVEL_LINK_LOST || m_hasLinked || (g_pSysParam && g_pSysParam->AUTOLINK);
}

// ---- display ------------------------------------------------------------------------------

// The lock keeps the cell from going while the call is queued.
void CVideoChannel::PostRecordIcon(bool on) {
    std::lock_guard lock(m_stateMutex);
    if (!m_cellWindow)
        return;
    QMetaObject::invokeMethod(
        m_cellWindow.data(),
        [window = m_cellWindow, on] {
            // The window is looked at only when the queued call runs. If the cell is gone by then,
            // the guarded pointer is null and the cast gives null as well.
            if (auto* cell = dynamic_cast<ICellView*>(window.data()))
                cell->ShowRecordIcon(on);
        },
        Qt::QueuedConnection);
}

ICellView* CVideoChannel::AttachedCell() const {
    // The main cell wins over the assisting one; null means that the channel is not shown
    // anywhere.
    return m_wnd ? m_wnd : m_wndAssist;
}

void CVideoChannel::ShowInWnd(bool show, ICellView* cell, bool reopen) {
    if (!show) {
        HideStream();
        // Hiding has two forms: with a cell given, just the stream is hidden; with null, the
        // channel also lets go of its main cell.
        if (!cell && m_wnd) {
            m_wnd->SetShownChannel(nullptr);
            m_wnd->ResetTitle(false);
            m_wnd = nullptr;
            std::lock_guard lock(m_stateMutex);
            // Posted icons and alarm messages move over to the assisting cell if there is one.
            m_cellWindow = m_wndAssist ? m_wndAssist->Window() : nullptr;
        }
        return;
    }
    // Leaves the old cell first, and with it the title and stream state. OnLinked passes m_wnd
    // itself; the nested call nulls that member, while the argument here keeps its value.
    if (m_wnd && m_wnd->ShownChannel() == this)
        ShowInWnd(false, nullptr, false);
    m_wnd = cell;
    if (!cell)
        return;
    WantSeconds();
    {
        std::lock_guard lock(m_stateMutex);
        m_cellWindow = cell->Window();
    }
    // When the stream is opened now, the picture follows later: OnLinked comes back here with
    // reopen false and starts the video.
    if (reopen && m_stream == -1) {
        cell->SetShownChannel(this);
        Open(false);
    } else {
        StopUrlStream(cell);
        cell->SetShownChannel(this);
        ShowStream(cell);
    }
    m_wnd->ResetTitle(true);
}

void CVideoChannel::ShowInWndAssist(bool show, ICellView* cell, bool reopen) {
    if (!show) {
        HideStream();
        if (!cell && m_wndAssist) {
            m_wndAssist->SetShownChannel(nullptr);
            m_wndAssist->ResetTitle(false);
            m_wndAssist = nullptr;
        }
        return;
    }
    m_wndAssist = cell;
    if (!cell)
        return;
    WantSeconds();
    // While a main cell exists it remains the target of posted icons and alarm messages.
    if (!m_wnd) {
        std::lock_guard lock(m_stateMutex);
        m_cellWindow = cell->Window();
    }
    cell->SetShownChannel(this);
    if (reopen && m_stream == -1)
        Open(false);
    else
        ShowStream(cell);
    cell->ResetTitle(true);
}

void CVideoChannel::ForgetCell(const ICellView* cell) {
    if (!cell)
        return;
    // Only the pointers are dropped and no method of the given cell is called, so this also suits
    // a cell that is being destroyed.
    if (m_wnd == cell)
        m_wnd = nullptr;
    if (m_wndAssist == cell)
        m_wndAssist = nullptr;
    ICellView* shown = m_wnd ? m_wnd : m_wndAssist;
    std::lock_guard lock(m_stateMutex);
    m_cellWindow = shown ? shown->Window() : nullptr;
}

// A URL stream the cell still plays gives way to this channel.
void CVideoChannel::StopUrlStream(ICellView* cell) {
    IVideoStream* stream = cell->ShownStream();
    if (!stream)
        return;
    // Stopped before this channel is entered in the cell, so two sources do not draw into one
    // surface.
    stream->Stop(false);
    cell->ResetTitle(false);
}

void CVideoChannel::ShowStream(ICellView* cell) {
    RAVEL_ClientAttach(m_stream, cell->Surface());
    // The surface is attached even with the preview off; only starting the video depends on this
    // flag.
    if (!m_showOnLink)
        return;
    if (RAVEL_ClientStartVideo(m_stream)) {
        m_tempLink->OnDisplayStarted(m_stream);
        StartAudio();
        m_audioWanted = true;
    }
    RAVEL_ClientSetDrawMode(m_stream, 1);
}

void CVideoChannel::StartAudio() {
    RAVEL_STREAM_INFO info;
    if (!RAVEL_ClientGetStreamInfo(m_stream, &info) || !info.audio) {
        // Audio state 0 means that the stream has no sound, 1 that it has sound but is silent, 2
        // that it is playing. The cell's icon shows this value.
        m_audioState = 0;
    } else if (m_audioOn) {
        m_audioState = RAVEL_ClientStartAudio(m_stream) ? 2 : 1;
    } else {
        RAVEL_ClientStopAudio(m_stream);
        m_audioState = 1;
    }
}

void CVideoChannel::HideStream() {
    RAVEL_ClientAttach(m_stream, nullptr);
    // 1 and unlisted values stop the video, while 2 and 3 merely hide it. 1 and 3 also set draw
    // mode 0, which ShowStream sets back to 1. Audio is stopped in each case.
    switch (m_camera->VIDEOPAGECHANGE) {
    case 1:
        RAVEL_ClientStopVideo(m_stream);
        RAVEL_ClientStopAudio(m_stream);
        RAVEL_ClientSetDrawMode(m_stream, 0);
        break;
    case 2:
        RAVEL_ClientHideVideo(m_stream);
        RAVEL_ClientStopAudio(m_stream);
        break;
    case 3:
        RAVEL_ClientHideVideo(m_stream);
        RAVEL_ClientStopAudio(m_stream);
        RAVEL_ClientSetDrawMode(m_stream, 0);
        break;
    default:
        RAVEL_ClientStopVideo(m_stream);
        RAVEL_ClientStopAudio(m_stream);
        break;
    }
    RAVEL_ClientRedrawWindow(m_stream, 0);
    m_audioWanted = false;
    m_audioOn = false;
}

void CVideoChannel::EnableAudio(bool on) {
    ICellView* cell = AttachedCell();
    if (!cell || on == m_audioOn)
        return;
    RAVEL_STREAM_INFO info;
    if (!RAVEL_ClientGetStreamInfo(m_stream, &info) || !info.audio) {
        // A failed audio start falls to the last branch, so flag and icon then say silent.
        m_audioState = 0;
    } else if (on && m_audioWanted && RAVEL_ClientStartAudio(m_stream)) {
        m_audioState = 2;
        m_audioOn = true;
    } else {
        RAVEL_ClientStopAudio(m_stream);
        m_audioState = 1;
        m_audioOn = false;
    }
    cell->ShowAudioIcon(m_audioState);
}

void CVideoChannel::EnablePreview(bool on) {
    ICellView* cell = AttachedCell();
    if (on && cell) {
        RAVEL_ClientAttach(m_stream, cell->Surface());
        if (RAVEL_ClientStartVideo(m_stream)) {
            StartAudio();
            RAVEL_ClientSetDrawMode(m_stream, 1);
            // Remembered only once the video has started; it decides whether OnLinked shows the
            // picture after a reconnect.
            m_showOnLink = true;
            m_audioWanted = true;
        }
    } else {
        // Also reached for on = true when no cell is attached: without a place to draw, the
        // preview counts as off.
        HideStream();
        m_showOnLink = false;
    }
    if (cell)
        cell->ShowAudioIcon(m_audioState);
    if (m_wnd)
        m_wnd->ResetTitle(on);
}

void CVideoChannel::ApplyDecodeQuality() {
    if (m_stream != -1)
        RAVEL_ClientSetDecodeQuality(m_stream, m_camera->IMAGEQUALITY);
}

void CVideoChannel::ApplyPlayFluency() {
    if (m_stream != -1)
        RAVEL_ClientSetPlayFluency(m_stream, m_camera->IMAGESMOOTH);
}

void CVideoChannel::ApplyForwardFluency() {
    if (m_stream != -1)
        RAVEL_ClientSetForwardFluency(m_stream, m_camera->TRANSMITSMOOTH);
}

void CVideoChannel::ApplyAntiTearing() {
    if (m_stream != -1 && m_linkState == 1)
        RAVEL_ClientSetAntiTearing(m_stream, m_camera->PREVENTIMAGESPLIT);
}

void CVideoChannel::ApplySharpen() {
    if (m_stream != -1 && m_linkState == 1)
        RAVEL_ClientSetSharpen(m_stream, m_camera->IMAGESHARP == 1 ? m_camera->STREN : -1);
}

void CVideoChannel::ApplyMotionAlarmMode() {
    if (m_stream == -1 || m_linkState != 1)
        return;
    // ClearAlarm takes m_stateMutex itself, so it has to run before the lock below.
    if (m_camera->VIDEOMOVEALARM)
        ClearAlarm();
    std::lock_guard lock(m_stateMutex);
    // A NOBODYALARM of 30 makes the countdown due on the 31st tick, unless motion restarts it in
    // HandleMotion.
    m_noPerson = m_camera->VIDEOMOVEALARM ? Countdown{true, 0, m_camera->NOBODYALARM} : Countdown{};
    if (m_noPerson.on)
        WantSeconds();
}

void CVideoChannel::ToggleFlip() {
    if (m_stream != -1)
        RAVEL_ClientFlipVideo(m_stream);
    m_flipped = !m_flipped;
}

void CVideoChannel::SelectStreamMode(int mode) {
    if (m_stream != -1)
        RAVEL_ClientSelectStreamMode(m_stream, mode);
}

void CVideoChannel::SetLocalRecord(bool set, int reasonBit, bool showIcon) {
    if (m_recorder)
        m_recorder->SetLocalRecord(set, reasonBit, showIcon);
}

// ---- device-tree menu commands ---------------------------------------------------------

namespace {
constexpr int kRightSnapshot = 8;
constexpr int kRightLocalRecord = 9;
constexpr int kRightServerRecord = 10;
constexpr int kRightCameraSetup = 11;
constexpr unsigned kTextNoRight = 319;
} // namespace

bool CVideoChannel::HasRight(int right) {
    // A refusal is shown to the user right here, so the commands just return without a message of
    // their own.
    if (GetUserRight(right))
        return true;
    m_host.ShowLangMessage(kTextNoRight);
    return false;
}

void CVideoChannel::CmdDisconnect() {
    OpenChannel(false, false);
}

void CVideoChannel::CmdStartPreview() {
    EnablePreview(true);
}

void CVideoChannel::CmdStopPreview() {
    EnablePreview(false);
}

void CVideoChannel::CmdStartLocalRecord() {
    if (HasRight(kRightLocalRecord))
        SetLocalRecord(true, 1, true);
}

void CVideoChannel::CmdStopLocalRecord() {
    // Takes back reason bit 1 only; recordings for motion (4) and inputs (8) have bits of their
    // own.
    if (HasRight(kRightLocalRecord))
        SetLocalRecord(false, 1, true);
}

void CVideoChannel::CmdCameraSetup() {
    if (HasRight(kRightCameraSetup))
        m_host.ShowCameraSetup(m_camera);
}

void CVideoChannel::CmdStartRemoteRecord() {
    if (HasRight(kRightServerRecord) && m_recorder)
        m_recorder->StartRemoteRecord();
}

void CVideoChannel::CmdStopRemoteRecord() {
    if (HasRight(kRightServerRecord) && m_recorder)
        m_recorder->StopRemoteRecord();
}

void CVideoChannel::CmdRemoteJpegCapture() {
    if (HasRight(kRightSnapshot) && m_recorder)
        m_recorder->RemoteJpegCapture();
}

void CVideoChannel::CmdStartJpegCapture() {
    if (HasRight(kRightSnapshot) && m_recorder)
        m_recorder->StartJpegCapture();
}

void CVideoChannel::CmdStopJpegCapture() {
    if (HasRight(kRightSnapshot) && m_recorder)
        m_recorder->StopJpegCapture();
}

void CVideoChannel::CmdSaveJpegToLocal() {
    if (HasRight(kRightSnapshot) && m_recorder)
        m_recorder->SaveJpegToLocal();
}

void CVideoChannel::CmdLocalSnapshot() {
    if (HasRight(kRightSnapshot) && m_recorder)
        m_recorder->CaptureLocalPicture();
}

bool CVideoChannel::JpegCaptureOpen() const { return m_recorder && m_recorder->JpegCaptureOpen(); }

// ---- alarm state --------------------------------------------------------------------------

void CVideoChannel::ClearAlarm() {
    // The device is asked to clear its alarm as well, but only while a stream is open. The local
    // masks, icon and map marks are cleared in either case.
    if (m_stream != -1)
        RAVEL_ClientClearAlarm(m_stream);
    if (ICellView* cell = AttachedCell())
        cell->ClearAlarmIcon();
    {
        std::lock_guard lock(m_stateMutex);
        m_alarmLatched = 0;
        m_alarmPending = 0;
    }
    MarkDeviceAndInputs(0);
}

void CVideoChannel::MarkDeviceAndInputs(int value) {
    if (!m_emap)
        return;
    if (m_camera->m_pEMapItem)
        m_emap->SetMark(m_camera->m_pEMapItem, value);
    for (CVexoEMapDev* item : m_camera->m_pEMapInputs) {
        if (item)
            m_emap->SetMark(item, value);
    }
}

void CVideoChannel::MarkOutputs(const uint8_t (&state)[4]) {
    if (!m_emap)
        return;
    for (int j = 0; j < CTermCamera::kEMapOutputs; ++j) {
        if (m_camera->m_pEMapOutputs[j])
            m_emap->SetMark(m_camera->m_pEMapOutputs[j], state[j]);
    }
}

void CVideoChannel::SetAlarmOutput(int output, int on) {
    if (m_linkState == 1)
        RAVEL_ClientSetAlarmOutput(m_stream, output, on);
}

bool CVideoChannel::ReadAlarmOutputs() {
    // The login is copied under the tree lock, and the query to the device then runs without it,
    // so a slow answer does not hold up others that need the tree.
    const ServerLogin login = LoginOf(m_camera);
    char address[RAVEL_ADDRESS_SIZE] = {};
    int port = 0;
    if (!login.found || !RAVEL_ClientGetServerAddress(m_stream, address, &port))
        return false;
    uint8_t state[4] = {};
    if (!RAVEL_ClientGetAlarmOutputs(login.name.constData(), address, login.user.constData(),
                                     login.password.constData(), state, static_cast<uint16_t>(port)))
        return false;
    {
        std::lock_guard lock(m_stateMutex);
        // All four outputs are replaced at once and only after a successful query; a failed one
        // leaves the last known states.
        std::memcpy(m_outputState, state, sizeof m_outputState);
        WantSeconds();
    }
    bool inTree = false;
    {
        std::lock_guard lock(CRecGroup::TreeLock());
        inTree = CRecGroup::IsCameraInTree(m_camera);
    }
    if (inTree)
        MarkOutputs(state);
    return true;
}

CVideoChannel::Countdown CVideoChannel::NoPersonCountdown() const {
    std::lock_guard lock(m_stateMutex);
    return m_noPerson;
}

CVideoChannel::Countdown CVideoChannel::ScheduleCountdown() const {
    std::lock_guard lock(m_stateMutex);
    return m_schedule;
}

void CVideoChannel::RestartScheduleCountdown() {
    // With limit 10 the recorder is asked on the eleventh tick after this call.
    SetScheduleCountdown({true, 0, kScheduleLimit});
}

void CVideoChannel::SetScheduleCountdown(const Countdown& countdown) {
    std::lock_guard lock(m_stateMutex);
    m_schedule = countdown;
    if (countdown.on)
        WantSeconds();
}

uint64_t CVideoChannel::LatchedAlarms() const {
    std::lock_guard lock(m_stateMutex);
    return m_alarmLatched;
}

uint64_t CVideoChannel::PendingAlarms() const {
    std::lock_guard lock(m_stateMutex);
    return m_alarmPending;
}

int CVideoChannel::ServerState() const {
    std::lock_guard lock(m_stateMutex);
    return m_serverState;
}

int CVideoChannel::ServerRecordFlags() const {
    std::lock_guard lock(m_stateMutex);
    return m_serverRecordFlags;
}

bool CVideoChannel::ServerRecording() const {
    std::lock_guard lock(m_stateMutex);
    return m_serverRecording;
}

void CVideoChannel::SetServerRecording(bool on) {
    std::lock_guard lock(m_stateMutex);
    m_serverRecording = on;
}

bool CVideoChannel::InputActive(int input) const {
    std::lock_guard lock(m_stateMutex);
    // An index out of range reads as inactive, so callers need not check it first.
    return input >= 0 && input < kInputs && m_inputState[input];
}

uint8_t CVideoChannel::OutputState(int output) const {
    std::lock_guard lock(m_stateMutex);
    return output >= 0 && output < 4 ? m_outputState[output] : 0;
}

// ---- PTZ ----------------------------------------------------------------------------------

void CVideoChannel::PtzControl(int command, int param, int speed) {
    if (m_stream == -1 || m_linkState != 1)
        return;
    // Without a protocol file the command goes to the device as it is. With one, the bytes are
    // built here and the stream just carries them.
    if (!m_ptzProtocol) {
        RAVEL_ClientPTZControl(m_stream, command, param, 0, nullptr, 0);
        return;
    }
    // For these two commands the caller's param is replaced by the camera's own matrix setting.
    if (command == '#' || command == '$')
        param = m_camera->m_nMatrixNet;
    // A speed of -1 stands for the speed set for the camera.
    if (speed == -1)
        speed = m_camera->m_nPtzSpeed;
    unsigned char bytes[TINDREL_COMMAND_SIZE];
    const int length = TINDREL_BuildCommand(m_ptzProtocol, command, bytes, m_camera->m_nMatrixMonitor, speed, param);
    // A length of 0 or less means that there is nothing to send for this command.
    if (length > 0)
        RAVEL_ClientSendPTZData(m_stream, 0, bytes, length);
}

void CVideoChannel::ZoomRectMouse(int phase, int x, int y) {
    const QPoint point(x, y);
    // Phase 1 starts the drag, 2 moves its end and 0 finishes it. Moves and a release without a
    // start are ignored.
    if (phase == 1) {
        m_zoomDrag = true;
        m_zoomStart = m_zoomEnd = point;
    } else if (phase == 2 && m_zoomDrag) {
        m_zoomEnd = point;
    } else if (phase == 0 && m_zoomDrag) {
        // The end comes from the last move, not from the release. With a drag from (10,10) to
        // (50,40), a release at (50,40) zooms, while one at (90,90) lies outside and cancels.
        if (QRect(m_zoomStart, m_zoomEnd).normalized().contains(point))
            ZoomToRect();
        m_zoomDrag = false;
    }
}

void CVideoChannel::SetZoomRectMode(bool on) {
    m_zoomMode = on;
    if (!on)
        m_zoomDrag = false;
}

// Width in percent of the view, centre x and y in percent of the half view.
void CVideoChannel::ZoomToRect() {
    const ICellView* cell = m_wnd;
    const QSize size = cell ? m_wnd->Surface()->SurfaceSize() : QSize();
    // An empty view would make the divisions below divide by zero.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const double w = size.width();
    const double h = size.height();
    const double x1 = m_zoomStart.x(), x2 = m_zoomEnd.x(), y1 = m_zoomStart.y(), y2 = m_zoomEnd.y();
    // Example: in a 400 x 200 view a drag from (100,50) to (300,100) gives a width of 50, a centre
    // x of 0 (the middle) and a centre y of -25 (above the middle).
    const int32_t data[3] = {static_cast<int32_t>(std::abs(x1 - x2) * 100 / w),
                             static_cast<int32_t>(((x1 + x2) / w - 1) * 100),
                             static_cast<int32_t>(((y1 + y2) / h - 1) * 100)};
    RAVEL_ClientPTZControl(m_stream, 120, 5, 0, data, sizeof data);
}

int CVideoChannel::GetPtzAddress() {
    const CTermServer* server = m_camera->m_pServer;
    char address[RAVEL_ADDRESS_SIZE] = {};
    int port = 0;
    if (!server || m_stream == -1 || m_linkState != 1 || !RAVEL_ClientGetServerAddress(m_stream, address, &port))
        return -1;
    RAVEL_PTZ_RECORD record;
    // The temporary arrays made by Field live until the end of this whole condition, so their
    // pointers stay valid during the call.
    if (!RAVEL_ClientGetPTZRecord(Field(server->m_strName).constData(), address,
                                  static_cast<uint8_t>(m_camera->m_nChannel), Field(server->m_strUser).constData(),
                                  Field(server->m_strPassword).constData(), &record, static_cast<uint16_t>(port)))
        return -1;
    return record.address;
}

int CVideoChannel::SetPtzAddress(int ptzAddress) {
    const CTermServer* server = m_camera->m_pServer;
    char address[RAVEL_ADDRESS_SIZE] = {};
    int port = 0;
    if (!server || m_stream == -1 || m_linkState != 1 || !RAVEL_ClientGetServerAddress(m_stream, address, &port))
        return 0;
    const QByteArray name = Field(server->m_strName);
    const QByteArray user = Field(server->m_strUser);
    const QByteArray password = Field(server->m_strPassword);
    const auto channel = static_cast<uint8_t>(m_camera->m_nChannel);
    RAVEL_PTZ_RECORD record;
    // The whole record is read first and then written back with just the address changed;
    // otherwise the device's other PTZ settings would be overwritten.
    if (!RAVEL_ClientGetPTZRecord(name.constData(), address, channel, user.constData(), password.constData(), &record,
                                  static_cast<uint16_t>(port)))
        return 0;
    // Only the low 8 bits are kept, so the address has to lie in 0 to 255.
    record.address = static_cast<uint8_t>(ptzAddress);
    return RAVEL_ClientSetPTZRecord(name.constData(), address, channel, user.constData(), password.constData(),
                                    &record, static_cast<uint16_t>(port));
}

bool CVideoChannel::ReadServerPtzDelay() {
    const ServerLogin login = LoginOf(m_camera);
    char address[RAVEL_ADDRESS_SIZE] = {};
    int port = 0;
    if (!login.found || !RAVEL_ClientGetServerAddress(m_stream, address, &port))
        return false;
    char text[RAVEL_PTZ_TEXT_SIZE] = {};
    if (!RAVEL_ClientGetPTZText(login.name.constData(), address, login.channel, login.user.constData(),
                                login.password.constData(), text, static_cast<uint16_t>(port)))
        return false;
    // Read by the same rule as the local protocol file, but kept apart from m_ptzDelay;
    // ResetAfterLoss sets it back to 0.
    m_serverPtzDelay = ParseDelay(QByteArray(text));
    return true;
}

// ---- device events ---------------------------------------------------------------------------

void CVideoChannel::OnDeviceEvent(int type, int value) {
    EventContext ctx;
    if (!ChannelEventSettings::Read(m_camera, ctx.s))
        return;
    ctx.now = DefaultClock().LocalNow();
    ctx.time = ToSystemTime(ctx.now);
    switch (type) {
    case RAVEL_EVENT_MOTION:
        HandleMotion(ctx, value);
        break;
    case RAVEL_EVENT_VIDEO_LOSS:
    case RAVEL_EVENT_COVER:
        HandleLossOrCover(ctx, type, value);
        break;
    case RAVEL_EVENT_ALARM_INPUT:
        // When HandleInputs gives false, Tail is skipped, so neither the cell message nor an SMS
        // follows.
        if (m_armed && HandleInputs(ctx, value))
            Tail(ctx, type, value);
        break;
    case RAVEL_EVENT_OUTPUTS:
    case RAVEL_EVENT_SERVER_STATE:
    case RAVEL_EVENT_SERVER_RECORD:
        // State reports are taken in even when the channel is not armed, so outputs and server
        // state stay current.
        HandleStateEvent(type, value);
        Tail(ctx, type, value);
        break;
    case RAVEL_EVENT_ILLEGAL_ACCESS:
        if (!m_armed)
            break;
        // Access reports carry channel bits. Without this channel's bit no text is raised, yet
        // Tail still informs the cell.
        if (HasOwnChannelBit(ctx, value))
            HandleTextEvent(ctx, type, value);
        Tail(ctx, type, value);
        break;
    case RAVEL_EVENT_DISK_FULL:
    case RAVEL_EVENT_DISK_ERROR:
    case RAVEL_EVENT_NO_DISK:
    case RAVEL_EVENT_SERVER_START:
    case RAVEL_EVENT_SERVER_STOP:
    case RAVEL_EVENT_HIGH_TEMP:
    case RAVEL_EVENT_LOW_TEMP:
    case RAVEL_EVENT_FIRE:
    case RAVEL_EVENT_TEMP_DIFFERENCE:
    case RAVEL_EVENT_PICTURE_TEMP:
    case RAVEL_EVENT_REGION_TEMP:
        HandleTextEvent(ctx, type, value);
        Tail(ctx, type, value);
        break;
    default:
        break;
    }
}

bool CVideoChannel::PassesSchedule(const EventContext& ctx, int kind) const {
    return ScheduleMatch::AnyMatches(ctx.s.alarmSched[kind], ctx.now);
}

bool CVideoChannel::HasOwnChannelBit(const EventContext& ctx, int value) const {
    // A value of 5 has the bits of channels 0 and 2. The range test comes first because shifting a
    // 32-bit value by 32 or more is undefined.
    return ctx.s.channel >= 0 && ctx.s.channel < 32 && (static_cast<uint32_t>(value) >> ctx.s.channel) & 1;
}

void CVideoChannel::HandleMotion(EventContext& ctx, int value) {
    if (!m_armed || !PassesSchedule(ctx, CTermCamera::kMotionKind))
        return;
    if (!HasOwnChannelBit(ctx, value)) {
        // Motion on another channel of the server raises no alarm here; just the cell is told.
        Tail(ctx, RAVEL_EVENT_MOTION, value);
        return;
    }
    {
        std::lock_guard lock(m_stateMutex);
        m_noPerson = {};
        // In this mode motion means that somebody is there: it restarts the countdown and the
        // event ends, with no pop-up, record or mail.
        if (ctx.s.noPersonMode) {
            m_noPerson = {true, 0, ctx.s.noPersonSecs};
            WantSeconds();
            return;
        }
    }
    const QString text = GetLangString(263);
    RequestAlarmPopup(ctx, RAVEL_EVENT_MOTION, value, text);
    Log(ctx, ctx.s.cameraFullName, text);
    List(ctx.s.cameraFullName, text);
    if (ctx.s.motionRecord)
        Record(4, false);
    // A due mail also triggers the picture, since it is to be attached. The picture has to be
    // requested before Mail, which waits for it to be stored.
    if (ctx.s.motionSnap || MailDue(m_mailTick[0], ctx.s.motionMail))
        Snapshot(-1);
    Mail(ctx, m_mailTick[0], ctx.s.motionMail, text, true);
    Outputs(ctx, CTermCamera::kMotionKind);
    RaiseAlarmBits(0);
    if (ctx.s.motionSms)
        ctx.smsBits |= 1;
    // Has to come last, because it sends the SMS kinds collected in ctx above.
    Tail(ctx, RAVEL_EVENT_MOTION, value);
}

void CVideoChannel::HandleLossOrCover(EventContext& ctx, int type, int value) {
    const bool loss = type == RAVEL_EVENT_VIDEO_LOSS;
    const int kind = loss ? CTermCamera::kLossKind : CTermCamera::kCoverKind;
    if (!m_armed || !PassesSchedule(ctx, kind))
        return;
    if (!HasOwnChannelBit(ctx, value)) {
        Tail(ctx, type, value);
        return;
    }
    const QString text = GetLangString(loss ? 265 : 487);
    RequestAlarmPopup(ctx, type, value, text);
    Log(ctx, ctx.s.cameraFullName, text);
    List(ctx.s.cameraFullName, text);
    // No picture is taken for loss or cover, so the mail neither waits for one nor attaches one.
    Mail(ctx, m_mailTick[loss ? 1 : 2], loss ? ctx.s.lossMail : ctx.s.coverMail, text, false);
    RaiseAlarmBits(loss ? 1 : 2);
    if (loss ? ctx.s.lossSms : ctx.s.coverSms)
        ctx.smsBits |= loss ? 2 : 4;
    Outputs(ctx, kind);
    Tail(ctx, type, value);
}

// False when a handled input lies outside its schedule: the event ends there.
bool CVideoChannel::HandleInputs(EventContext& ctx, int value) {
    for (int i = 0; i < kInputs; ++i) {
        const bool set = (static_cast<uint32_t>(value) >> i) & 1;
        if (set) {
            std::lock_guard lock(m_stateMutex);
            // Recorded before the own-channel and schedule tests, so an input shows as active even
            // when it raises no alarm. The tick starts the hold time that ExpireInputs checks.
            m_inputState[i] = 1;
            m_inputTick[i] = TickMs();
            WantSeconds();
        }
        if (!set || (ctx.s.inputOwnChannelOnly && i != ctx.s.channel))
            continue;
        if (!PassesSchedule(ctx, i))
            return false;
        HandleInput(ctx, i, value);
    }
    return true;
}

void CVideoChannel::HandleInput(EventContext& ctx, int i, int value) {
    // Inputs are counted from 0 in the code and shown from 1.
    const QString object = ctx.s.cameraFullName + QStringLiteral("->") + FormatLangString(304, i + 1);
    const QString text = ctx.s.inputNames[i] + GetLangString(485);
    RequestAlarmPopup(ctx, RAVEL_EVENT_ALARM_INPUT, value, text);
    Log(ctx, object, text);
    List(ctx.s.cameraFullName + QStringLiteral("->") + ctx.s.inputNames[i], text);
    if (ctx.s.inputRecord[i])
        Record(8, false);
    // The mail time belongs to this one input, so a mail for input 1 does not hold back one for
    // input 2.
    if (ctx.s.inputSnap[i] || MailDue(m_inputMailTick[i], ctx.s.inputMail[i]))
        Snapshot(i);
    Mail(ctx, m_inputMailTick[i], ctx.s.inputMail[i], text, true);
    Outputs(ctx, i);
    RaiseAlarmBits(kFirstInputBit + i);
    if (ctx.s.inputSms)
        ctx.smsBits |= 0x80 << i;
}

void CVideoChannel::HandleStateEvent(int type, int value) {
    std::lock_guard lock(m_stateMutex);
    if (type == RAVEL_EVENT_OUTPUTS) {
        // Bit k is output k: a value of 5 switches outputs 0 and 2 on and the other two off.
        for (int k = 0; k < 4; ++k)
            m_outputState[k] = (value >> k) & 1;
        WantSeconds();
    } else if (type == RAVEL_EVENT_SERVER_STATE) {
        // The cast turns negative numbers into large ones, so one comparison accepts exactly 0 to
        // 4; other values leave the last state.
        if (static_cast<unsigned>(value) <= 4)
            m_serverState = value;
    } else {
        m_serverRecordFlags = value;
        // Bit 0 tells whether the server is recording; the full value is kept in the flags.
        m_serverRecording = value & 1;
    }
}

// The events that raise a text: pop-up (not for server start and stop), log
// and, for the temperature events, an alarm-list item.
void CVideoChannel::HandleTextEvent(EventContext& ctx, int type, int value) {
    QString text;
    switch (type) {
    case RAVEL_EVENT_DISK_FULL: text = GetLangString(493); break;
    case RAVEL_EVENT_DISK_ERROR: text = GetLangString(494); break;
    case RAVEL_EVENT_NO_DISK: text = GetLangString(514); break;
    case RAVEL_EVENT_ILLEGAL_ACCESS: text = GetLangString(495); break;
    case RAVEL_EVENT_SERVER_START: text = GetLangString(496); break;
    case RAVEL_EVENT_SERVER_STOP: text = GetLangString(497); break;
    case RAVEL_EVENT_REGION_TEMP: text = RegionText(value); break;
    // The text number is the distance from the high-temperature event: that event gives 900, the
    // next higher constant 901. New event types must either keep this numbering or get a case of
    // their own.
    default: text = GetLangString(900 + static_cast<unsigned>(type - RAVEL_EVENT_HIGH_TEMP)); break;
    }
    const bool serverStartStop = type == RAVEL_EVENT_SERVER_START || type == RAVEL_EVENT_SERVER_STOP;
    if (!serverStartStop)
        RequestAlarmPopup(ctx, type, value, text);
    Log(ctx, ctx.s.cameraFullName, text);
    if (type == RAVEL_EVENT_PICTURE_TEMP)
        m_host.StartPictureTempSound();
    // Relies on the temperature events having the values from RAVEL_EVENT_HIGH_TEMP upward.
    if (type >= RAVEL_EVENT_HIGH_TEMP)
        List(ctx.s.cameraFullName, text);
}

QString CVideoChannel::RegionText(int value) {
    QString number;
    for (int r = 0; r < 6; ++r) {
        // Only the lowest region set is named: 12 has bits 2 and 3 and gives " 3". With none of
        // the six bits set the text has no number.
        if ((value >> r) & 1) {
            number = QStringLiteral(" %1").arg(r + 1);
            break;
        }
    }
    return GetLangString(905) + QStringLiteral("[") + GetLangString(906) + number + QStringLiteral("]");
}

void CVideoChannel::RaiseAlarmBits(int bit) {
    std::lock_guard lock(m_stateMutex);
    // The latched copy remains until ClearAlarm or Close, while the pending one can be taken off
    // by ClearPendingAlarms. The 64-bit one is needed because box inputs reach high bits.
    m_alarmLatched |= uint64_t(1) << bit;
    m_alarmPending |= uint64_t(1) << bit;
    WantSeconds();
}

void CVideoChannel::Log(const EventContext& ctx, const QString& object, const QString& text) const {
    if (LogOn())
        g_pSysLog->WriteLog(kLogAlarm, object, static_cast<uint8_t>(ctx.s.channel), text);
}

void CVideoChannel::List(const QString& source, const QString& text) {
    QObject* list = g_pSysParam && g_pSysParam->OPENALARMWND ? m_host.AlarmListWindow() : nullptr;
    if (!list)
        return;
    auto item = std::make_unique<ALARM_LIST_ITEM>();
    item->source = source;
    item->description = text;
    PostMessage(list, WM_ALARM_LIST_ADD, 0, 0, std::move(item));
}

// The first mail of a source is never held back.
bool CVideoChannel::MailDue(const int64_t& tick, bool enabled) const {
    if (!g_pSysParam || !g_pSysParam->MAILENABLE || !enabled)
        return false;
    // tick refers to a member that other threads write, so it may be read only under the lock.
    std::lock_guard lock(m_stateMutex);
    // The interval is in minutes: 5 becomes 300000 ms. The product is formed in 64 bits, so a long
    // interval does not overflow.
    return tick < 0 || DefaultClock().MonotonicMs() - tick >= int64_t(g_pSysParam->MAILINTERVAL) * 60000;
}

// The caller holds m_stateMutex, or the channel is not shared yet.
void CVideoChannel::ClearMailTicks() {
    // -1 means that no mail was sent yet. 0 would not do, because it is a valid clock reading that
    // MailDue would measure from.
    std::fill(std::begin(m_mailTick), std::end(m_mailTick), -1);
    std::fill(std::begin(m_inputMailTick), std::end(m_inputMailTick), -1);
    std::fill(std::begin(m_boxMailTick), std::end(m_boxMailTick), -1);
}

void CVideoChannel::Mail(EventContext& ctx, int64_t& tick, bool enabled, const QString& text, bool attach) {
    if (!MailDue(tick, enabled))
        return;
    {
        std::lock_guard lock(m_stateMutex);
        // Stamped before the wait for the picture, which may take 4000 ms, so an alarm arriving
        // meanwhile finds its mail no longer due. tick must refer to a member of the channel, not
        // to a copy.
        tick = DefaultClock().MonotonicMs();
    }
    auto item = std::make_unique<ALARM_MAIL_ITEM>();
    item->text = ctx.s.cameraFullName + QStringLiteral(", ") + text;
    // If the picture is not stored in time, the mail goes out without it.
    if (attach && m_recorder && m_recorder->WaitJpegStored(kMailJpegWaitMs))
        item->attachment = m_recorder->LastJpeg();
    m_host.PostMail(std::move(item));
}

void CVideoChannel::Outputs(const EventContext& ctx, int kind) {
    const int port = m_host.AlarmOutputPort();
    for (int j = 0; j < ChannelEventSettings::kOutputs; ++j) {
        if (!ctx.s.outputs[kind][j])
            continue;
        // The output is switched on the box and the host is told as well, so its relay display
        // follows.
        TINDREL_AlarmOutput(port, TINDREL_OUTPUT_ON, j);
        m_host.SetLocalRelayState(1, j, false);
    }
}

void CVideoChannel::Snapshot(int input) {
    if (m_recorder)
        m_recorder->SaveAlarmSnapshot(input);
}

void CVideoChannel::Record(int reasonBit, bool showIcon) {
    if (m_recorder)
        m_recorder->SetLocalRecord(true, reasonBit, showIcon);
}

void CVideoChannel::Tail(const EventContext& ctx, int type, int value) {
    {
        std::lock_guard lock(m_stateMutex);
        // Type and value share one parameter: the type sits above the low 16 bits of the value, so
        // 0x12345 arrives as 0x2345. The lock keeps the cell from going while the message is
        // posted.
        if (m_cellWindow)
            PostMessage(m_cellWindow, WM_CELL_ALARM, reinterpret_cast<intptr_t>(this),
                        (type << 16) | (value & 0xFFFF));
    }
    // The camera's SMS switch and the host's phone alarm must both be on; the event alone is not
    // enough.
    if (ctx.smsBits && ctx.s.sms && m_host.PhoneAlarmOn())
        SendAlarmSms(ctx, ctx.smsBits);
}

void CVideoChannel::SendAlarmSms(const EventContext& ctx, int smsBits) {
    for (const int id : ctx.s.smsUsers) {
        SMS_PHONE_USER user;
        // Ids that no longer belong to a user are passed over. The text is built for each user
        // separately, because it depends on the user's record.
        if (!m_host.GetSmsUser(id, &user))
            continue;
        QString text;
        int size = 260;
        AlarmSmsText::CopyOut(AlarmSmsText::Build(smsBits, ctx.time, ctx.s, user), &text, &size);
        m_host.AddSmsMessage(text, SmsPhoneUser::Phone(user));
    }
}

// ---- pop-up ------------------------------------------------------------------------------------

void CVideoChannel::RequestAlarmPopup(const EventContext& ctx, int type, int value, const QString& text) {
    if (!g_pSysParam || !g_pSysParam->ALARMDISP)
        return;
    const uint64_t now = SystemTimeToFileTimeValue(ctx.time);
    {
        std::lock_guard lock(m_stateMutex);
        // An alarm 2 s after the last pop-up gives 20,000,000 and is held back. The first test
        // keeps the unsigned subtraction from wrapping when the clock was set back.
        if (now < m_lastPopupTime || now - m_lastPopupTime < kPopupSpacing)
            return;
        // Tested and set under one lock, so two events at the same moment give one pop-up. The
        // slow capture follows without the lock.
        m_lastPopupTime = now;
    }
    auto msg = std::make_unique<ALARM_POPUP_MSG>();
    FillAlarmPopup(*msg, ctx, type, value, text);
    CaptureAlarmPictures(std::move(msg), ctx);
}

void CVideoChannel::FillAlarmPopup(ALARM_POPUP_MSG& msg, const EventContext& ctx, int type, int value,
                                   const QString& text) {
    // A server with two channels shows both of its pictures in one pop-up.
    msg.nPictures = ctx.s.serverChannels == 2 ? 2 : 1;
    msg.nType = type;
    msg.nValue = value;
    msg.strServer = ctx.s.serverName;
    msg.strAddress = ctx.s.serverAddress;
    msg.pChannel = this;
    msg.strTime = FormatSystemTime(ctx.time);
    msg.strText = text;
}

bool CVideoChannel::CaptureAlarmPictures(std::unique_ptr<ALARM_POPUP_MSG> msg, const EventContext& ctx) {
    const QString folder = CProgramFolder::File(QStringLiteral("AlarmCapTemp"));
    if (!QDir().mkpath(folder))
        return false;
    // On a two-channel server only channel 1 makes the pop-up and fetches the picture of channel 0
    // itself. For the other channel the message is freed here.
    if (msg->nPictures == 2 && ctx.s.channel != 1)
        return false;
    if (msg->nPictures == 1)
        SnapshotNeighbourStream(ctx.s.serverAddress);
    CapturePicture(m_stream, ctx, ctx.s.channel, msg->pictures[0].path);
    // Set whether or not the capture worked; after a failure the path is empty.
    msg->pictures[0].final = true;
    if (msg->nPictures == 2) {
        int firstStream = -1;
        {
            // Only the stream handle is taken under the tree lock; the capture itself runs after
            // it is released.
            std::lock_guard lock(CRecGroup::TreeLock());
            const CTermCamera* first = CRecGroup::IsCameraInTree(m_camera) ? m_camera->m_pServer->FindCamera(0) : nullptr;
            if (const auto* channel = first ? dynamic_cast<const CVideoChannel*>(first->m_pChannel.get()) : nullptr)
                firstStream = channel->StreamHandle();
        }
        if (firstStream != -1)
            CapturePicture(firstStream, ctx, ctx.s.channel, msg->pictures[1].path);
        msg->pictures[1].final = true;
    }
    return PostMessage(m_host.MainWindow(), WM_ALARM_POPUP, 0, 0, std::move(msg));
}

// The URL stream at the next address takes its own picture of the alarm.
// The tree lock keeps the stream alive while it does.
void CVideoChannel::SnapshotNeighbourStream(const QString& serverAddress) {
    const QString neighbour = NeighbourAddress(serverAddress);
    if (neighbour.isEmpty())
        return;
    std::lock_guard lock(CRecGroup::TreeLock());
    if (!g_pRecGroup)
        return;
    const CTermCamera* camera = g_pRecGroup->FindCameraByAddress(neighbour, CTermServer::kUrlStream);
    if (camera && camera->m_pStream)
        camera->m_pStream->TakeSnapshot(false);
}

bool CVideoChannel::CapturePicture(int stream, const EventContext& ctx, int channel, QString& path) {
    // Cleared first, so that a path is left only when a picture was really written.
    path.clear();
    const QString file = m_host.CreateBmpFile(CPathMapper::CleanComponent(ctx.s.serverName),
                                              CPathMapper::CleanComponent(ctx.s.deviceText), channel);
    if (file.isEmpty() || !RAVEL_ClientCapturePicture(stream, TextCodec::Encode(file).constData()))
        return false;
    path = file;
    return true;
}

// ---- alarm box ------------------------------------------------------------------------------------

void CVideoChannel::OnAlarmBoxInput(int input) {
    // -1 is no input but a request to open the channel.
    if (input == -1) {
        Open(false);
        return;
    }
    EventContext ctx;
    if (input < 0 || input >= kInputs || !ChannelEventSettings::Read(m_camera, ctx.s))
        return;
    ctx.now = DefaultClock().LocalNow();
    ctx.time = ToSystemTime(ctx.now);
    const QString text = FormatLangString(307, input + 1);
    const QString object = ctx.s.cameraFullName + QStringLiteral("->") + ctx.s.boxInputNames[input];
    Log(ctx, object, text);
    List(object, text);
    // Raised before the stream is looked at: a closed channel still logs, lists and latches the
    // alarm, while recording, picture and mail need a link.
    RaiseAlarmBits(kBoxInputBit + input);
    if (m_stream == -1 || m_linkState != 1)
        return;
    if (ctx.s.boxRecord[input])
        Record(8, true);
    // Decided here so that no job is queued when neither a picture nor a mail is wanted.
    const bool mail = MailDue(m_boxMailTick[input], ctx.s.boxMail[input]);
    if (ctx.s.boxSnap[input] || mail)
        PostBoxAlarmJob(std::make_unique<BoxAlarmJob>(BoxAlarmJob{ctx, input, text, mail}));
    if (ICellView* cell = AttachedCell())
        cell->StartAlarmIcon();
}

// The picture and mail run on the channel's box-alarm thread, made on the
// first job, so that the GUI thread never waits for them.
void CVideoChannel::PostBoxAlarmJob(std::unique_ptr<BoxAlarmJob> job) {
    if (!m_boxWork)
        m_boxWork = std::make_unique<CWorkerThread>([this](CMessageEvent& message) {
            if (const auto posted = message.TakePayload<BoxAlarmJob>())
                RunBoxAlarmJob(*posted);
        });
    // One thread takes the jobs in turn, so pictures and mails of several inputs do not overlap.
    // The message owns the job until the handler takes it.
    m_boxWork->Post(WM_BOX_ALARM_JOB, 0, 0, std::move(job));
}

void CVideoChannel::RunBoxAlarmJob(BoxAlarmJob& job) {
    Snapshot(-1);
    if (!job.mail)
        return;
    if (m_recorder)
        m_recorder->WaitJpegStored(kMailJpegWaitMs);
    // Mail tests the interval again. If two jobs for the same input were queued before the first
    // was mailed, the second finds the new time and sends nothing.
    Mail(job.ctx, m_boxMailTick[job.input], job.ctx.s.boxMail[job.input], job.text, false);
}

int CVideoChannel::RecordReasons() const {
    // Without a recorder there can be no recording, so the answer is 0, the same as for an idle
    // one.
    return m_recorder ? m_recorder->RecordReasons() : 0;
}
