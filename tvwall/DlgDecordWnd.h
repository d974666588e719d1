#pragma once

#include "common/MessageReceiver.h"
#include "tvwall/IDecoderOutputWindow.h"
#include "tvwall/WallAlarmPending.h"

#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>

class CColorStatic;
class CDlgDecorderChild;
class CDlgTVwall;
class CMyBitmapStatic;
class CTermDecVOut;

// The window of one decoder output on the wall canvas: nine panes laid out
// by the output's split, a title and an audio icon. In run mode it holds
// the decoder's connection (retried 5 s after a failure or a close) and
// applies alarm links; in settings mode it is moved and sized by the mouse
// without overlapping another window. GUI thread.
class CDlgDecordWnd : public CMessageReceiver<QWidget>, public IDecoderOutputWindow {
    Q_OBJECT
public:
    static constexpr int kDialog = 320;
    static constexpr int kTitleControl = 1325;
    static constexpr int kAudioControl = 1331;
    static constexpr int kReconnectMs = 5000;
    static constexpr int kMinSize = 200;

    explicit CDlgDecordWnd(CDlgTVwall& canvas);
    ~CDlgDecordWnd() override;

    // ---- IDecoderOutputWindow ----
    void ShowConnectState(int state) override;
    void SetStatusText(int pane, const QString& text) override;
    int SelectedPane() const override { return m_nSelectedPane; }
    int Split() const override { return m_nSplit; }

    void SetTitle(const QString& title);
    QString Title() const { return m_strTitle; }
    void LayoutPanes();
    void MaximisePane(int index);
    void ToggleMaximise();
    void RefreshPanes();
    void ConnectDecoder(bool on);
    // Selects the pane under the global point; false when none holds it.
    bool SelectPaneAt(const QPoint& global);
    void RefreshPaneHighlights();
    void OnActivateWindow();
    void StoreRectInOutput();
    void SetAudioIcon(bool on);
    void ShowContextMenu(const QPoint& global);
    // Run mode: the thin border in place of the sizing frame.
    void RemoveSizingFrame();
    CDlgDecorderChild& Pane(int index) const { return *m_panes[size_t(index)]; }

    // Alarm linkage: the record waits here until the timer applies it.
    void SetPendingAlarmLink(const TVWALL_ALARM_LINK_MSG& record);
    void ArmAlarmLinkTimer();
    void ApplyAlarmLink();

    // Settings mode: moving (from any point) and sizing (from the
    // bottom-right corner) by the mouse.
    void BeginDrag(const QPoint& global);
    void DragTo(const QPoint& global);
    void EndDrag();

    int m_bMaximised = 0;
    int m_nSplit = 8;
    int m_nSelectedPane = -1;
    int m_bInitialised = 0;
    int m_bSelected = 0;
    CDlgTVwall& m_canvas;
    QRect m_rcLastAccepted{0, 0, 100, 100};
    CTermDecVOut* m_pOutput = nullptr;

protected:
    bool OnMessage(CMessageEvent& message) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Move, Size };

    void OnConnectState(intptr_t wParam);
    void Reconnect();
    void LogState(int state);

    std::array<CDlgDecorderChild*, 9> m_panes{};
    CColorStatic* m_pTitle = nullptr;
    CMyBitmapStatic* m_pAudio = nullptr;
    QString m_strTitle;
    bool m_bSizingFrame = true;
    QTimer m_reconnectTimer;
    QTimer m_alarmTimer;
    CWallAlarmPending m_alarm;
    int m_nLoggedState = -1;
    Drag m_drag = Drag::None;
    QPoint m_dragStart;
    QRect m_dragFrom;
};
