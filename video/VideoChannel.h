#pragma once

#include "model/IVideoChannel.h"

#include "common/RankedMutex.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CTemperatureLink;
class CWorkerThread;
class CTermCamera;
class ICellView;
class IChannelHost;
class IChannelRecorder;
class IChannelLinkage;
class IEMapMarks;
struct ALARM_POPUP_MSG;
struct ChannelEventSettings;

// The live connection of one camera of a video server through the camera
// SDK: the stream, its link results and reconnection, the device events and
// the alarm records they raise, PTZ and the server's alarm outputs.
//
// Threads: open, close, link events, display and PTZ run on the GUI thread.
// MessageCallback and OnDeviceEvent run on the SDK's thread of the stream;
// the alarm state they share with the GUI thread is under m_stateMutex, and
// what they read of the camera is copied under the tree lock after checking
// that the camera is still in the tree. Closing the stream waits for its
// callbacks, so after OpenChannel(false) no SDK thread touches the channel.
// Alarm-list items and pop-up records are posted with their ownership; no
// SDK thread waits for the GUI thread.
class CVideoChannel : public IVideoChannel {
public:
    static constexpr int kInputs = 16;

    struct Countdown {
        bool on = false;
        int count = 0;
        int limit = 0;
    };

    CVideoChannel(IChannelHost& host, CTermCamera* camera);
    ~CVideoChannel() override;
    CVideoChannel(const CVideoChannel&) = delete;
    CVideoChannel& operator=(const CVideoChannel&) = delete;

    // Local recording and snapshots (null: none).
    void SetRecorder(IChannelRecorder* recorder) { m_recorder = recorder; }
    // The e-map marks of the camera's items (null: none).
    void SetEMapMarks(IEMapMarks* marks) { m_emap = marks; }
    // The cruise and TV-wall links of the channel (null: none); their
    // per-second work is asked for here, once.
    void SetLinkage(IChannelLinkage* linkage);

    // ---- IVideoChannel ----
    void OpenChannel(bool open, bool quiet) override;
    void ClearAlarm() override;
    void SetLocalRecord(bool set, int reasonBit, bool showIcon) override;
    void EnableAudio(bool on) override;
    int LinkState() const override { return m_linkState; }
    // The linkage's, null without one.
    ISecondTicks* SecondTicks() override;
    // True, after calling release under the state lock, when the channel
    // has nothing to do from one second to the next: closed, in no cell, no
    // countdown running and no alarm, input or output on. GUI thread.
    bool ReleaseSecondsIfIdle(const std::function<void()>& release);
    IChannelHost& Host() const { return m_host; }

    // ---- stream and link ----
    void OpenPtzProtocol();
    bool LoadPtzProtocol(const QString& path);
    void Reconnect();
    // One second of the main window's timer: the reconnect countdown.
    void TickReconnect();
    static void MessageCallback(int handle, int type, int value, void* user);
    // GUI thread, on WM_CHANNEL_LINK_EVENT.
    void OnLinkEvent(int result);
    void ShowLinkStatus(int result);
    void SetLinkStateCallback(std::function<void(bool)> callback) { m_onLinkState = std::move(callback); }
    // While a calibration runs on the channel, its own overlay (region and
    // point temperature) is not drawn over the calibration's drawing.
    void SetCalibrating(bool on) { m_calibrating = on; }
    bool IsCalibrating() const { return m_calibrating; }

    // ---- display ----
    void ShowInWnd(bool show, ICellView* cell, bool reopen);
    void ShowInWndAssist(bool show, ICellView* cell, bool reopen);
    // A cell that now shows another channel is no longer this channel's
    // (main or assistant) cell; nothing else changes.
    void ForgetCell(const ICellView* cell);
    // Starts or stops decoding and display in the cell already attached.
    void EnablePreview(bool on);
    bool PreviewOn() const { return m_showOnLink; }
    // Re-apply one camera setting to the open stream after it changed.
    void ApplyDecodeQuality();
    void ApplyPlayFluency();
    void ApplyForwardFluency();
    void ApplyAntiTearing();
    void ApplySharpen();
    void ApplyMotionAlarmMode();
    void ToggleFlip();
    // The camera or stream the server sends (0-3), as the cell's camera-select
    // buttons choose it.
    void SelectStreamMode(int mode);

