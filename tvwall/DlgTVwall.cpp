/*
 * Keeps one window per placed decoder output and turns user actions on the wall into calls on the
 * selected pane's channel. Rectangles travel both ways: ShowOutput copies them from the output to
 * the window, SaveLayout copies them back together with the scroll state in g_pDecoderGroup.
 * Stored rectangles are the positions at the stored scroll values, so the two must be loaded and
 * saved as a pair. The run-mode operations go through GetSelectedWindow and SelectedChannel, so a
 * window has to be selected before they have a target. In run mode the decoder model also reaches
 * the windows through the pointer each output holds.
 */
#include "tvwall/DlgTVwall.h"

#include "common/Lang.h"
#include "tvwall/DecoderNotice.h"
#include "controls/LangNumbers.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/marrowel/Marrowel.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/DlgDecLoopSet.h"
#include "tvwall/DlgDecodeAlarm.h"
#include "tvwall/DlgDecordWnd.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/TermDecVOut.h"
#include "tvwall/TermDecoder.h"
#include "tvwall/WallLayout.h"
#include "video/TvWallAlarmLinkMsg.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

const QColor kBackground(192, 192, 192);
constexpr unsigned kOverlapText = 722;     // "窗口位置重叠,请重新选择位置!"
constexpr unsigned kLinkAlarmText = 723;   // "电视墙联动报警"
constexpr unsigned kNoWindowText = 724;    // "电视墙联动没有找到关联的窗口"
constexpr unsigned kNoChannelText = 725;   // "电视墙联动没有找到解码器通道"

// A QPointer turns null by itself when the main window is destroyed, so MainWindow() can return
// null but not a stale pointer.
QPointer<QObject> s_mainWindow;

// Joins decoder and output name, so output "Out1" of decoder "D" becomes "D:Out1"; an output
// without an owner gives ":Out1".
QString TitleOf(const CTermDecVOut& output)
{
    return (output.m_pOwner ? output.m_pOwner->m_strName : QString()) + QStringLiteral(":") + output.m_strName;
}

QRect OutputRect(const CTermDecVOut& output)
{
    return QRect(output.m_nX, output.m_nY, output.m_nWidth, output.m_nHeight);
}

// An output has one window pointer per mode, so the live wall and a settings canvas can show the
// same output at the same time. Returning a reference lets callers read, set and clear the right
// field without testing the mode themselves.
IDecoderOutputWindow*& WindowField(CTermDecVOut& output, int mode)
{
    return mode == CDlgTVwall::kRun ? output.m_pRunWnd : output.m_pSetWnd;
}

} // namespace

CDlgTVwall::CDlgTVwall(int mode, QWidget* parent) : QWidget(parent), m_nMode(mode)
{
    LangNumbers::SetDialogNumber(this, kDialog);
    m_pViewport = new QWidget(this);
    m_pHBar = new QScrollBar(Qt::Horizontal, this);
    m_pVBar = new QScrollBar(Qt::Vertical, this);
    connect(m_pHBar, &QScrollBar::valueChanged, this, [this](int value) { OnScroll(Qt::Horizontal, value); });
    connect(m_pVBar, &QScrollBar::valueChanged, this, [this](int value) { OnScroll(Qt::Vertical, value); });
    // Comes last because building the windows also sets both scroll bars.
    BuildOutputWindows();
}

CDlgTVwall::~CDlgTVwall()
{
    // The member list is emptied before the first delete, so code that runs while a window is
    // being destroyed finds no windows here. The output's pointer for this mode is cleared first,
    // as the decoder model would otherwise keep the address of a deleted window.
    for (CDlgDecordWnd* window : std::exchange(m_listWindows, {})) {
        if (window->m_pOutput)
            WindowField(*window->m_pOutput, m_nMode) = nullptr;
        delete window;
    }
}

void CDlgTVwall::SetMainWindow(QObject* window)
{
    s_mainWindow = window;
}

