/*
 * Records one camera channel to local files and takes pictures of it, locally or on the server. A
 * file runs while at least one reason bit is set; SetLocalRecord, CheckScheduleRecord and
 * SwitchRecordDisk change the bits and start or stop the file under m_recordMutex. Library
 * callbacks bring frames, which OnFrame writes to the frame index under m_frameMutex, and
 * pictures, which OnJpeg stores under m_jpegMutex before waking the waiting caller. The camera's
 * data is copied with ReadNames before any of these locks is taken. Stopping a library job waits
 * for its callback, so no lock which that callback takes may be held then.
 */
#include "video/ChannelRecorder.h"

#include "video/IChannelHost.h"
#include "video/VideoChannel.h"

#include "common/Clock.h"
#include "common/FrameIndex.h"
#include "common/GlobalHelpers.h"
#include "common/Lang.h"
#include "common/RecordIndex.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"
#include "model/RecGroup.h"
#include "model/ScheduleMatch.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"
#include "storage/DiskAdmin.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int kRightSnapshot = 8;
constexpr int kRightLocalRecord = 9;
constexpr int kRightServerRecord = 10;
constexpr int kSchedule = 2;
// Covers the reason bits 4, 8, 16 and 32, which run out together after the alarm hold time. The
// schedule bit 2 lies outside the mask, and so does bit 1, which neither the schedule nor the hold
// time clears.
constexpr int kAlarmReasons = 0x3C;
constexpr int kLogAlarm = 1;
constexpr int kTextNoRight = 319;
constexpr int kTextNotLinked = 909;
constexpr int kTextSavedIn = 910;
constexpr int kTextSnapshotFailed = 911;
constexpr int kTextServerSnapshotDone = 912;
constexpr int kTextServerSnapshotFailed = 187;
constexpr int kTextSwitchStopped = 625;
constexpr int kTextSwitchRestarted = 627;
constexpr int kTextSwitchRestartFailed = 628;

} // namespace

// What the files of a channel are named after, copied under the tree lock.
struct CChannelRecorder::CameraNames {
    // Stays false when the camera or its server can't be reached through the tree; StartFile,
    // ResolveServer and the picture methods then create nothing.
    bool found = false;
    QString serverName;
    QString deviceText;
    QString fullName;
    QString user;
    QString password;
    int channel = 0;
    // The value that CheckScheduleRecord uses for its alarm hold when the camera is no longer in
    // the tree.
    int alarmRecordSecs = 30;
    CTermCamera::TIMER_RECORD_ENTRY schedule[kWeekScheduleEntries];
};

// Returns a copy, so callers can go on to slow disk and library calls without the tree lock and
// without touching the camera object again.
CChannelRecorder::CameraNames CChannelRecorder::ReadNames(const CTermCamera* camera) {
    CameraNames names;
    std::lock_guard lock(CRecGroup::TreeLock());
    // The order of the tests matters: membership in the tree is checked before m_pServer is read,
    // because the pointer may outlive the camera it pointed to.
    if (!camera || !CRecGroup::IsCameraInTree(camera) || !camera->m_pServer)
        return names;
    const CTermServer* server = camera->m_pServer;
    names.found = true;
    names.serverName = server->m_strName;
    names.deviceText = server->m_strDeviceText;
    names.fullName = camera->GetFullName();
    names.user = server->m_strUser;
    names.password = server->m_strPassword;
    names.channel = camera->m_nChannel;
    names.alarmRecordSecs = camera->m_nAlarmRecordSecs;
    std::copy(std::begin(camera->m_timerRec), std::end(camera->m_timerRec), std::begin(names.schedule));
    return names;
}

