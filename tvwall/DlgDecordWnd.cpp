/*
 * Shows one decoder output on the wall canvas as a window with a fixed set of child panes, of
 * which the split decides how many are laid out. In run mode it also drives the connection of the
 * decoder that owns the output: ConnectDecoder starts it, OnConnectState receives the result and a
 * single-shot timer repeats the attempt. Selection, enlarging, the context menu and alarm linkage
 * all work on m_nSelectedPane and the channel the output gives for it. In settings mode the mouse
 * moves or sizes the window instead, and m_rcLastAccepted holds the place to return to after an
 * overlap.
 */
#include "tvwall/DlgDecordWnd.h"

#include "common/Clock.h"
#include "common/Lang.h"
#include "controls/LangNumbers.h"
#include "common/SysLogWriter.h"
#include "controls/ColorStatic.h"
#include "controls/MyBitmapStatic.h"
#include "controls/PVMenu.h"
#include "controls/Skin.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "tvwall/DlgDecorderChild.h"
#include "tvwall/DlgTVwall.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/TermDecVOut.h"
#include "tvwall/TermDecoder.h"
#include "tvwall/WallLayout.h"
#include "tvwall/WallMessages.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

const QColor kBackground(233, 233, 233);
const QColor kSelectedFrame(100, 100, 255);
const QColor kBorder(128, 128, 128);
// Side of the square in the lower right corner that starts sizing; paintEvent draws a mark of half
// that side.
constexpr int kSizeGrip = 12;

constexpr unsigned kConnectedLogText = 656; // "解码器链接成功!"
constexpr unsigned kFailedLogText = 653;    // "解码器链接失败!"
constexpr unsigned kClosedLogText = 698;    // "解码器连接关闭"

// The command is stored in the menu action and handed to the canvas when chosen; the text is a
// language string number.
struct MENU_ITEM {
    int command;
    unsigned text;
};
constexpr MENU_ITEM kMenuItems[] = {{32902, 740}, {32903, 741}, {32904, 742}, {32905, 743}, {32906, 744},
                                    {32907, 745}, {32908, 746}, {32909, 747}, {32921, 748}};

// Every run-mode window of the decoder shows the state.
void ShowStateOnDecoderWindows(const CTermDecoder& decoder, int state)
{
    // One decoder can feed several outputs, and an output without a run-mode window has a null
    // m_pRunWnd.
    for (const auto& output : decoder.m_listOutputs) {
        if (output->m_pRunWnd)
            output->m_pRunWnd->ShowConnectState(state);
    }
}

} // namespace

CDlgDecordWnd::CDlgDecordWnd(CDlgTVwall& canvas)
    : CMessageReceiver<QWidget>(canvas.Viewport()), m_canvas(canvas), m_alarm(DefaultClock().MonotonicMs())
{
    LangNumbers::SetDialogNumber(this, kDialog);
    // Qt no longer clears the background, so paintEvent has to cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // All panes are created once and stay hidden until LayoutPanes places them; a change of split
    // only moves, shows and hides them.
    for (int i = 0; i < WallLayout::kPanes; ++i) {
        m_panes[size_t(i)] = new CDlgDecorderChild(*this, i);
        m_panes[size_t(i)]->setGeometry(10, 10, 5, 5);
        m_panes[size_t(i)]->hide();
    }
    m_pTitle = new CColorStatic(this);
    LangNumbers::SetControlNumber(m_pTitle, kTitleControl);
    m_pTitle->SetBkColor(kBackground);
    m_pAudio = new CMyBitmapStatic(this);
    LangNumbers::SetControlNumber(m_pAudio, kAudioControl);
    SetAudioIcon(false);
    if (m_canvas.m_nMode == CDlgTVwall::kRun)
        RemoveSizingFrame();
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &CDlgDecordWnd::Reconnect);
    m_alarmTimer.setSingleShot(true);
    connect(&m_alarmTimer, &QTimer::timeout, this, &CDlgDecordWnd::ApplyAlarmLink);
    // Set last, because resizeEvent uses the title and audio controls, which are null until they
    // have been created above.
    m_bInitialised = 1;
}

CDlgDecordWnd::~CDlgDecordWnd()
{
    // Outside run mode the window leaves the decoder's connection alone, so closing it there must
    // not disconnect anything.
    if (m_canvas.m_nMode == CDlgTVwall::kRun)
        ConnectDecoder(false);
}

void CDlgDecordWnd::SetTitle(const QString& title)
{
    m_strTitle = title;
    m_pTitle->setText(title);
}