QObject* CDlgTVwall::MainWindow()
{
    return s_mainWindow.data();
}

// ---- building the windows -----------------------------------------------------------------------

CDlgDecordWnd* CDlgTVwall::NewWindow(CTermDecVOut& output)
{
    auto* window = new CDlgDecordWnd(*this);
    // From here on the output refers to the window, but the window's own m_pOutput is not set
    // until ShowOutput, so the two calls belong together.
    WindowField(output, m_nMode) = window;
    m_listWindows.push_back(window);
    if (m_nMode == kRun) {
        window->m_bMaximised = output.m_bMaximised;
        // -1 stands for no selected pane, so it is a valid lower limit; a stored value past the
        // last pane is pulled back to kPanes - 1.
        window->m_nSelectedPane = std::clamp(output.m_nSelectedPane, -1, WallLayout::kPanes - 1);
    }
    return window;
}

// Serves new and reused windows alike, writing everything again from the output. The geometry is
// the stored rectangle without any scroll offset, because stored positions already include the
// scrolling.
void CDlgTVwall::ShowOutput(CDlgDecordWnd& window, CTermDecVOut& output)
{
    window.SetTitle(TitleOf(output));
    window.m_nSplit = output.m_nSplit;
    window.m_pOutput = &output;
    window.RefreshPanes();
    window.setGeometry(OutputRect(output));
    window.LayoutPanes();
    window.show();
}

void CDlgTVwall::ConnectWhenIdle(const std::vector<CDlgDecordWnd*>& decoderWindows)
{
    if (m_nMode != kRun || decoderWindows.empty())
        return;
    // One window speaks for the whole decoder, so a decoder with four placed outputs gets one
    // connection request, not four. The list must hold windows that went through ShowOutput, since
    // m_pOutput is read here. A decoder that is connecting or connected is left alone.
    const CTermDecoder* decoder = decoderWindows.back()->m_pOutput->m_pOwner;
    if (decoder->m_nState == CTermDecoder::kClosed || decoder->m_nState == CTermDecoder::kFailed)
        decoderWindows.back()->ConnectDecoder(true);
}

void CDlgTVwall::BuildOutputWindows()
{
    if (g_pDecoderGroup) {
        for (const auto& decoder : g_pDecoderGroup->m_listDecoders) {
            std::vector<CDlgDecordWnd*> decoderWindows;
            for (const auto& output : decoder->m_listOutputs) {
                // In run mode an output that already has a live window is skipped, so a second run
                // canvas does not overwrite the pointer to the first one's window. Settings mode
                // has no such test.
                if (!output->m_bPlaced || (m_nMode == kRun && output->m_pRunWnd))
                    continue;
                CDlgDecordWnd* window = NewWindow(*output);
                ShowOutput(*window, *output);
                decoderWindows.push_back(window);
            }
            ConnectWhenIdle(decoderWindows);
        }
        // The bars are set with their signals blocked, so the windows just placed are not shifted
        // a second time.
        SetScrollSettings(g_pDecoderGroup->m_nWallExtent, g_pDecoderGroup->m_nHScroll, g_pDecoderGroup->m_nVScroll);
    }
}