namespace {

// StartFile and StopFile both pick their library call by this value, so it has to be the same when
// a file is started and when it is stopped.
int FileType() {
    return g_pSysParam ? g_pSysParam->FILETYPE : 0;
}

// Length of one file before CheckScheduleRecord begins the next. Without system parameters it is
// 20 minutes, 20 * 60000 = 1200000 ms. The cast comes before the multiplication, so that is done
// in 64 bits.
int64_t PackMs() {
    return int64_t(g_pSysParam ? g_pSysParam->FILEPACKTIME : 20) * 60000;
}

} // namespace

CChannelRecorder::CChannelRecorder(CVideoChannel& channel, CDiskAdmin& disks, Hooks hooks)
    : m_channel(channel), m_disks(disks), m_hooks(std::move(hooks)) {}

// The order is needed: the file is ended first, then the frame callback is taken off the stream,
// then the capture connection is closed. Both callbacks carry a plain pointer to this object, so
// none may be left registered once it is gone.
CChannelRecorder::~CChannelRecorder() {
    StopLocalRecord();
    {
        std::lock_guard lock(m_recordMutex);
        if (m_recordStream != -1)
            RAVEL_ClientSetRecordCallback(m_recordStream, nullptr, nullptr);
    }
    StopJpegCapture();
}

// ---- recording ----

bool CChannelRecorder::CanRecord() const {
    return GetUserRight(kRightLocalRecord) && m_channel.StreamHandle() != -1 && m_channel.LinkState() == 1;
}

// Sets or clears one reason to record. Clearing a bit ends the file when no other reason is left.
// Both directions need CanRecord, so on a channel that isn't linked the call changes nothing.
void CChannelRecorder::SetLocalRecord(bool set, int reasonBit, bool showIcon) {
    if (!CanRecord())
        return;
    if (set)
        m_channel.Host().DiskAlarmAtRecordStart(m_disks.IsRecordingAllowed());
    const CameraNames names = ReadNames(m_channel.Camera());
    const int64_t tick = DefaultClock().MonotonicMs();
    int reasons = 0;
    bool started = false;
    {
        std::lock_guard lock(m_recordMutex);
        if (!set) {
            m_recordReasons &= ~reasonBit;
            if (m_recordReasons == 0) {
                StopFile();
                m_fileStartTick = 0;
            }
        } else {
            // A repeated alarm moves this tick forward, so the hold time counts from the latest
            // alarm and not from the start of the file.
            if (reasonBit & kAlarmReasons)
                m_alarmRecordTick = tick;
            started = m_recordReasons == 0 && m_disks.IsRecordingAllowed() && StartFile(reasonBit, names);
            if (started) {
                m_fileStartTick = tick;
                m_recordReasons |= reasonBit;
            }
        }
        reasons = m_recordReasons;
    }
    // Done after m_recordMutex is released, like ShowIcon below, so whatever these calls run may
    // take the lock itself, for example through RecordReasons.
    if (started)
        m_channel.RestartScheduleCountdown();
    if (showIcon)
        ShowIcon(reasons);
}

// The stream goes away: the recording ends with it.
void CChannelRecorder::StopLocalRecord() {
    std::lock_guard lock(m_recordMutex);
    StopFile();
    m_recordReasons = 0;
    m_fileStartTick = 0;
}

// Expects the time as hour * 10000 + minute * 100, so 18:30 is 183000, and the weekday as Qt
// counts it, 1 for Monday to 7 for Sunday.
bool CChannelRecorder::InRecordSchedule(int hhmm00, int weekday) const {
    const CameraNames names = ReadNames(m_channel.Camera());
    for (const auto& entry : names.schedule) {
        if (entry.nDayCode == SCHEDULE_ENTRY::kOff || !ScheduleMatch::DayMatches(entry.nDayCode, weekday))
            continue;
        const int start = entry.nStartHour * 10000 + entry.nStartMinute * 100;
        // The added 59 keeps the whole end minute inside the entry: with an end of 18:30 the limit
        // is 183059, so 183000 still matches and 183100 does not. An entry whose end lies before
        // its start matches no time.
        const int end = entry.nEndHour * 10000 + entry.nEndMinute * 100 + 59;
        if (start <= hhmm00 && hhmm00 < end)
            return true;
    }
    return false;
}