    // ---- alarms ----
    void OnDeviceEvent(int type, int value);
    // GUI thread: an input of the server's alarm box (-1: show the camera).
    // Its picture and mail, which wait on the camera, run on a thread of the
    // channel's own, ended first when the channel goes.
    void OnAlarmBoxInput(int input);
    void Arm() { m_armed = true; }
    void Disarm() { m_armed = false; }
    bool IsArmed() const { return m_armed; }
    void SetAlarmOutput(int output, int on);
    bool ReadAlarmOutputs();

    // ---- PTZ ----
    void PtzControl(int command, int param, int speed);
    // Zoom to a rectangle dragged over the cell: phase 1 starts, 2 moves,
    // 0 ends the drag (zooming when the point lies in the rectangle).
    void ZoomRectMouse(int phase, int x, int y);
    void SetZoomRectMode(bool on);
    bool IsZoomDragging() const { return m_zoomDrag; }
    bool IsZoomRectMode() const { return m_zoomMode; }
    void ZoomToRect();
    int GetPtzAddress();
    int SetPtzAddress(int address);
    bool ReadServerPtzDelay();

    // ---- device-tree menu commands (GUI thread) ----
    // Each one that needs a right of the current user shows text 319 and
    // does nothing without it.
    void CmdDisconnect();
    void CmdStartPreview();
    void CmdStopPreview();
    void CmdStartLocalRecord();
    void CmdStopLocalRecord();
    void CmdCameraSetup();
    void CmdStartRemoteRecord();
    void CmdStopRemoteRecord();
    void CmdRemoteJpegCapture();
    void CmdStartJpegCapture();
    void CmdStopJpegCapture();
    void CmdSaveJpegToLocal();
    void CmdLocalSnapshot();
    bool JpegCaptureOpen() const;

    // ---- state read by the other windows ----
    int StreamHandle() const { return m_stream; }
    bool HasLinked() const { return m_hasLinked; }
    Countdown ReconnectCountdown() const { return m_reconnect; }
    Countdown NoPersonCountdown() const;
    // The delay before the record-schedule check; a link and a new recording
    // restart it (any thread).
    Countdown ScheduleCountdown() const;
    void RestartScheduleCountdown();
    uint64_t LatchedAlarms() const;
    uint64_t PendingAlarms() const;
    int ServerState() const;
    int ServerRecordFlags() const;
    // The server records the channel (its record event or a recording
    // started from here).
    bool ServerRecording() const;
    void SetServerRecording(bool on);
    bool InputActive(int input) const;
    uint8_t OutputState(int output) const;
    int PtzDelay() const { return m_ptzDelay; }
    int ServerPtzDelay() const { return m_serverPtzDelay; }
    int PtzProtocol() const { return m_ptzProtocol; }
    CTermCamera* Camera() const { return m_camera; }
    int AudioState() const { return m_audioState; }
    // The reasons of the local recording (bits; 0 when none).
    int RecordReasons() const;
    // The talk a talk thread of a screen opened for this channel (> 0), and
    // how: 1 with an audio device, 0 the plain way.
    void SetTalkHandle(int talk) { m_talk = talk; }
    int TalkHandle() const { return m_talk; }
    void SetTalkMode(int mode) { m_talkMode = mode; }
    int TalkMode() const { return m_talkMode; }
    // A talk thread of a screen is opening a talk for this channel; the
    // cells blink their talk icon meanwhile (any thread).
    void SetTalkConnecting(bool on) { m_talkConnecting = on; }
    bool TalkConnecting() const { return m_talkConnecting; }
    // The PTZ panel's auto key for this channel.
    void SetPtzAuto(bool on) { m_ptzAuto = on; }
    bool PtzAuto() const { return m_ptzAuto; }
    // The server clock was set once for this channel; never cleared.
    void MarkClockSynced() { m_clockSynced = true; }
    bool ClockSynced() const { return m_clockSynced; }