// Can be called repeatedly: existing windows are kept and refreshed, and windows are created just
// for placed outputs that have none in this mode. It does not remove windows of outputs that are
// no longer placed.
void CDlgTVwall::CreateOutputWindows()
{
    if (!g_pDecoderGroup)
        return;
    for (const auto& decoder : g_pDecoderGroup->m_listDecoders) {
        std::vector<CDlgDecordWnd*> decoderWindows;
        for (const auto& output : decoder->m_listOutputs) {
            if (!output->m_bPlaced)
                continue;
            // The cast relies on NewWindow being what fills these fields, always with a
            // CDlgDecordWnd.
            auto* window = static_cast<CDlgDecordWnd*>(WindowField(*output, m_nMode));
            const bool created = !window;
            if (created)
                window = NewWindow(*output);
            if (m_nMode == kRun)
                window->RemoveSizingFrame();
            ShowOutput(*window, *output);
            // A window created now has missed earlier state changes, so it is given the decoder's
            // current state.
            if (created && m_nMode == kRun)
                window->ShowConnectState(decoder->m_nState);
            decoderWindows.push_back(window);
        }
        ConnectWhenIdle(decoderWindows);
    }
    if (m_nMode == kRun) {
        // With signals on, setValue would run OnScroll and move windows that ShowOutput has just
        // put at their final positions. The remembered positions are set along with the bars so
        // that the next real scroll starts from the right value.
        const QSignalBlocker h(m_pHBar);
        const QSignalBlocker v(m_pVBar);
        m_pHBar->setValue(m_nHPos = g_pDecoderGroup->m_nHScroll);
        m_pVBar->setValue(m_nVPos = g_pDecoderGroup->m_nVScroll);
    }
}

// ---- scrolling ----------------------------------------------------------------------------------

// Both bars span extent x 10 with a page of extent; the last position is
// maximum - page + 1.
void CDlgTVwall::SetScrollExtent(int extent)
{
    m_nExtent = extent;
    const QSignalBlocker h(m_pHBar);
    const QSignalBlocker v(m_pVBar);
    for (QScrollBar* bar : {m_pHBar, m_pVBar}) {
        // For the default extent of 200 the maximum is 2000 - 200 + 1 = 1801. The lower bound of 0
        // keeps the range valid for a negative extent.
        bar->setRange(0, std::max(0, extent * 10 - extent + 1));
        bar->setPageStep(extent);
        bar->setSingleStep(1);
    }
    // Changing the range can clamp a bar's value while its signal is blocked, so the positions are
    // read back here; the windows are not moved.
    m_nHPos = m_pHBar->value();
    m_nVPos = m_pVBar->value();
}

void CDlgTVwall::SetScrollSettings(int extent, int horizontal, int vertical)
{
    // The extent goes first because setValue clamps to the current range; a position of 1500 would
    // be cut off if the old range were smaller.
    SetScrollExtent(extent);
    const QSignalBlocker h(m_pHBar);
    const QSignalBlocker v(m_pVBar);
    m_pHBar->setValue(horizontal);
    m_pVBar->setValue(vertical);
    m_nHPos = m_pHBar->value();
    m_nVPos = m_pVBar->value();
}

void CDlgTVwall::OnScroll(Qt::Orientation orientation, int value)
{
    int& position = orientation == Qt::Horizontal ? m_nHPos : m_nVPos;
    // Content moves against the bar: going from 50 to 80 gives a delta of -30, so every window
    // shifts 30 pixels left. Working from the difference requires m_nHPos and m_nVPos to match
    // what the windows currently show.
    const int delta = position - value;
    position = value;
    const QPoint offset = orientation == Qt::Horizontal ? QPoint(delta, 0) : QPoint(0, delta);
    for (CDlgDecordWnd* window : m_listWindows)
        window->move(window->pos() + offset);
    m_pViewport->update();
    // The moved rectangles and the new bar values are stored at once, which keeps the pair
    // consistent for the next CreateOutputWindows. In settings mode storing waits for an explicit
    // SaveLayout.
    if (m_nMode == kRun)
        SaveLayout();
}

void CDlgTVwall::resizeEvent(QResizeEvent*)
{
    // The style decides the bar thickness. The square where the bars would meet is covered by no
    // child, so paintEvent's fill shows there.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_pViewport->setGeometry(0, 0, width() - bar, height() - bar);
    m_pHBar->setGeometry(0, height() - bar, width() - bar, bar);
    m_pVBar->setGeometry(width() - bar, 0, bar, height() - bar);
}

void CDlgTVwall::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), kBackground);
}

// ---- selection ----------------------------------------------------------------------------------