// The periodic check that starts scheduled files, lets reasons run out and splits long recordings.
// A user without the recording right has a running file ended here, whatever its reasons.
void CChannelRecorder::CheckScheduleRecord() {
    if (!GetUserRight(kRightLocalRecord)) {
        {
            std::lock_guard lock(m_recordMutex);
            StopFile();
            m_recordReasons = 0;
        }
        ShowIcon(0);
        return;
    }
    if (m_channel.StreamHandle() == -1)
        return;
    const QDateTime now = DefaultClock().LocalNow();
    const bool inSchedule =
        InRecordSchedule(now.time().hour() * 10000 + now.time().minute() * 100, now.date().dayOfWeek());
    const CameraNames names = ReadNames(m_channel.Camera());
    const int alarmHoldMs = names.alarmRecordSecs * 1000;
    // Hold time and file length are measured on the monotonic clock, so setting the system time
    // neither cuts a recording short nor stretches it. The wall clock decides just the schedule.
    const int64_t tick = DefaultClock().MonotonicMs();
    int reasons = 0;
    {
        std::lock_guard lock(m_recordMutex);
        if (m_recordReasons == 0) {
            if (!inSchedule)
                return;
            m_fileStartTick = tick;
            StopFile();
            if (m_disks.IsRecordingAllowed() && StartFile(kSchedule, names))
                m_recordReasons = kSchedule;
        } else {
            if (!inSchedule)
                m_recordReasons &= ~kSchedule;
            // With a hold of 30 seconds and an alarm at tick 100000, a check at 129000 keeps the
            // alarm bits and one at 130000 clears them. If nothing else is set, the file ends in
            // this pass; inside the schedule, the next check starts a scheduled file.
            if ((m_recordReasons & kAlarmReasons) && tick - m_alarmRecordTick >= alarmHoldMs) {
                m_alarmRecordTick = 0;
                m_recordReasons &= ~kAlarmReasons;
            }
            if (m_recordReasons == 0) {
                m_fileStartTick = 0;
                StopFile();
            } else if (tick - m_fileStartTick >= PackMs()) {
                m_fileStartTick = tick;
                StopFile();
                // The next file takes over the current reasons. If it can't be started they are
                // dropped, so that zero reasons keeps meaning no file, and a later check inside
                // the schedule tries again.
                if (!m_disks.IsRecordingAllowed() || !StartFile(m_recordReasons, names))
                    m_recordReasons = 0;
            }
        }
        reasons = m_recordReasons;
    }
    ShowIcon(reasons);
}

// Ends the current file and goes on in a new one with the same reasons; where that goes is up to
// CreateRecordFile. Does nothing when no recording is running.
void CChannelRecorder::SwitchRecordDisk() {
    if (m_channel.StreamHandle() == -1 || m_channel.LinkState() != 1)
        return;
    const CameraNames names = ReadNames(m_channel.Camera());
    int reasons = 0;
    {
        std::lock_guard lock(m_recordMutex);
        if (m_recordReasons == 0)
            return;
        StopFile();
        if (g_pSysLog)
            g_pSysLog->WriteLog(kLogAlarm, GetLangString(kTextSwitchStopped), uint8_t(names.channel), QString());
        const bool restarted = m_disks.IsRecordingAllowed() && StartFile(m_recordReasons, names);
        // On failure the logged path is empty, because StartFile either never set it or had
        // StopFile clear it. When recording isn't allowed, no restart was tried and just the stop
        // is logged.
        if (m_disks.IsRecordingAllowed() && g_pSysLog)
            g_pSysLog->WriteLog(kLogAlarm, GetLangString(restarted ? kTextSwitchRestarted : kTextSwitchRestartFailed),
                                uint8_t(names.channel), m_recordPath);
        if (!restarted)
            m_recordReasons = 0;
        reasons = m_recordReasons;
    }
    ShowIcon(reasons);
}