// Changes the drawing only; whether the window can be dragged is decided by the canvas mode in
// BeginDrag.
void CDlgDecordWnd::RemoveSizingFrame()
{
    m_bSizingFrame = false;
    update();
}

// ---- layout -------------------------------------------------------------------------------------

void CDlgDecordWnd::LayoutPanes()
{
    const int w = width();
    const int h = height();
    // The title ends where the icon begins: at a width of 300 it starts at 5 and is 265 wide, and
    // the icon starts at 270.
    m_pAudio->setGeometry(w - 30, h - 22, 20, 17);
    m_pTitle->setGeometry(5, h - 20, w - 35, 14);
    // An enlarged pane stays enlarged through a resize as long as the selected pane belongs to the
    // split. With 4 panes and pane 6 selected, the state is dropped in both the window and the
    // output, and the normal grid follows.
    if (m_bMaximised) {
        if (m_nSelectedPane >= 0 && m_nSelectedPane < m_nSplit) {
            MaximisePane(m_nSelectedPane);
            return;
        }
        m_bMaximised = 0;
        if (m_pOutput)
            m_pOutput->m_bMaximised = 0;
    }
    for (CDlgDecorderChild* pane : m_panes)
        pane->hide();
    for (const WallLayout::PanePlace& place : WallLayout::PanePlaces(m_nSplit, w, h)) {
        m_panes[size_t(place.pane)]->setGeometry(place.rect);
        m_panes[size_t(place.pane)]->show();
    }
}

// Accepts an index up to the full pane count, not just the current split. It also runs on each
// layout while enlarged, so SelectChannel(true) is repeated then.
void CDlgDecordWnd::MaximisePane(int index)
{
    if (index < 0 || index >= WallLayout::kPanes)
        return;
    for (CDlgDecorderChild* pane : m_panes)
        pane->hide();
    m_panes[size_t(index)]->setGeometry(WallLayout::MaximisedRect(width(), height()));
    m_panes[size_t(index)]->show();
    m_bMaximised = 1;
    if (m_pOutput)
        m_pOutput->SelectChannel(true);
}

void CDlgDecordWnd::ToggleMaximise()
{
    if (m_canvas.m_nMode != CDlgTVwall::kRun || !m_pOutput)
        return;
    const bool wasMaximised = m_bMaximised;
    // Enlarging needs a decoding channel, a connected decoder and a pane in use. Going back needs
    // none of these, so a lost connection cannot keep the window enlarged.
    if (!wasMaximised) {
        const CTermDecChan* channel = m_pOutput->GetPaneChannel(m_nSelectedPane);
        const CTermDecoder* decoder = m_pOutput->m_pOwner;
        if (!channel || !channel->m_bDecoding || !decoder || decoder->m_nState != CTermDecoder::kConnected ||
            !WallLayout::PaneInUse(*m_pOutput, m_nSelectedPane))
            return;
    }
    // The flag is flipped first because LayoutPanes reads it. Enlarging tells the output through
    // MaximisePane; going back tells it below.
    m_bMaximised = !m_bMaximised;
    LayoutPanes();
    if (wasMaximised)
        m_pOutput->SelectChannel(false);
}

void CDlgDecordWnd::resizeEvent(QResizeEvent*)
{
    if (!m_bInitialised)
        return;
    LayoutPanes();
    m_pTitle->update();
    m_pAudio->update();
}

// ---- panes and states ---------------------------------------------------------------------------

void CDlgDecordWnd::RefreshPanes()
{
    if (!m_pOutput)
        return;
    const CTermDecoder* decoder = m_pOutput->m_pOwner;
    for (CDlgDecorderChild* pane : m_panes) {
        // The channel is fetched again on each refresh, also for panes whose use has not changed.
        // Status text is rewritten only when a pane enters or leaves use, so a pane that stays in
        // use keeps its current message.
        pane->m_pChannel = m_pOutput->GetPaneChannel(pane->m_nIndex);
        if (!WallLayout::PaneInUse(*m_pOutput, pane->m_nIndex)) {
            if (pane->m_bInUse)
                pane->SetStatusText(QString());
            pane->m_bInUse = 0;
            pane->update();
            continue;
        }
        if (pane->m_bInUse)
            continue;
        pane->m_bInUse = 1;
        pane->update();
        if (m_canvas.m_nMode != CDlgTVwall::kRun || !decoder)
            continue;
        pane->SetStatusText(decoder->m_strName + QStringLiteral("->") + WallLayout::RefreshStateText(decoder->m_nState));
        // Follows the decoder text so that the channel's own status, where there is a channel, has
        // the last word.
        if (pane->m_pChannel)
            pane->m_pChannel->ShowStatus();
    }
}

