#pragma once

#include "video/IChannelRecorder.h"

#include "common/RankedMutex.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class CDiskAdmin;
class CTermCamera;
class CVideoChannel;

// Local recording and snapshots of one live channel: a recording for one or
// more reasons, cut into files of FILEPACKTIME minutes, each registered in
// its folder's index by the disk manager with a frame index beside it; BMP
// pictures of the live stream and JPEG pictures through a capture
// connection of their own.
//
// Threads: the recording state is under m_recordMutex and may be changed
// from the GUI thread and the SDK thread of the stream's events. The frame
// index is written by the SDK's record callback and closed by a stop; both
// hold m_frameMutex, so a callback never writes to a closed file. The
// capture connection is started, replaced and closed under m_captureMutex
// (GUI and SDK threads may start one at once; each start closes the one
// before). JPEG results arrive on the capture connection's thread and are
// handed to the waiting caller under m_jpegMutex. The destructor stops
// everything, and after it no SDK callback reaches the object. The
// recorder's locks come after the tree lock and the channel's locks
// (common/LockOrder.h).
class CChannelRecorder : public IChannelRecorder {
public:
    // The main window's side of recording: the record icons, the cell's
    // auto-closing message box and what follows a stored BMP picture
    // (capture sound, thumbnails). Each may be empty.
    struct Hooks {
        std::function<void(int reasons)> showRecordIcon;
        std::function<void(const QString& text)> showMessage;
        std::function<void(const QString& path)> pictureStored;
    };

    static constexpr int kJpegWaitMs = 3000;
    static constexpr int kJpegQuality = 40;
    static constexpr int kServerJpegQuality = 80;
    // An input picture asked while the previous one is not stored yet waits
    // this long first.
    static constexpr int kInputJpegGapMs = 100;

    CChannelRecorder(CVideoChannel& channel, CDiskAdmin& disks, Hooks hooks = {});
    ~CChannelRecorder() override;
    CChannelRecorder(const CChannelRecorder&) = delete;
    CChannelRecorder& operator=(const CChannelRecorder&) = delete;

    // ---- IChannelRecorder ----
    // StopLocalRecord and OnLinked end the recording's reasons: the channel
    // restarts a manual recording itself after a new link.
    void SetLocalRecord(bool set, int reasonBit, bool showIcon) override;
    void StopLocalRecord() override;
    void CheckScheduleRecord() override;
    void OnLinked(int stream) override;
    void SaveAlarmSnapshot(int input) override;
    bool WaitJpegStored(int timeoutMs) override;
    QString LastJpeg() const override;
    void StopJpegCapture() override;
    int RecordReasons() const override;
    // 0 when the capture connection is open, -1 when it cannot be, -2
    // without the snapshot right.
    int StartJpegCapture() override;
    // Stores one JPEG picture, waiting up to kJpegWaitMs; the result in the
    // message box.
    bool SaveJpegToLocal() override;
    // The timed picture: SaveJpegToLocal, the capture connection opened
    // first when none is.
    bool SaveTimedJpeg();
    // Need the server-recording right (silently) and an open stream.
    void StartRemoteRecord() override;
    void StopRemoteRecord() override;
    // Texts 912 or 187 in the message box; 911 when the server's address
    // cannot be had.
    void RemoteJpegCapture() override;

    // hhmm00 = hour x 10000 + minute x 100; weekday 1 Monday .. 7 Sunday.
    // The end minute is inside the window.
    bool InRecordSchedule(int hhmm00, int weekday) const;
    // The disk manager switched disks: the running recording goes on in a
    // new file there.
    void SwitchRecordDisk();

    // A BMP picture of the live stream; the result in the message box.
    void CaptureLocalPicture() override;
    bool JpegCaptureOpen() const override;

    static void FrameIndexCallback(int value, int time, int offset, int newFile, void* user);
    static void JpegDataCallback(int handle, int channel, const void* data, int length, void* user);

private:
    struct CameraNames;
    // Under the tree lock, which comes before the recorder's locks.
    static CameraNames ReadNames(const CTermCamera* camera);
    bool CanRecord() const;
    bool StartFile(int reasons, const CameraNames& names);
    struct ServerLogin;
    bool ResolveServer(ServerLogin& login) const;
    void StopFile();
    void ShowIcon(int reasons) const;
    void OpenFrameIndex(int time);
    bool WriteEndTime(int64_t t);
    void AppendFrame(int value, int time, int offset);
    void OnFrame(int value, int time, int offset, bool newFile);
    void OnJpeg(const void* data, int length);
    bool CaptureJpeg();
    void CloseJpegCaptureLocked();
    void Message(int textId, const QString& path = QString()) const;
    void LogFailure(const QString& text) const;
    static int64_t NowSeconds();

    CVideoChannel& m_channel;
    CDiskAdmin& m_disks;
    Hooks m_hooks;

    mutable CRankedLock m_recordMutex{LockRank::Own};
    int m_recordReasons = 0;
    int64_t m_fileStartTick = 0;
    int64_t m_alarmRecordTick = 0;
    std::atomic<int> m_recordStream{-1};
    QString m_recordPath;

    // The running file's index entry and frame index.
    std::mutex m_frameMutex;
    QString m_indexFile;
    int64_t m_indexEntry = 0;
    QString m_frameIndexFile;
    int m_fileReasons = 0;
    QFile m_frameIndex;
    int m_frameCount = 0;
    int64_t m_frameEndTime = -1; // the end time the index and header hold

    CRankedLock m_captureMutex{LockRank::Own};
    mutable std::mutex m_jpegMutex;
    std::condition_variable m_jpegSignal;
    int m_jpegCapture = -1;
    bool m_jpegRestart = false;
    bool m_jpegStored = false;
    bool m_jpegDone = false;
    bool m_jpegOk = false;
    QString m_lastJpeg;
    int m_jpegInput = -1;       // input whose picture is pending, -1 none
    bool m_jpegInputDone = true; // the last input picture was stored
};
