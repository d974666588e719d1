#pragma once

#include <QObject>
#include <QTimer>

#include <memory>
#include <thread>

class CVideoChannel;

// What a screen (the main window or an assistant screen) shows of its talk.
// GUI thread.
class ITalkView {
public:
    virtual ~ITalkView() = default;

    // The talk icon of the channel's cell: blinking while the talk opens,
    // then on (two-way form with an audio device) or off.
    virtual void BlinkTalkIcon(CVideoChannel& channel, bool on) = 0;
    virtual void ShowTalkIcon(CVideoChannel& channel, bool on, bool withDevice) = 0;
    // The screen's talk button (none on the main screen).
    virtual void SetTalkButton(bool pressed) = 0;
    // A talk that could not be opened: texts 215-219 by the SDK's code.
    virtual void ShowTalkError(int code) = 0;
    // The talk is open: the screen's audio follows when the parameters ask.
    virtual void OnTalkOpened() = 0;
    // The audio device setting of the channel's cell; -1 when it has no cell.
    virtual int AudioDeviceOf(CVideoChannel& channel) = 0;
};

// The talk (two-way audio) of one screen with the server of one camera
// channel, through the camera SDK's talk calls.
//
// Opening runs on a thread of its own: it copies the server's address and
// login on the GUI thread, calls the SDK there and posts the outcome back.
// Stopping while it opens is cooperative: a flag, and a bounded wait for the
// thread; a thread that does not end in time is left to finish alone and
// closes what it opened itself. When the server drops an open talk, the
// SDK's status callback asks for a reconnect: the lost talk is closed and
// opened again in the same form, retried every 1-5 s while the server does
// not answer (-1) or talks with another client (-104), until it opens or the
// talk is switched off. While a talk is open, the camera's talk output is
// switched on and, after the camera's reset seconds (0: never), off again.
// The object and its view live on the GUI thread; a closed talk never calls
// back.
class CTalkLink : public QObject {
public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kRetryMinMs = 1000;
    static constexpr int kRetryMaxMs = 5000;
    static constexpr int kJoinWaitMs = 2000;

    explicit CTalkLink(ITalkView& view);
    ~CTalkLink() override;

    // A talk is open (handle > 0), or being opened.
    bool IsOpen() const { return m_handle > 0; }
    bool IsConnecting() const;
    // The channel talked to (also while connecting); null when none.
    CVideoChannel* Channel() const { return m_channel; }
    // The open talk came from the form with an audio device.
    bool WithDevice() const { return m_withDevice; }
    int Handle() const { return m_handle; }

    // The operator's talk switch: a connecting talk is cancelled, an open
    // one stopped; otherwise (unless stopOnly) a talk to the channel starts
    // (none when it is null).
    void Toggle(bool stopOnly, CVideoChannel* channel);
    // A channel that closes forgets the talk: no stop call, the state idle.
    void Reset();

    // The text of a talk that could not be opened: 215-219 by the SDK's code.
    static unsigned ErrorText(int code);

    // The wait between reconnect tries (tests shorten it).
    void SetRetryWait(int minMs, int maxMs);

private:
    struct Shared;
    struct Attempt;
    void Start(CVideoChannel* channel, bool reconnect);
    void Cancel();
    void Stop();
    void CloseOpenTalk();
    void OnAttemptDone(int generation, int handle, bool withDevice);
    void OnLost(int handle);
    void SwitchOutput(bool on);
    static void StatusCallback(int handle, int status, void* user);
    static void RunAttempt(std::shared_ptr<Attempt> attempt);

    ITalkView& m_view;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Attempt> m_attempt; // the attempt that opens now
    std::unique_ptr<std::thread> m_thread;
    CVideoChannel* m_channel = nullptr;
    int m_handle = -1;
    bool m_withDevice = false;
    int m_output = -1;
    int m_generation = 0;
    int m_retryMinMs = kRetryMinMs;
    int m_retryMaxMs = kRetryMaxMs;
    QTimer m_outputTimer;
};