void CDlgDecordWnd::ShowConnectState(int state)
{
    const QString name = m_pOutput && m_pOutput->m_pOwner ? m_pOutput->m_pOwner->m_strName : QString();
    // Writes to hidden and unused panes as well. Without an output or owner the name is empty and
    // the text begins with the arrow.
    for (CDlgDecorderChild* pane : m_panes)
        pane->SetStatusText(name + QStringLiteral("->") + WallLayout::ConnectStateText(state));
}

void CDlgDecordWnd::SetStatusText(int pane, const QString& text)
{
    if (pane >= 0 && pane < WallLayout::kPanes)
        m_panes[size_t(pane)]->SetStatusText(text);
}

// ---- connection ---------------------------------------------------------------------------------

void CDlgDecordWnd::ConnectDecoder(bool on)
{
    CTermDecoder* decoder = m_pOutput ? m_pOutput->m_pOwner : nullptr;
    if (!decoder)
        return;
    if (!on) {
        // Stopping the timer first prevents a pending retry from reopening the connection after a
        // deliberate disconnect.
        m_reconnectTimer.stop();
        decoder->Connect(false, this);
        return;
    }
    ShowStateOnDecoderWindows(*decoder, CTermDecoder::kConnecting);
    decoder->Connect(true, this);
    // A handle of -1 means the attempt did not start, so the retry is armed here instead of
    // waiting for a state message.
    if (decoder->m_nHandle == -1)
        m_reconnectTimer.start(kReconnectMs);
}

void CDlgDecordWnd::Reconnect()
{
    ConnectDecoder(true);
}

bool CDlgDecordWnd::OnMessage(CMessageEvent& message)
{
    if (message.Message() != WallMessages::kDecoderConnectState)
        return false;
    OnConnectState(message.WParam());
    return true;
}

// Handles the states that the decoder reports to this window. Messages that translate to a
// negative state are ignored. Anything but a connected state closes the connection and schedules
// ConnectDecoder again, and restarting the timer keeps a single retry pending.
void CDlgDecordWnd::OnConnectState(intptr_t wParam)
{
    CTermDecoder* decoder = m_pOutput ? m_pOutput->m_pOwner : nullptr;
    const int state = CTermDecoder::StateFromMessage(wParam);
    if (!decoder || state < 0)
        return;
    LogState(state);
    decoder->OnConnectState(state);
    if (state == CTermDecoder::kConnected)
        return;
    decoder->Connect(false, this);
    m_reconnectTimer.start(kReconnectMs);
}

// A decoder that keeps failing is logged once, not every 5 seconds.
void CDlgDecordWnd::LogState(int state)
{
    if (state == m_nLoggedState || !g_pSysLog)
        return;
    // Remembered only once a log exists, so a state that arrives earlier can still be logged when
    // it comes again. Failed, failed, connected gives two entries. The caller has already checked
    // that the output and its owner exist.
    m_nLoggedState = state;
    const unsigned text = state == CTermDecoder::kConnected ? kConnectedLogText
                          : state == CTermDecoder::kFailed  ? kFailedLogText
                                                            : kClosedLogText;
    g_pSysLog->WriteLog(0, m_pOutput->m_pOwner->m_strName, 0, GetLangString(text));
}

// ---- selection ----------------------------------------------------------------------------------

bool CDlgDecordWnd::SelectPaneAt(const QPoint& global)
{
    for (CDlgDecorderChild* pane : m_panes) {
        // Hidden panes keep their old geometry and would otherwise catch the click, for example
        // beneath an enlarged pane.
        if (pane->isVisible() && QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size()).contains(global)) {
            pane->Select();
            return true;
        }
    }
    return false;
}

void CDlgDecordWnd::RefreshPaneHighlights()
{
    // A window with no selection yet falls back to its first pane.
    if (m_nSelectedPane < 0)
        m_nSelectedPane = 0;
    for (CDlgDecorderChild* pane : m_panes) {
        if (pane->m_nIndex == m_nSelectedPane) {
            pane->m_bHighlighted = 1;
            pane->update();
        } else {
            pane->SetHighlighted(false);
        }
    }
}

// The canvas hears of the output first. A window already selected just refreshes its highlights
// and the panel; otherwise the canvas carries out the change of selection.
void CDlgDecordWnd::OnActivateWindow()
{
    m_canvas.NotifyOutputSelected(m_pOutput);
    if (m_bSelected) {
        RefreshPaneHighlights();
        m_canvas.RefreshPanel();
    } else {
        m_canvas.SelectWindow(this);
    }
}