CDlgDecordWnd* CDlgTVwall::GetSelectedWindow() const
{
    const auto found = std::find_if(m_listWindows.begin(), m_listWindows.end(),
                                    [](const CDlgDecordWnd* window) { return window->m_bSelected; });
    return found != m_listWindows.end() ? *found : nullptr;
}

// Clears the flag on the other windows before setting it here, which keeps at most one window
// selected; GetSelectedWindow depends on that, as it returns the first match. The window must not
// be null.
void CDlgTVwall::SelectWindow(CDlgDecordWnd* window)
{
    for (CDlgDecordWnd* other : m_listWindows) {
        if (other == window || !other->m_bSelected)
            continue;
        other->m_bSelected = 0;
        other->update();
        other->RefreshPaneHighlights();
    }
    window->m_bSelected = 1;
    window->update();
    window->RefreshPaneHighlights();
    RefreshPanel();
}

void CDlgTVwall::RefreshPanel()
{
    if (m_nMode == kRun && m_refreshPanel)
        m_refreshPanel();
}

void CDlgTVwall::NotifyOutputSelected(CTermDecVOut* output)
{
    if (m_nMode == kSettings && m_outputSelected)
        m_outputSelected(output);
}

void CDlgTVwall::OnCommand(int command)
{
    if (m_onCommand)
        m_onCommand(command);
}

bool CDlgTVwall::OverlapsOtherWindow(const QRect& rect, const CDlgDecordWnd* window) const
{
    // QRect counts whole pixels, so windows may touch: one at x 0 with width 100 covers 0 to 99
    // and does not meet a neighbour starting at 100. A null window excludes nothing, so the
    // rectangle is tested against all windows.
    return std::any_of(m_listWindows.begin(), m_listWindows.end(), [&](const CDlgDecordWnd* other) {
        return other != window && other->geometry().intersects(rect);
    });
}

void CDlgTVwall::InvalidateBackground()
{
    QRegion region(m_pViewport->rect());
    // Each window is cut out one pixel smaller on every side, so the background under its
    // outermost pixels is repainted too, while the interior is spared.
    for (const CDlgDecordWnd* window : m_listWindows)
        region -= window->geometry().adjusted(1, 1, -1, -1);
    m_pViewport->update(region);
    update();
}

// ---- settings mode ------------------------------------------------------------------------------

void CDlgTVwall::DropOutput(const QPoint& global, CTermDecVOut* output)
{
    if (!output)
        return;
    const QPoint point = m_pViewport->mapFromGlobal(global);
    // The output is centred on the drop point: 200 x 100 dropped at (300, 200) gets its corner at
    // (200, 150).
    const QRect rect(point.x() - output->m_nWidth / 2, point.y() - output->m_nHeight / 2, output->m_nWidth,
                     output->m_nHeight);
    // The output's own window is excluded, so an output that is already placed can be dropped
    // partly over its old position. A refused drop returns before the output is changed.
    if (OverlapsOtherWindow(rect, static_cast<CDlgDecordWnd*>(output->m_pSetWnd))) {
        DecoderNotice::Show(kOverlapText);
        return;
    }
    output->m_bPlaced = 1;
    output->m_nX = rect.x();
    output->m_nY = rect.y();
    auto* window = static_cast<CDlgDecordWnd*>(output->m_pSetWnd);
    if (!window) {
        window = NewWindow(*output);
        // Remembered so that DiscardNewWindows can undo the placement. An output that already had
        // a window is just moved and is not recorded.
        m_listNewWindows.push_back(window);
    }
    ShowOutput(*window, *output);
}

void CDlgTVwall::SaveLayout()
{
    // Saving accepts the dropped outputs, so a later DiscardNewWindows has nothing to take back.
    m_listNewWindows.clear();
    for (CDlgDecordWnd* window : m_listWindows) {
        window->StoreRectInOutput();
        if (window->m_pOutput)
            window->m_pOutput->m_bPlaced = 1;
    }
    if (!g_pDecoderGroup)
        return;
    g_pDecoderGroup->m_nVScroll = m_pVBar->value();
    g_pDecoderGroup->m_nHScroll = m_pHBar->value();
    g_pDecoderGroup->m_nWallExtent = m_nExtent;
}