// Ties the recorder to a new stream, which begins with no reasons. The callback is registered here
// once per link and not per file; OnFrame drops the frames that arrive while no file is set.
void CChannelRecorder::OnLinked(int stream) {
    std::lock_guard lock(m_recordMutex);
    m_recordStream = stream;
    m_recordReasons = 0;
    RAVEL_ClientSetRecordCallback(stream, &CChannelRecorder::FrameIndexCallback, this);
}

int CChannelRecorder::RecordReasons() const {
    std::lock_guard lock(m_recordMutex);
    return m_recordReasons;
}

// Under m_recordMutex, with the names read before it. Names and registers
// the file, then starts the library's recording into it; the frame index
// follows its first frame.
bool CChannelRecorder::StartFile(int reasons, const CameraNames& names) {
    const int stream = m_channel.StreamHandle();
    CDiskAdmin::NewFile file;
    if (stream == -1 || !names.found ||
        !m_disks.CreateRecordFile(names.serverName, names.deviceText, names.channel, reasons, file))
        return false;
    {
        // The index paths must be in place before the library starts: the first frame can come in
        // before the start call returns, and OnFrame would drop it, leaving the frame index
        // unopened.
        std::lock_guard lock(m_frameMutex);
        m_indexFile = file.indexPath;
        m_indexEntry = file.entryOffset;
        m_frameIndexFile = file.frameIndexPath;
        m_fileReasons = reasons;
    }
    const QByteArray path = TextCodec::Encode(file.path);
    const bool started = FileType() == 1 ? RAVEL_ClientStartRecord(stream, path.constData(), 0) != 0
                                         : RAVEL_ClientStartRecordEx(stream, path.constData()) != 0;
    m_recordStream = stream;
    m_recordPath = file.path;
    // The path is stored before this, since StopFile needs it to close the file that
    // CreateRecordFile has already registered.
    if (!started)
        StopFile();
    return started;
}

// Under m_recordMutex. Stopping the library's recording waits for its
// running callback; the frame index is closed after it.
void CChannelRecorder::StopFile() {
    // m_frameMutex is not held yet: OnFrame takes it, and the stop waits for OnFrame, so holding
    // it would lock both up. For the same reason OnFrame must never take m_recordMutex, which the
    // caller holds here.
    if (m_recordStream != -1) {
        if (FileType() == 1)
            RAVEL_ClientStopRecord(m_recordStream);
        else
            RAVEL_ClientStopRecordEx(m_recordStream);
    }
    {
        std::lock_guard lock(m_frameMutex);
        m_indexFile.clear();
        m_indexEntry = 0;
        m_frameIndexFile.clear();
        if (m_frameIndex.isOpen())
            m_frameIndex.close();
    }
    // The path doubles as the mark of a registered file, so a second StopFile in a row doesn't
    // close it in the disk administration again.
    if (!m_recordPath.isEmpty()) {
        m_disks.CloseRecordFile(m_recordPath);
        m_recordPath.clear();
    }
}

void CChannelRecorder::ShowIcon(int reasons) const {
    if (m_hooks.showRecordIcon)
        m_hooks.showRecordIcon(reasons);
}

// ---- frame index ----

void CChannelRecorder::FrameIndexCallback(int value, int time, int offset, int newFile, void* user) {
    if (user)
        static_cast<CChannelRecorder*>(user)->OnFrame(value, time, offset, newFile != 0);
}