    // The "delay" value of a protocol or PTZ text, 0 when it has none.
    static int ParseDelay(const QByteArray& text);

    // ---- per-second work and temperature link ----
    // What one second needs of the state shared with the SDK thread.
    struct SecondState {
        uint64_t pending = 0;
        uint8_t outputs[4] = {};
        bool inputsOn = false; // an input is on until its hold time passed
        bool noPersonDue = false;
    };
    // One second of the channel's countdowns: reconnect, then the schedule
    // and no-person countdowns counted on and the alarm state read under one
    // lock, then the recorder's schedule check once its countdown ran out.
    SecondState TickSecond();
    // The alarm state alone; no countdown moves.
    SecondState AlarmState() const;
    // Schedule-record countdown: the recorder's check once it ran out.
    void TickSchedule();
    void SetNoPersonCountdown(Countdown countdown);
    // Clears the pending alarms of the bits; those raised since stay.
    void ClearPendingAlarms(uint64_t bits);
    // Inputs whose event lies holdMs or more before nowMs go off; the
    // input states after that.
    void ExpireInputs(uint32_t nowMs, uint32_t holdMs, uint8_t (&states)[kInputs]);
    ICellView* MainCell() const { return m_wnd; }
    // The attached cell (main cell first) shows the record icon on or off;
    // any thread (posted to the cell).
    void PostRecordIcon(bool on);
    ICellView* AssistCell() const { return m_wndAssist; }
    CTemperatureLink& TemperatureLink() { return *m_tempLink; }
    const CTemperatureLink& TemperatureLink() const { return *m_tempLink; }

private:
    struct EventContext;
    struct BoxAlarmJob;

    // open and close
    void Open(bool quiet);
    void Close(bool quiet);
    int StartStream();
    void ApplyStreamSettings(bool linked);
    void ResetAfterLoss();
    void OnLinked();
    void OnLinkFailed(int result);
    void ResumeRestartRecording();
    bool ShouldRetry(int result) const;
    void Arm(Countdown& countdown, int limit);
    // Counts a running countdown on; true once it passed its limit.
    static bool RunsOut(Countdown& countdown);
    void CheckScheduleWhenDue(bool due);
    SecondState AlarmStateLocked() const;
    // e-map marks of the camera's device and input items, and of its outputs
    void MarkDeviceAndInputs(int value);
    void MarkOutputs(const uint8_t (&state)[4]);
    void StopPlainTalk();
    void DetachCell(bool quiet);
    ICellView* AttachedCell() const;
    void HideStream();
    void StopUrlStream(ICellView* cell);
    void ShowStream(ICellView* cell);
    void StartAudio();

    bool HasRight(int right);