std::unique_ptr<IDecoderWallCanvas> CDlgTVwall::CreateSettingsCanvas(
    QWidget* parent, std::function<void(CTermDecVOut*)> outputSelected)
{
    auto canvas = std::make_unique<CDlgTVwall>(kSettings, parent);
    // Set after the constructor has built the windows; until then NotifyOutputSelected finds an
    // empty function and does nothing.
    canvas->m_outputSelected = std::move(outputSelected);
    return canvas;
}

void CDlgTVwall::ActivateOutputWindow(CTermDecVOut* output)
{
    for (CDlgDecordWnd* window : m_listWindows) {
        if (output && window->m_pOutput == output) {
            window->OnActivateWindow();
            return;
        }
    }
}

void CDlgTVwall::RemoveOutputWindow(CTermDecVOut* output)
{
    // RemoveWindow erases from m_listWindows, which would invalidate the iterators of a loop over
    // the member, so the loop runs over a copy.
    const std::vector<CDlgDecordWnd*> windows = m_listWindows;
    for (CDlgDecordWnd* window : windows) {
        // The null test matters because windows without an output also hold a null pointer and
        // would otherwise match.
        if (output && window->m_pOutput == output)
            RemoveWindow(window);
    }
}

void CDlgTVwall::RemoveWindow(CDlgDecordWnd* window)
{
    m_listWindows.erase(std::remove(m_listWindows.begin(), m_listWindows.end(), window), m_listWindows.end());
    delete window;
}

// Outputs dropped since the last save leave the canvas, and a live window
// the main window made for them goes too.
void CDlgTVwall::DiscardNewWindows()
{
    for (CDlgDecordWnd* window : std::exchange(m_listNewWindows, {})) {
        // RemoveWindow does not touch m_listNewWindows, so an entry may already have been deleted.
        // Its address is therefore looked up in the live list before the window is used.
        if (std::find(m_listWindows.begin(), m_listWindows.end(), window) == m_listWindows.end())
            continue;
        // Read before RemoveWindow, which deletes the window.
        CTermDecVOut* output = window->m_pOutput;
        RemoveWindow(window);
        if (!output)
            continue;
        output->m_bPlaced = 0;
        output->m_pSetWnd = nullptr;
        // The live window belongs to another canvas, so that canvas has to take it out of its own
        // list and delete it. The pointer in the output is cleared beforehand.
        if (auto* live = dynamic_cast<CDlgDecordWnd*>(output->m_pRunWnd)) {
            output->m_pRunWnd = nullptr;
            live->m_canvas.RemoveWindow(live);
        }
    }
}

// ---- run mode: the selected pane ----------------------------------------------------------------

CTermDecChan* CDlgTVwall::SelectedChannel() const
{
    const CDlgDecordWnd* window = GetSelectedWindow();
    return window && window->m_pOutput ? window->m_pOutput->GetSelectedChannel() : nullptr;
}

// Takes screen coordinates. False means no visible window lies under the point; true means one
// does, even when no camera could be assigned.
bool CDlgTVwall::DropCamera(int x, int y, CTermCamera* camera)
{
    const QPoint point(x, y);
    const auto target = std::find_if(m_listWindows.begin(), m_listWindows.end(), [&](const CDlgDecordWnd* window) {
        return window->isVisible() && QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(point);
    });
    if (target == m_listWindows.end())
        return false;
    // Selecting the pane has to come first, since SelectedChannel below follows the current
    // selection.
    if (!(*target)->SelectPaneAt(point) || !camera || !camera->m_pServer)
        return true;
    CTermDecChan* channel = SelectedChannel();
    if (!channel)
        return true;
    // Stopped while the channel still describes the old camera, so the disconnect status names the
    // right one.
    if (channel->m_bDecoding)
        StartStopSelectedDecoding(false);
    channel->m_pCamera = camera;
    // Name, channel and id must be set along with the pointer: StartStopDecoding looks the camera
    // up again from them and would replace a pointer that does not match.
    channel->m_strServerName = camera->m_pServer->m_strName;
    channel->m_nCameraChannel = camera->m_nChannel;
    channel->m_nServerId = camera->m_pServer->m_nId;
    StartStopSelectedDecoding(true);
    return true;
}

