#pragma once

#include <QString>

// Local recording and snapshots of a channel, as its link and alarm
// handling and its menu commands use them. Called on the GUI thread and,
// for the alarm steps, on the SDK thread of the stream's events.
class IChannelRecorder {
public:
    virtual ~IChannelRecorder() = default;

    // Reason bits: 1 manual, 2 schedule, 4 motion, 8 input.
    virtual void SetLocalRecord(bool set, int reasonBit, bool showIcon) = 0;
    virtual void StopLocalRecord() = 0;
    // The reasons of the running recording (0: none).
    virtual int RecordReasons() const = 0;
    virtual void CheckScheduleRecord() = 0;
    // The stream linked: the frame index of local recording follows it.
    virtual void OnLinked(int stream) = 0;
    // An alarm snapshot, filed under the server input's number (-1: under
    // the camera's own): starts the JPEG capture when none runs and stores
    // one picture. Never shows a message box.
    virtual void SaveAlarmSnapshot(int input) = 0;
    // Waits up to timeoutMs for a stored JPEG; false when none came.
    virtual bool WaitJpegStored(int timeoutMs) = 0;
    virtual QString LastJpeg() const = 0;
    virtual void StopJpegCapture() = 0;
    // The JPEG capture connection is open.
    virtual bool JpegCaptureOpen() const = 0;

    // The commands of the snapshot and server-recording rights; each shows
    // its result to the operator.
    // 0 when the JPEG capture connection is open, -1 when it cannot be, -2
    // without the snapshot right.
    virtual int StartJpegCapture() = 0;
    // One JPEG picture stored locally; false when none was.
    virtual bool SaveJpegToLocal() = 0;
    // The server's own recording of the channel on or off.
    virtual void StartRemoteRecord() = 0;
    virtual void StopRemoteRecord() = 0;
    // The server stores a JPEG picture of the channel.
    virtual void RemoteJpegCapture() = 0;
    // A BMP picture of the live stream.
    virtual void CaptureLocalPicture() = 0;
};
