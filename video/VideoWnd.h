#pragma once

#include "video/CellMenu.h"
#include "video/ICellView.h"

#include "common/MessageReceiver.h"
#include "controls/VideoCellView.h"

#include <QBasicTimer>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class CBackVideo;
class CCellMouseThread;
class CColorStatic;
class CMyBitmapStatic;
class CStaticVideoWnd;
class CTwoStateButton;
class CTermCamera;
class CVideoStream;
class IVideoAreaHost;
class IVideoStream;

// One preview cell of the main screen: the video surface into which the
// camera's stream draws, a label strip with the title and five status
// icons, and a one-pixel frame (cyan while selected). The cell turns the
// mouse into selection, layout switching, drag and drop between cells,
// mouse PTZ and the point-temperature read-out. GUI thread, except the
// mouse-temperature thread it starts at the first mouse move over a
// channel with a temperature link.
class CVideoWnd : public CMessageReceiver<QWidget>, public ICellView, public IVideoCellView {
public:
    static inline const QColor kStripColor = QColor(57, 65, 99);
    static inline const QColor kSelectedFrame = QColor(0, 255, 255);
    static inline const QColor kNormalFrame = QColor(66, 66, 66);
    static constexpr int kAlarmBlinkMs = 2000;
    static constexpr int kTalkBlinkMs = 500;
    static constexpr int kPtzHoverMs = 300;
    static constexpr int kDialog = 131;
    static constexpr int kMessageBoxSeconds = 5;

    CVideoWnd(CBackVideo& area, IVideoAreaHost& host, int index, QWidget* parent);
    ~CVideoWnd() override;

    int Index() const { return m_nIndex; }
    CBackVideo& Area() const { return m_area; }
    bool IsSelected() const { return m_bSelected; }
    // The selected mark alone, without repaint (the layout step).
    void ClearSelectedMark() { m_bSelected = false; }
    CVideoChannel* Channel() const { return m_pChannel; }
    IVideoStream* Stream() const { return m_pStream; }
    void SetStream(IVideoStream* stream) { m_pStream = stream; }
    QString Title() const;
    QString Caption() const { return m_strCaption; }
    CStaticVideoWnd* VideoWindow() const { return m_wndVideo; }
    // The icon pictures: alarm, audio, talk, server recording, local recording.
    enum Icon { AlarmIcon, AudioIcon, TalkIcon, ServerRecordIcon, RecordIcon, IconCount };
    const CMyBitmapStatic* IconWidget(Icon icon) const { return m_icons[icon]; }
    bool IsIconOn(Icon icon) const;

    // Places the inner parts for the current size; show also shows the cell.
    void Relayout(bool show);
    void ReloadSkin();
    void FitVideoRect();
    void RefreshStatus();
    virtual void SetSelected(bool selected);
    void ShowRecordIcon(bool on) override;
    void ShowTalkIcon(bool on, int mode);
    void BlinkTalkIcon(bool on);
    void EnableAudio(bool on);
    void PtzControl(int command, int param, int speed);
    // A command of menu 136 (or 32896, 32897) on the shown camera; one
    // without the user's right shows text 319 and does nothing else.
    void OnCommand(int command);
    // The commands of the main window's tool buttons for this cell.
    void SetLocalRecord(bool on, int reason);
    void OnLocalSnapshot() { OnCommand(CCellMenu::kLocalSnapshot); }
    void OnRemoteRecordStart() { OnCommand(CCellMenu::kStartServerRecord); }
    void OnRemoteRecordStop() { OnCommand(CCellMenu::kStopServerRecord); }
    // A message box that closes itself after five seconds, counting them
    // down on its button. One at a time: asked for while one is shown, it
    // opens after that one (only the latest waits).
    void AutoCloseMessageBox(const QString& text, const QString& caption, unsigned type);
    // Lets go of channel and stream and resets the title.
    void ClearCamera();
    // The camera the cell shows; null when none.
    CTermCamera* Camera() const;
    // The shown stream when it is a URL camera's player; null otherwise.
    CVideoStream* UrlStream() const;

    // ---- ICellView ----
    QObject* Window() override { return this; }
    VideoSurface* Surface() override;
    void SetShownChannel(CVideoChannel* channel) override;
    CVideoChannel* ShownChannel() const override { return m_pChannel; }
    void SetShownStream(IVideoStream* stream) override { m_pStream = stream; }
    IVideoStream* ShownStream() const override { return m_pStream; }
    void OnChannelClosed(bool quiet) override;
    void OnChannelLink(int result) override;
    void ResetTitle(bool clear) override;
    void ShowAudioIcon(int state) override;
    void StartAlarmIcon() override;
    void ClearAlarmIcon() override;
    void Repaint() override { update(); }
    void ShowCellMessage(const QString& text) override;
    void PlayCaptureSound() override;
    bool TalkIsPlain() const override;
    void ResetTalkState() override;
    void ClearScreenTalking() override;

    // ---- IVideoCellView ----
    bool IsShowingStream() const override;
    QString SurfaceCaption() const override { return m_strCaption; }

protected:
    bool OnMessage(CMessageEvent& message) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    IVideoAreaHost& Host() const { return m_host; }
    // The selected mark with the area's selected cell and a repaint.
    void MarkSelected(bool selected);

private:
    void LoadIcon(Icon icon, const QString& file, bool scaled = false);
    QString CameraTitle() const;
    void SetIconsOff();
    void SetAlarmOn();
    void StopAlarmBlink();
    void OnCellAlarm(intptr_t channel, intptr_t value);
    void LightCameraButton(int k);
    bool IgnoresMouse() const;
    // The shown camera selected in the device tree; a URL stream's camera only
    // with withStream.
    void SelectInTree(bool withStream) const;
    void LeftDown(QMouseEvent* event);
    void RightDown();
    void Drop(QMouseEvent* event);
    void SwitchLayout();
    void MarkActiveScreen();
    void MousePtz(QPoint point, int phase);
    void SendZonePtz(int code);
    bool ShowZoneCursor(QPoint point);
    void OnPtzTimer();
    void PostMousePoint();
    CCellMenu::State MenuState() const;
    void RunChannelCommand(int command);
    void RunStreamCommand(int command, CVideoStream& stream);
    void RemoveFromPage();

    CBackVideo& m_area;
    IVideoAreaHost& m_host;
    const int m_nIndex;
    CStaticVideoWnd* m_wndVideo;
    CColorStatic* m_stTitle;
    CMyBitmapStatic* m_icons[IconCount];
    CTwoStateButton* m_btnCamera[4];
    QString m_strCaption;
    bool m_bSelected = false;
    CVideoChannel* m_pChannel = nullptr;
    IVideoStream* m_pStream = nullptr;
    QBasicTimer m_alarmTimer;
    QBasicTimer m_talkTimer;
    QBasicTimer m_ptzTimer;
    QTimer m_hover; // the resting mouse: 20 ms, then every 500 ms
    bool m_bMouseInside = false;
    QPoint m_ptLastMouse{-1, -1};
    int m_nRestTicks = 0;
    std::unique_ptr<CCellMouseThread> m_mouseThread;
    const QString m_strCaptureSound;
};