void CDlgTVwall::StartStopSelectedDecoding(bool start)
{
    const CDlgDecordWnd* window = GetSelectedWindow();
    if (!window || !window->m_pOutput || !WallLayout::PaneInUse(*window->m_pOutput, window->m_nSelectedPane))
        return;
    CTermDecChan* channel = SelectedChannel();
    if (!channel)
        return;
    channel->StartStopDecoding(start, false, false);
    RefreshPanel();
}

void CDlgTVwall::StopServerChannels(const QString& serverName)
{
    for (const CDlgDecordWnd* window : m_listWindows) {
        if (!window->m_pOutput)
            continue;
        for (int pane = 0; pane < window->m_pOutput->m_nSplit && pane < 16; ++pane) {
            // Matching uses the stored server name rather than m_pCamera, so a channel whose
            // camera could not be resolved is stopped as well. Just the panes in the current split
            // are visited.
            CTermDecChan* channel = window->m_pOutput->GetPaneChannel(pane);
            if (!channel || channel->m_strServerName != serverName)
                continue;
            channel->StartStopDecoding(false, false, false);
            RefreshPanel();
        }
    }
}

void CDlgTVwall::SendPtzCommand(int code, int parameter)
{
    if (CTermDecChan* channel = SelectedChannel())
        channel->SendPtz(code, parameter);
}

int CDlgTVwall::GetSelectedPtzFlag() const
{
    const CTermDecChan* channel = SelectedChannel();
    return channel ? channel->GetPtzFlag() : 0;
}

// The value goes in and out: it is reset to 0 when no channel is selected, and the channel itself
// may reset it too.
void CDlgTVwall::SetSelectedPtzFlag(int* value)
{
    if (CTermDecChan* channel = SelectedChannel())
        channel->SetPtzFlag(value);
    else
        *value = 0;
}

void CDlgTVwall::SendVirtualKey(int key, int parameter)
{
    const CTermDecChan* channel = SelectedChannel();
    if (channel && channel->m_pOwner && channel->m_pOwner->m_nHandle != -1)
        MarrowelSendKey(channel->m_pOwner->m_nHandle, key, parameter);
}

void CDlgTVwall::ToggleSelectedAudio()
{
    CDlgDecordWnd* window = GetSelectedWindow();
    CTermDecChan* channel = SelectedChannel();
    if (!window || !channel)
        return;
    // m_pOutput needs no test here, because SelectedChannel returns a channel only when the
    // selected window has an output.
    const int output = window->m_pOutput->m_nOutput;
    if (output < 0 || output >= int(channel->m_bListening.size()))
        return;
    // Switching on needs a camera and first silences the output's other panes, so two panes do not
    // sound together. Switching off skips both steps.
    if (!channel->m_bListening[size_t(output)]) {
        if (!channel->m_pCamera)
            return;
        MuteOutputChannels(*window);
    }
    channel->ToggleAudio(output);
    RefreshPanel();
}

void CDlgTVwall::MuteOutputChannels(CDlgDecordWnd& window)
{
    const CTermDecVOut* output = window.m_pOutput;
    if (!output || output->m_nOutput < 0 || output->m_nOutput >= 16)
        return;
    for (int pane = 0; pane < output->m_nSplit && pane < 16; ++pane) {
        CTermDecChan* channel = output->GetPaneChannel(pane);
        // ToggleAudio flips the state, so it may be called just for panes that are listening; a
        // silent pane would be switched on.
        if (channel && channel->m_bListening[size_t(output->m_nOutput)])
            channel->ToggleAudio(output->m_nOutput);
    }
}

