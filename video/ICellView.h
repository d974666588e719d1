#pragma once

class CVideoChannel;
class IVideoStream;
class QObject;
class QString;
class VideoSurface;

// A preview cell as a channel sees it (a main-screen or an assistant-screen
// cell). Called on the GUI thread. Window() is read when the channel is
// attached and only posted to. A cell that goes away before its channel
// first detaches it (ShowInWnd or ShowInWndAssist with false and null).
class ICellView {
public:
    virtual ~ICellView() = default;

    // Receiver of WM_CELL_ALARM.
    virtual QObject* Window() = 0;
    virtual VideoSurface* Surface() = 0;
    // The channel the cell shows (null: none).
    virtual void SetShownChannel(CVideoChannel* channel) = 0;
    virtual CVideoChannel* ShownChannel() const = 0;
    // The URL stream the cell shows (null: none); a cell that shows no URL
    // streams keeps the defaults.
    virtual void SetShownStream(IVideoStream*) {}
    virtual IVideoStream* ShownStream() const { return nullptr; }
    virtual void OnChannelClosed(bool quiet) = 0;
    virtual void OnChannelLink(int result) = 0;
    virtual void ResetTitle(bool show) = 0;
    virtual void ShowAudioIcon(int state) = 0;
    virtual void StartAlarmIcon() = 0;
    virtual void ClearAlarmIcon() = 0;
    // The local-recording icon; a cell without one keeps the default.
    virtual void ShowRecordIcon(bool) {}
    virtual void Repaint() = 0;
    // A snapshot's result: the cell's self-closing message box, and the
    // capture sound after a stored picture. A cell without them keeps the
    // defaults.
    virtual void ShowCellMessage(const QString&) {}
    virtual void PlayCaptureSound() {}

    // The talk of the cell's screen (the main window's or the assistant
    // screen's): whether it was opened the plain way, without an audio
    // device; forgetting the talking cell; clearing the screen's talking flag.
    virtual bool TalkIsPlain() const = 0;
    virtual void ResetTalkState() = 0;
    virtual void ClearScreenTalking() = 0;
};