    // alarms
    bool PassesSchedule(const EventContext& ctx, int kind) const;
    bool HasOwnChannelBit(const EventContext& ctx, int value) const;
    void HandleMotion(EventContext& ctx, int value);
    void HandleLossOrCover(EventContext& ctx, int type, int value);
    bool HandleInputs(EventContext& ctx, int value);
    void HandleInput(EventContext& ctx, int input, int value);
    void HandleStateEvent(int type, int value);
    void HandleTextEvent(EventContext& ctx, int type, int value);
    void RaiseAlarmBits(int bit);
    void Log(const EventContext& ctx, const QString& object, const QString& text) const;
    void List(const QString& source, const QString& text);
    void Mail(EventContext& ctx, int64_t& tick, bool enabled, const QString& text, bool attach);
    bool MailDue(const int64_t& tick, bool enabled) const;
    void ClearMailTicks();
    void Outputs(const EventContext& ctx, int kind);
    void Snapshot(int input);
    void Record(int reasonBit, bool showIcon);
    void SetScheduleCountdown(const Countdown& countdown);
    void WantSeconds();
    void Tail(const EventContext& ctx, int type, int value);
    void SendAlarmSms(const EventContext& ctx, int smsBits);
    void RequestAlarmPopup(const EventContext& ctx, int type, int value, const QString& text);
    void FillAlarmPopup(ALARM_POPUP_MSG& msg, const EventContext& ctx, int type, int value, const QString& text);
    bool CaptureAlarmPictures(std::unique_ptr<ALARM_POPUP_MSG> msg, const EventContext& ctx);
    static void SnapshotNeighbourStream(const QString& serverAddress);
    bool CapturePicture(int stream, const EventContext& ctx, int channel, QString& path);
    static QString RegionText(int value);
    void PostBoxAlarmJob(std::unique_ptr<BoxAlarmJob> job);
    void RunBoxAlarmJob(BoxAlarmJob& job);

    IChannelHost& m_host;
    CTermCamera* const m_camera;
    IChannelRecorder* m_recorder = nullptr;
    IEMapMarks* m_emap = nullptr;
    IChannelLinkage* m_linkage = nullptr;
    ISecondTicks* m_secondTicks = nullptr; // the linkage's, asked once

    // GUI thread; the handle and link state are also read by SDK threads.
    // What every second reads comes first, next to the shared state below.
    std::atomic<int> m_stream{-1};
    std::atomic<int> m_linkState{3};
    Countdown m_reconnect;
    ICellView* m_wnd = nullptr;
    ICellView* m_wndAssist = nullptr;

    // Shared with the SDK thread of the stream; what every second reads
    // first, beside the lock.
    mutable CRankedLock m_stateMutex{LockRank::Channel};
    uint64_t m_alarmPending = 0;
    Countdown m_noPerson;
    Countdown m_schedule;
    uint8_t m_outputState[4] = {};
    uint8_t m_inputState[kInputs] = {};
    uint32_t m_inputTick[kInputs] = {};
    uint64_t m_alarmLatched = 0;
    int m_serverState = 0;
    int m_serverRecordFlags = 0;
    bool m_serverRecording = false;
    // Monotonic milliseconds of the last mail per source; -1 none yet.
    int64_t m_mailTick[3] = {-1, -1, -1};
    int64_t m_inputMailTick[kInputs];
    int64_t m_boxMailTick[kInputs];
    uint64_t m_lastPopupTime = 0; // 100-ns units, as a FILETIME value
    QPointer<QObject> m_cellWindow; // receiver of WM_CELL_ALARM

    // GUI thread.
    std::atomic<bool> m_armed{true};
    std::atomic<bool> m_calibrating{false};
    bool m_hasLinked = false;
    bool m_showOnLink = true;
    bool m_audioWanted = false;
    bool m_audioOn = false;
    int m_audioState = 0;
    int m_talk = -1;
    int m_talkMode = 0;
    std::atomic<bool> m_talkConnecting{false};
    bool m_ptzAuto = false;
    std::atomic<bool> m_clockSynced{false};
    int m_streamType = 0;
    bool m_flipped = false;
    bool m_zoomDrag = false;
    bool m_zoomMode = false;
    QPoint m_zoomStart;
    QPoint m_zoomEnd;
    // The local-record reasons a lost link interrupted: a new link restarts
    // a manual recording.
    int m_lostRecordReasons = 0;
    int m_ptzProtocol = 0;
    int m_ptzDelay = 0;
    std::atomic<int> m_serverPtzDelay{0}; // written by the channel worker
    std::function<void(bool)> m_onLinkState;

    std::unique_ptr<CTemperatureLink> m_tempLink;
    std::unique_ptr<CWorkerThread> m_boxWork; // alarm-box pictures and mail
};