// Positions are relative to the canvas viewport, the parent of this window.
void CDlgDecordWnd::StoreRectInOutput()
{
    if (!m_pOutput)
        return;
    m_pOutput->m_nX = x();
    m_pOutput->m_nY = y();
    m_pOutput->m_nWidth = width();
    m_pOutput->m_nHeight = height();
}

void CDlgDecordWnd::SetAudioIcon(bool on)
{
    // The icon is 15 by 15 at 1024x768 and scales with each screen dimension, rounded to the
    // nearest pixel: 1920x1080 gives 28 by 21. Without a primary screen the base size is used.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
    const int cx = int(screen.width() * 15 / 1024.0 + 0.5);
    const int cy = int(screen.height() * 15 / 768.0 + 0.5);
    m_pAudio->SetBitmap(CSkin::File(on ? QStringLiteral("TVwallaudio_enable.bmp") : QStringLiteral("TVwallaudio.bmp")),
                        cx, cy);
    m_pAudio->update();
}

void CDlgDecordWnd::ShowContextMenu(const QPoint& global)
{
    if (m_canvas.m_nMode != CDlgTVwall::kRun || !m_pOutput || !WallLayout::PaneInUse(*m_pOutput, m_nSelectedPane))
        return;
    const CTermDecChan* channel = m_pOutput->GetPaneChannel(m_nSelectedPane);
    if (!channel)
        return;
    // Listening is kept per output within the channel, so the same channel may be heard on one
    // output and not on another. The range check protects the index into those 16 flags.
    const bool listening =
        m_pOutput->m_nOutput >= 0 && m_pOutput->m_nOutput < 16 && channel->m_bListening[size_t(m_pOutput->m_nOutput)];
    CPVMenu menu(this);
    for (const MENU_ITEM& item : kMenuItems) {
        QAction* action = menu.addAction(GetLangString(item.text));
        action->setData(item.command);
        // Start and stop commands come in pairs enabled by opposite values of the same flag, so
        // one of each pair can be chosen.
        switch (item.command) {
        case 32902: action->setEnabled(!channel->m_bDecoding); break;
        case 32903: action->setEnabled(channel->m_bDecoding); break;
        case 32904: action->setEnabled(!channel->m_bLoop); break;
        case 32905: action->setEnabled(channel->m_bLoop); break;
        case 32907: action->setCheckable(true); action->setChecked(listening); break;
        case 32908: action->setEnabled(!channel->m_bTalk); break;
        case 32909: action->setEnabled(channel->m_bTalk); break;
        default: break;
        }
    }
    // A menu closed without a choice returns null, and no command is sent.
    if (QAction* chosen = menu.exec(global))
        m_canvas.OnCommand(chosen->data().toInt());
}

// ---- alarm linkage ------------------------------------------------------------------------------

void CDlgDecordWnd::SetPendingAlarmLink(const TVWALL_ALARM_LINK_MSG& record)
{
    // Stores the record only; ArmAlarmLinkTimer has to be called for it to take effect.
    m_alarm.Set(record);
}

void CDlgDecordWnd::ArmAlarmLinkTimer()
{
    const int delay = m_alarm.Arm(DefaultClock().MonotonicMs());
    // A negative delay means there is nothing to schedule. Otherwise starting the timer replaces a
    // wait already running.
    if (delay >= 0)
        m_alarmTimer.start(delay);
}