// Runs on the library's callback. A frame that comes without a time is dated with the current one
// for the end times, while its index entry keeps the value as received.
void CChannelRecorder::OnFrame(int value, int time, int offset, bool newFile) {
    const int64_t t = time ? time : NowSeconds();
    std::lock_guard lock(m_frameMutex);
    if (m_indexFile.isEmpty())
        return;
    if (newFile) {
        m_disks.UpdateRecordTimes(m_indexFile, m_indexEntry, t, 0);
        OpenFrameIndex(time);
    }
    // If the frame index could not be opened, frames are skipped here, but the library's recording
    // itself goes on.
    if (m_frameIndex.isOpen() && WriteEndTime(t))
        AppendFrame(value, time, offset);
}

// Under m_frameMutex. The index entry's and the frame index header's end
// time follow the last frame; rewriting the time they already hold would
// leave the same bytes, so that is skipped.
bool CChannelRecorder::WriteEndTime(int64_t t) {
    // Times are whole seconds, so at 25 frames a second about 24 of 25 frames end here without
    // touching the header.
    if (t == m_frameEndTime)
        return true;
    m_disks.UpdateRecordTimes(m_indexFile, m_indexEntry, 0, t);
    FRAME_INDEX_HEADER header;
    if (!m_frameIndex.seek(0) || m_frameIndex.read(reinterpret_cast<char*>(&header), sizeof header) != sizeof header)
        return false;
    header.endTime = int32_t(t);
    if (!m_frameIndex.seek(0) || m_frameIndex.write(reinterpret_cast<const char*>(&header), sizeof header) != sizeof header)
        return false;
    // Remembered after both header steps succeeded, so a failed update is tried again with the
    // next frame.
    m_frameEndTime = t;
    return true;
}

// Under m_frameMutex.
void CChannelRecorder::OpenFrameIndex(int time) {
    if (m_frameIndex.isOpen())
        m_frameIndex.close();
    m_frameCount = 0;
    // No frame carries -1 as its time, so the first one is sure to write the end time.
    m_frameEndTime = -1;
    m_frameIndex.setFileName(m_frameIndexFile);
    // Opened for reading too, because WriteEndTime reads the header back before changing it.
    if (m_frameIndexFile.isEmpty() || !m_frameIndex.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return;
    RAVEL_STREAM_INFO info;
    RAVEL_ClientGetStreamInfo(m_recordStream, &info);
    FRAME_INDEX_HEADER header;
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.magic, CRecordIndex::Magic(), sizeof header.magic);
    header.version = 1;
    header.codec = info.codec;
    header.frameRate = info.frameRate & 0xFFFF;
    // The picture size is packed in one number, width in the upper 16 bits and height in the
    // lower: 0x07800438 gives 0x0780 = 1920 and 0x0438 = 1080.
    header.width = int16_t(uint32_t(info.size) >> 16);
    header.height = int16_t(info.size & 0xFFFF);
    header.audio = info.audio;
    header.startTime = time;
    // These are the reasons the file was started with; bits cleared later don't change the header.
    header.reasons = m_fileReasons;
    // A file without a complete header is closed at once, which makes OnFrame skip it.
    if (m_frameIndex.write(reinterpret_cast<const char*>(&header), sizeof header) != sizeof header)
        m_frameIndex.close();
}

// Under m_frameMutex: one write at the end of the file.
void CChannelRecorder::AppendFrame(int value, int time, int offset) {
    const FRAME_INDEX_ENTRY entry{m_frameCount + 1, value, time, offset};
    // The seek is needed because WriteEndTime may have left the position just behind the header,
    // where a write would overwrite the first entry.
    if (!m_frameIndex.seek(m_frameIndex.size()) ||
        m_frameIndex.write(reinterpret_cast<const char*>(&entry), sizeof entry) != sizeof entry)
        return;
    m_frameIndex.flush();
    // Counted after a complete write, so entries are numbered from 1 and a failed one leaves no
    // gap in the numbers.
    ++m_frameCount;
}

int64_t CChannelRecorder::NowSeconds() {
    return DefaultClock().LocalNow().toSecsSinceEpoch();
}

// ---- pictures ----

