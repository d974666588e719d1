#pragma once

class CTermCamera;

// The active preview cell of the main video area (CVideoWnd) as the toolbar
// and the keys act on it.
class IActiveCell {
public:
    virtual ~IActiveCell() = default;

    // The cell shows a camera channel (not only a stream camera).
    virtual bool HasChannel() const = 0;
    // The camera of the cell's channel; null without a channel.
    virtual CTermCamera* ChannelCamera() const = 0;

    // Its channel's stream closed (OpenChannel FALSE, FALSE) and its stream
    // camera stopped.
    virtual void Disconnect() = 0;
    // CVideoWnd::OnLocalSnapshot; tests the snapshot right itself.
    virtual void LocalSnapshot() = 0;
    // Its channel (or stream camera) records locally.
    virtual bool IsRecording() const = 0;
    virtual void SetLocalRecord(bool on, int reason) = 0;
    // Recording on the server (channel only); start and stop test the
    // server-recording right themselves.
    virtual bool IsServerRecording() const = 0;
    virtual void RemoteRecordStart() = 0;
    virtual void RemoteRecordStop() = 0;

    // CVideoWnd::PtzControl: to the channel or the stream camera.
    virtual void PtzControl(int code, int parameter, int speed) = 0;
    // CVideoWnd::SetAlarmOutput.
    virtual void SetAlarmOutput(int index, int state) = 0;
    // The channel's cruise (channel only).
    virtual bool IsCruising() const = 0;
    // CVideoChannel::StepCruise (start, fromFirstPoint, -1).
    virtual void StepCruise(bool start, bool fromFirstPoint) = 0;
};