// The pane's channel switches to the alarming camera (looked up now: it may
// have left the tree) while the decoder is connected; the pane is selected
// so that the enlarged pane and the decoder's single picture agree.
void CDlgDecordWnd::ApplyAlarmLink()
{
    m_alarmTimer.stop();
    const std::optional<TVWALL_ALARM_LINK_MSG> record = m_alarm.Take();
    // The pane number comes from the record and is checked before it is used to find the channel
    // and later to select and enlarge.
    if (!record || !m_pOutput || record->nPane < 0 || record->nPane >= WallLayout::kPanes)
        return;
    CTermDecChan* channel = m_pOutput->GetPaneChannel(record->nPane);
    CTermCamera* camera = g_pRecGroup ? g_pRecGroup->FindCamera(record->nServerId, record->nChannel) : nullptr;
    if (!channel || !camera || !camera->m_pServer)
        return;
    if (channel->m_bLoop)
        channel->StartStopLoop(false);
    const CTermDecoder* decoder = m_pOutput->m_pOwner;
    const bool connected = decoder && decoder->m_nState == CTermDecoder::kConnected;
    // A channel already decoding this camera is left running. Server and channel must both match,
    // since channel 2 of server 7 and channel 2 of server 9 are different cameras.
    if (channel->m_nCameraChannel != record->nChannel || channel->m_nServerId != record->nServerId ||
        !channel->m_bDecoding) {
        // The old picture is stopped while the channel still holds its old camera. Without a
        // connection it stops here and the camera fields stay as they were.
        if (channel->m_bDecoding)
            channel->StartStopDecoding(false, false, false);
        if (connected) {
            channel->m_nCameraChannel = record->nChannel;
            channel->m_nServerId = record->nServerId;
            channel->m_strServerName = camera->m_pServer->m_strName;
            channel->StartStopDecoding(true, true, true);
        }
    }
    if (connected && record->bEnlarge) {
        // The selection is set before enlarging, because a later resize enlarges whatever
        // m_nSelectedPane names.
        m_nSelectedPane = record->nPane;
        RefreshPaneHighlights();
        MaximisePane(record->nPane);
    }
    m_canvas.RefreshPanel();
}

// ---- settings mode: moving and sizing -----------------------------------------------------------

void CDlgDecordWnd::BeginDrag(const QPoint& global)
{
    if (m_canvas.m_nMode != CDlgTVwall::kSettings)
        return;
    const QPoint local = mapFromGlobal(global);
    // Sizing needs both coordinates inside the corner: in a 200 by 150 window, (188, 138) sizes
    // while (188, 100) moves. In other modes m_drag stays None, which makes DragTo and EndDrag do
    // nothing.
    m_drag = local.x() >= width() - kSizeGrip && local.y() >= height() - kSizeGrip ? Drag::Size : Drag::Move;
    m_dragStart = global;
    m_dragFrom = geometry();
    m_rcLastAccepted = geometry();
}

void CDlgDecordWnd::DragTo(const QPoint& global)
{
    // Measured from the start of the drag in global coordinates, because the window moves under
    // the cursor and local positions would shift with it.
    const QPoint delta = global - m_dragStart;
    if (m_drag == Drag::Move) {
        const QRect rect = m_dragFrom.translated(delta);
        // While moving, the window may pass over others; only places without overlap are
        // remembered, and EndDrag settles the final one.
        move(rect.topLeft());
        if (!m_canvas.OverlapsOtherWindow(rect, this))
            m_rcLastAccepted = rect;
    } else if (m_drag == Drag::Size) {
        const QRect rect(m_dragFrom.topLeft(), QSize(std::max(kMinSize, m_dragFrom.width() + delta.x()),
                                                     std::max(kMinSize, m_dragFrom.height() + delta.y())));
        // Sizing does not pass over other windows: an overlapping size returns to the last
        // accepted rectangle at once.
        if (m_canvas.OverlapsOtherWindow(rect, this)) {
            setGeometry(m_rcLastAccepted);
        } else {
            setGeometry(rect);
            m_rcLastAccepted = rect;
        }
    }
}

void CDlgDecordWnd::EndDrag()
{
    if (m_drag == Drag::None)
        return;
    m_drag = Drag::None;
    // Dropped on another window, it returns to the last free place seen during the drag, or to the
    // starting place if there was none.
    if (m_canvas.OverlapsOtherWindow(geometry(), this)) {
        setGeometry(m_rcLastAccepted);
        return;
    }
    m_rcLastAccepted = geometry();
    m_canvas.InvalidateBackground();
}

void CDlgDecordWnd::mousePressEvent(QMouseEvent* event)
{
    // Any button selects the window, and this comes before a drag starts; only the left button
    // drags.
    OnActivateWindow();
    if (event->button() == Qt::LeftButton)
        BeginDrag(event->globalPosition().toPoint());
}

void CDlgDecordWnd::mouseMoveEvent(QMouseEvent* event)
{
    DragTo(event->globalPosition().toPoint());
}

void CDlgDecordWnd::mouseReleaseEvent(QMouseEvent*)
{
    EndDrag();
}

void CDlgDecordWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    if (m_bSizingFrame) {
        painter.setPen(QPen(kBorder, 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
        painter.fillRect(width() - kSizeGrip / 2, height() - kSizeGrip / 2, kSizeGrip / 2, kSizeGrip / 2, kBorder);
    } else {
        painter.setPen(kBorder);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Drawn last so that the selection frame lies over the border of either mode.
    if (m_bSelected) {
        painter.setPen(QPen(kSelectedFrame, 3));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}