void CChannelRecorder::CaptureLocalPicture() {
    if (!GetUserRight(kRightSnapshot)) {
        Message(kTextNoRight);
        return;
    }
    const int stream = m_channel.StreamHandle();
    if (stream == -1) {
        Message(kTextNotLinked);
        return;
    }
    if (!m_disks.IsRecordingAllowed())
        return;
    const CameraNames names = ReadNames(m_channel.Camera());
    QString path;
    if (!names.found || !m_disks.CreateBmpFile(names.serverName, names.deviceText, names.channel, path) ||
        !RAVEL_ClientCapturePicture(stream, TextCodec::Encode(path).constData())) {
        Message(kTextSnapshotFailed);
        return;
    }
    if (m_hooks.pictureStored)
        m_hooks.pictureStored(path);
    Message(kTextSavedIn, path);
}

// The camera's names are read first: the tree lock comes before the
// recorder's own locks.
int CChannelRecorder::StartJpegCapture() {
    if (!GetUserRight(kRightSnapshot)) {
        Message(kTextNoRight);
        return -2;
    }
    const CameraNames names = ReadNames(m_channel.Camera());
    // Held over closing and opening, so two callers at once can't both open a connection and lose
    // one of the handles.
    std::lock_guard capture(m_captureMutex);
    CloseJpegCaptureLocked();
    const int stream = m_channel.StreamHandle();
    if (stream == -1 || m_channel.LinkState() != 1)
        return -1;
    char address[RAVEL_ADDRESS_SIZE] = {};
    int port = 0;
    if (!RAVEL_ClientGetServerAddress(stream, address, &port))
        return -1;
    const int handle = RAVEL_ClientStartCapture(
        TextCodec::Encode(names.serverName).constData(), address, TextCodec::Encode(names.user).constData(),
        TextCodec::Encode(names.password).constData(), uint16_t(port), &CChannelRecorder::JpegDataCallback, this);
    if (handle <= 0)
        return -1;
    std::lock_guard lock(m_jpegMutex);
    m_jpegCapture = handle;
    return 0;
}

bool CChannelRecorder::JpegCaptureOpen() const {
    std::lock_guard lock(m_jpegMutex);
    return m_jpegCapture != -1;
}

// Must not be called with the tree lock held: the close waits for a running OnJpeg, which takes
// that lock to read the names.
void CChannelRecorder::StopJpegCapture() {
    std::lock_guard capture(m_captureMutex);
    CloseJpegCaptureLocked();
}

// Under m_captureMutex. Closes the connection outside m_jpegMutex: closing
// waits for a callback that is running, and the callback takes that lock.
void CChannelRecorder::CloseJpegCaptureLocked() {
    int handle = -1;
    {
        std::lock_guard lock(m_jpegMutex);
        handle = m_jpegCapture;
        m_jpegCapture = -1;
        m_jpegRestart = false;
    }
    if (handle > 0)
        RAVEL_ClientStopCapture(handle);
}

bool CChannelRecorder::SaveJpegToLocal() {
    if (!GetUserRight(kRightSnapshot)) {
        Message(kTextNoRight);
        return false;
    }
    if (!CaptureJpeg()) {
        Message(kTextSnapshotFailed);
        return false;
    }
    Message(kTextSavedIn, LastJpeg());
    return true;
}

bool CChannelRecorder::SaveTimedJpeg() {
    // The right is tested here as well so that a user without it gets one message, from
    // SaveJpegToLocal, and not a second from StartJpegCapture. The connection stays open for the
    // next timed picture.
    if (GetUserRight(kRightSnapshot) && !JpegCaptureOpen())
        StartJpegCapture();
    return SaveJpegToLocal();
}