void CDlgTVwall::ToggleSelectedTalk()
{
    if (CTermDecChan* channel = SelectedChannel()) {
        channel->ToggleTalk();
        RefreshPanel();
    }
}

void CDlgTVwall::SelectedLoopCommand(int kind)
{
    CTermDecChan* channel = SelectedChannel();
    if (!channel)
        return;
    if (kind == kStartLoop || kind == kStopLoop)
        channel->StartStopLoop(kind == kStartLoop);
    else if (kind == kLoopSettings)
        CDlgDecLoopSet::OpenFor(*channel, this);
    RefreshPanel();
}

// ---- alarm linkage ------------------------------------------------------------------------------

// The record names its camera by server id and channel; the camera is
// looked up now.
void CDlgTVwall::OnAlarmLink(const TVWALL_ALARM_LINK_MSG& record)
{
    // An unknown camera does not stop the linkage; it just leaves the server and camera names
    // empty in the log.
    const CTermCamera* camera = g_pRecGroup ? g_pRecGroup->FindCamera(record.nServerId, record.nChannel) : nullptr;
    const QString serverName = camera && camera->m_pServer ? camera->m_pServer->m_strName : QString();
    const auto log = [&](uint8_t type, const QString& object, int channel, const QString& text) {
        if (g_pSysLog)
            g_pSysLog->WriteLog(type, object, uint8_t(channel), text);
    };
    log(1, serverName, record.nChannel, GetLangString(kLinkAlarmText));
    const QString mac = TextCodec::DecodeField(record.szMac, int(sizeof record.szMac));
    // A window matches when both the decoder's MAC and the output number agree, so the output has
    // to be on this wall for the alarm to be shown.
    const auto target = std::find_if(m_listWindows.begin(), m_listWindows.end(), [&](const CDlgDecordWnd* window) {
        const CTermDecVOut* output = window->m_pOutput;
        return output && output->m_pOwner && output->m_pOwner->m_strMac == mac && output->m_nOutput == record.nOutput;
    });
    if (target == m_listWindows.end() || !WallLayout::PaneInUse(*(*target)->m_pOutput, record.nPane) ||
        record.nPane >= WallLayout::kPanes) {
        log(1, serverName, record.nChannel, GetLangString(kNoWindowText));
        return;
    }
    const CTermDecVOut& output = *(*target)->m_pOutput;
    const CTermDecChan* channel = output.GetPaneChannel(record.nPane);
    if (!channel) {
        log(1, serverName, record.nChannel, GetLangString(kNoChannelText));
        return;
    }
    // This entry is filed under the decoder and its channel index, unlike the earlier ones, which
    // name the camera's server and channel. Decoding is not started here; the window receives the
    // record and its timer is armed.
    log(1, output.m_pOwner->m_strName, channel->m_nIndex,
        (camera ? camera->GetFullName() : QString()) + GetLangString(kLinkAlarmText));
    (*target)->SetPendingAlarmLink(record);
    (*target)->ArmAlarmLinkTimer();
}

// A window whose pane was never selected has no pane to edit.
void CDlgTVwall::OpenAlarmLinkDialog()
{
    const CDlgDecordWnd* window = GetSelectedWindow();
    if (!window || !window->m_pOutput || !window->m_pOutput->m_pOwner || window->m_nSelectedPane < 0)
        return;
    // The rule is identified by MAC, output and pane, the same three values OnAlarmLink uses to
    // find its target. The dialog holds a pointer to this local, which stays valid because exec()
    // blocks until the dialog closes.
    DECODER_ALARM_LINK rule;
    rule.nOutput = window->m_pOutput->m_nOutput;
    rule.nPane = window->m_nSelectedPane;
    rule.strMac = window->m_pOutput->m_pOwner->m_strMac;
    CDlgDecodeAlarm dialog(&rule, this);
    dialog.exec();
}