// Asks the capture connection for one picture (reopening a connection that
// ended) and waits for its result.
bool CChannelRecorder::CaptureJpeg() {
    bool restart = false;
    {
        std::lock_guard lock(m_jpegMutex);
        restart = m_jpegRestart;
    }
    // The result needs no check: when connecting fails, m_jpegCapture is -1 and the test below
    // returns false.
    if (restart)
        StartJpegCapture();
    const int channel = ReadNames(m_channel.Camera()).channel;
    std::unique_lock lock(m_jpegMutex);
    if (m_jpegCapture <= 0)
        return false;
    // Cleared before the request is sent. Done afterwards, it could wipe out the result of a
    // picture that arrived quickly, and the wait would run to its limit.
    m_jpegDone = false;
    m_jpegOk = false;
    const int capture = m_jpegCapture;
    lock.unlock();
    if (RAVEL_ClientCaptureJpeg(capture, channel, kJpegQuality) != 1)
        return false;
    lock.lock();
    // The lock is let go during the wait so that OnJpeg can report. A picture that arrives after
    // the limit is still stored, though this call has returned false.
    m_jpegSignal.wait_for(lock, std::chrono::milliseconds(kJpegWaitMs), [this] { return m_jpegDone; });
    return m_jpegDone && m_jpegOk;
}

// Takes one picture for an alarm. An input of 0 or more replaces the channel number in the file's
// name data; a negative one keeps the channel number. It can sleep and wait, so it holds up the
// calling thread.
void CChannelRecorder::SaveAlarmSnapshot(int input) {
    if (!GetUserRight(kRightSnapshot))
        return;
    bool open = false;
    bool previousPending = false;
    {
        std::lock_guard lock(m_jpegMutex);
        m_jpegStored = false;
        open = m_jpegCapture > 0;
        previousPending = input >= 0 && open && !m_jpegInputDone;
    }
    // One field holds the input for the next picture. If input 2 is still waiting when input 5
    // comes, writing 5 at once would file the picture for 2 under 5, so the earlier one gets a
    // moment to arrive.
    if (previousPending)
        std::this_thread::sleep_for(std::chrono::milliseconds(kInputJpegGapMs));
    {
        std::lock_guard lock(m_jpegMutex);
        if (input >= 0)
            m_jpegInputDone = false;
        m_jpegInput = input;
    }
    if (!open && StartJpegCapture() != 0) {
        LogFailure(GetLangString(kTextSnapshotFailed));
        return;
    }
    if (!CaptureJpeg())
        LogFailure(GetLangString(kTextSnapshotFailed));
}

// Waits for a picture that came in since SaveAlarmSnapshot last reset the flag. True means OnJpeg
// has dealt with one, even if its file could not be created; an empty delivery doesn't count.
bool CChannelRecorder::WaitJpegStored(int timeoutMs) {
    std::unique_lock lock(m_jpegMutex);
    return m_jpegSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_jpegStored; });
}

QString CChannelRecorder::LastJpeg() const {
    std::lock_guard lock(m_jpegMutex);
    return m_lastJpeg;
}

void CChannelRecorder::JpegDataCallback(int, int, const void* data, int length, void* user) {
    if (user)
        static_cast<CChannelRecorder*>(user)->OnJpeg(data, length);
}

void CChannelRecorder::OnJpeg(const void* data, int length) {
    if (length <= 0 || !data) {
        // No data means the connection has ended. It is just marked for reopening, since
        // StartJpegCapture would close it from inside its own callback and wait for itself. The
        // waiting CaptureJpeg is released with a failure.
        std::lock_guard lock(m_jpegMutex);
        m_jpegRestart = true;
        m_jpegOk = false;
        m_jpegDone = true;
        m_jpegSignal.notify_all();
        return;
    }
    const CameraNames names = ReadNames(m_channel.Camera());
    int number = names.channel;
    {
        std::lock_guard lock(m_jpegMutex);
        // The input number serves one picture and is then reset, so the following pictures go back
        // to the channel number.
        if (m_jpegInput >= 0) {
            number = m_jpegInput;
            m_jpegInput = -1;
            m_jpegInputDone = true;
        }
    }
    QString path;
    // The file is written without m_jpegMutex, so a slow disk doesn't block threads that just read
    // the capture state.
    const bool stored = names.found &&
                        m_disks.CreateJpegFile(names.serverName, names.deviceText, number,
                                               QByteArray(static_cast<const char*>(data), length), path);
    std::lock_guard lock(m_jpegMutex);
    if (stored)
        m_lastJpeg = path;
    m_jpegStored = true;
    m_jpegOk = stored;
    m_jpegDone = true;
    // CaptureJpeg and WaitJpegStored may wait on this signal at the same time with different
    // conditions, so waking a single thread could miss the right one.
    m_jpegSignal.notify_all();
}

// ---- the server's own recording and pictures ----

// The server as the stream reaches it now, for a call of its own.
struct CChannelRecorder::ServerLogin {
    QByteArray name;
    char address[RAVEL_ADDRESS_SIZE] = {};
    int port = 0;
    uint8_t channel = 0;
    QByteArray user;
    QByteArray password;
};

// Fills the login from two sources: address and port from the live stream, names and password from
// the tree. On false the login may be partly filled and must not be used.
bool CChannelRecorder::ResolveServer(ServerLogin& login) const {
    const int stream = m_channel.StreamHandle();
    if (stream == -1 || !RAVEL_ClientGetServerAddress(stream, login.address, &login.port))
        return false;
    const CameraNames names = ReadNames(m_channel.Camera());
    if (!names.found)
        return false;
    login.name = TextCodec::Encode(names.serverName);
    login.channel = uint8_t(names.channel);
    login.user = TextCodec::Encode(names.user);
    login.password = TextCodec::Encode(names.password);
    return true;
}

void CChannelRecorder::StartRemoteRecord() {
    ServerLogin login;
    if (!GetUserRight(kRightServerRecord) || !ResolveServer(login))
        return;
    // The channel's flag follows the result, so a start the server refused shows as not recording.
    m_channel.SetServerRecording(RAVEL_ClientStartServerRecord(login.name.constData(), login.address, login.channel,
                                                               login.user.constData(), login.password.constData(),
                                                               1, uint16_t(login.port)) != 0);
}

void CChannelRecorder::StopRemoteRecord() {
    ServerLogin login;
    if (!GetUserRight(kRightServerRecord) || !ResolveServer(login))
        return;
    RAVEL_ClientStopServerRecord(login.name.constData(), login.address, login.channel, login.user.constData(),
                                 login.password.constData(), uint16_t(login.port), 0);
    m_channel.SetServerRecording(false);
}

// The server takes and keeps the picture; no local file is created. Without a stream it returns
// silently, while a failure after that is shown to the user.
void CChannelRecorder::RemoteJpegCapture() {
    if (m_channel.StreamHandle() == -1)
        return;
    ServerLogin login;
    if (!ResolveServer(login)) {
        Message(kTextSnapshotFailed);
        return;
    }
    const bool stored = RAVEL_ClientServerCapture(login.name.constData(), login.address, login.channel,
                                                  login.user.constData(), login.password.constData(),
                                                  kServerJpegQuality, uint16_t(login.port)) != 0;
    Message(stored ? kTextServerSnapshotDone : kTextServerSnapshotFailed);
}

void CChannelRecorder::Message(int textId, const QString& path) const {
    // The path is put straight behind the text, so any space or colon between them has to be part
    // of the language string.
    if (m_hooks.showMessage)
        m_hooks.showMessage(GetLangString(textId) + path);
}

void CChannelRecorder::LogFailure(const QString& text) const {
    if (g_pSysLog)
    {
        // Takes the tree lock, so callers must have released m_jpegMutex before reporting a
        // failure.
        const CameraNames names = ReadNames(m_channel.Camera());
        g_pSysLog->WriteLog(kLogAlarm, names.fullName, uint8_t(names.channel), text);
    }
}
