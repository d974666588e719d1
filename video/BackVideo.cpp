/*
 * Puts cameras into a fixed set of cell windows. A page table, filled from the page group by
 * SyncScreenPages, tells which camera belongs in which cell; ShowPage takes the old page's cameras
 * off, has SetLayout and AdvanceView place the cells of one view, then attaches the new cameras.
 * The patrol view fills the same cells from the loop group's pages instead, moved on by a dwell
 * timer. Both modes share the selected cell and the audio flag, and the table must be synchronised
 * before a page can be shown.
 */
#include "video/BackVideo.h"

#include "video/IVideoAreaHost.h"
#include "video/ScreenLayout.h"
#include "video/VideoChannel.h"
#include "video/VideoStream.h"
#include "video/VideoWnd.h"

#include "controls/LangWidgets.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoPage.h"
#include "model/VexoPageGroup.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace {

// The cast is unchecked: a channel stored in a camera has to be a CVideoChannel. A null camera or
// a camera without a channel gives null.
CVideoChannel* ChannelOf(const CTermCamera* camera) {
    return camera ? static_cast<CVideoChannel*>(camera->m_pChannel.get()) : nullptr;
}

bool HasLiveObject(const CTermCamera* camera) { return CVexoPage::HasLiveObject(camera); }

// The cells a patrol page of that layout places; a layout not offered is
// the 8 x 8 grid.
int LoopCellsOf(int layout) {
    switch (layout) {
    case 1: case 4: case 6: case 8: case 9: case 16: case 25: case 36: case 49:
        return layout;
    default:
        return 64;
    }
}

} // namespace

CBackVideo::CBackVideo(IVideoAreaHost& host, int cellCount, QWidget* parent)
    : CBackVideo(host, cellCount, parent, kDialog,
                 [this, &host](int index) { return new CVideoWnd(*this, host, index, this); }) {}

CBackVideo::CBackVideo(IVideoAreaHost& host, int cellCount, QWidget* parent, int dialog, const CellFactory& makeCell)
    : CMessageReceiver<QWidget>(parent), m_host(host), m_nCells(std::clamp(cellCount, 1, kMaxCells)) {
    // Qt does not erase the background of an opaque widget, so paintEvent has to cover the whole
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    TranslateDialog(dialog, this);
    for (int i = 0; i < m_nCells; ++i)
        m_pCells[i] = makeCell(i);
}

void CBackVideo::AttachChannel(CVideoChannel& channel, CVideoWnd* cell, bool reopen) {
    channel.ShowInWnd(true, cell, reopen);
}

void CBackVideo::DetachChannel(CVideoChannel& channel) {
    channel.ShowInWnd(false, nullptr, false);
}

CBackVideo::~CBackVideo() {
    // Patrol channels are detached while their cells still exist. The cells are then deleted here
    // and not left to QWidget, whose destructor runs after this class's members are gone.
    for (int i = 0; i < m_nCells; ++i)
        CloseLoopChannel(i);
    for (int i = 0; i < m_nCells; ++i) {
        delete m_pCells[i];
        m_pCells[i] = nullptr;
    }
}

bool CBackVideo::OnMessage(CMessageEvent& message) {
    if (message.Message() != kReloadLanguage)
        return false;
    TranslateDialog(kDialog, this);
    for (int i = 0; i < m_nCells; ++i)
        PostMessage(m_pCells[i], kReloadLanguage);
    return true;
}

CVideoWnd* CBackVideo::Cell(int index) const {
    return index >= 0 && index < m_nCells ? m_pCells[index] : nullptr;
}

SCREEN_PAGE* CBackVideo::Page(int page) const {
    return page >= 0 && page < PageCount() ? m_pages[page].get() : nullptr;
}

// ---- page table -----------------------------------------------------------------------------

void CBackVideo::SyncScreenPages(bool show) {
    if (!m_pGroup)
        return;
    const auto& model = m_pGroup->m_listPages;
    for (size_t i = 0; i < model.size(); ++i) {
        CVexoPage& source = *model[i];
        // Layout and active cell travel in both directions: a page already in the table writes its
        // current values back to the group, while a new page takes them from the group.
        if (i < m_pages.size()) {
            source.m_nLayout = m_pages[i]->layout;
            source.m_nActiveCell = m_pages[i]->activeCell;
        } else {
            auto record = std::make_unique<SCREEN_PAGE>();
            record->layout = source.m_nLayout;
            record->activeCell = source.m_nActiveCell;
            // -1 marks a cell as outside the view; IsCellInView relies on it until the first
            // placement.
            std::fill(record->visible, record->visible + m_nCells, -1);
            m_pages.push_back(std::move(record));
        }
        SCREEN_PAGE& record = *m_pages[i];
        record.cellCount = m_nCells;
        // Cameras are copied only from the group to the table, so a change of cameras has to be
        // made in the group's page and then synchronised.
        std::copy(source.m_pCameras, source.m_pCameras + m_nCells, record.camera);
        for (int cell = 0; show && cell < m_nCells; ++cell) {
            if (CVideoChannel* channel = ChannelOf(record.camera[cell]))
                AttachChannel(*channel, nullptr, true);
        }
    }
    // Records past the group's last page are destroyed, so a pointer from Page() must not be kept
    // across this call. If m_nCurPage now lies past the end, Current() returns null.
    m_pages.resize(model.size());
    m_pGroup->Save();
}

int CBackVideo::FindPageOfCamera(const CTermCamera* camera) const {
    // Empty slots hold null, so a search for null would report the first empty slot as a match.
    if (!camera)
        return -1;
    for (int page = 0; page < PageCount(); ++page) {
        const SCREEN_PAGE& record = *m_pages[page];
        if (std::find(record.camera, record.camera + record.cellCount, camera) != record.camera + record.cellCount)
            return page;
    }
    return -1;
}

int CBackVideo::FindCellOfCamera(const CTermCamera* camera) const {
    const SCREEN_PAGE* page = Current();
    if (!camera || !page)
        return -1;
    const auto* end = page->camera + std::min(page->cellCount, m_nCells);
    const auto* found = std::find(page->camera, end, camera);
    return found == end ? -1 : static_cast<int>(found - page->camera);
}

CTermCamera* CBackVideo::CellCamera(int cell) const {
    const CVideoWnd* wnd = Cell(cell);
    if (!wnd)
        return nullptr;
    if (CTermCamera* camera = wnd->Camera())
        return camera;
    const SCREEN_PAGE* page = Current();
    CTermCamera* slot = page ? page->camera[cell] : nullptr;
    // A cell that reports no camera may still show a stream. The page's camera counts only when
    // its stream is the very one in the cell, so a slot that is assigned but not displayed gives
    // null.
    return wnd->Stream() && slot && slot->m_pStream.get() == wnd->Stream() ? slot : nullptr;
}

void CBackVideo::ShowCamera(CTermCamera* camera, int cell, bool reopen) {
    CVideoWnd* wnd = Cell(cell);
    if (!camera || !wnd)
        return;
    // A channel takes precedence over a stream. Of the streams, a CVideoStream attaches itself to
    // the window, while another kind is handed to the window. An area that shows no streams
    // empties the cell instead.
    if (CVideoChannel* channel = ChannelOf(camera))
        AttachChannel(*channel, wnd, reopen);
    else if (!ShowsStreams())
        wnd->ClearCamera();
    else if (auto* stream = dynamic_cast<CVideoStream*>(camera->m_pStream.get()))
        stream->AttachWnd(wnd);
    else if (camera->m_pStream)
        wnd->SetStream(camera->m_pStream.get());
}

void CBackVideo::HideCamera(CTermCamera* camera) {
    if (CVideoChannel* channel = ChannelOf(camera))
        DetachChannel(*channel);
    else if (camera && camera->m_pStream && ShowsStreams())
        camera->m_pStream->Stop(false);
}

void CBackVideo::ReleaseCell(int cell) {
    if (CVideoWnd* wnd = Cell(cell))
        wnd->ClearCamera();
}

void CBackVideo::ClearCellSelection() {
    for (int i = 0; i < m_nCells; ++i)
        m_pCells[i]->SetSelected(false);
    m_bActiveScreen = false;
}

bool CBackVideo::IsTalkingWith(const CTermCamera* camera) const {
    const CVideoChannel* channel = ChannelOf(camera);
    return channel && channel->TalkHandle() > 0;
}

bool CBackVideo::IsAudioPlaying(const CTermCamera* camera) const {
    const CVideoChannel* channel = ChannelOf(camera);
    return channel && channel->AudioState() == 2;
}

void CBackVideo::ToggleTalk() { m_host.ToggleTalk(); }
void CBackVideo::ToggleAudio() { m_host.ToggleAudio(); }
std::vector<CVexoPageGroup*> CBackVideo::OtherScreenGroups() const { return m_host.AssistantPageGroups(); }

// ---- pages and layout -----------------------------------------------------------------------

void CBackVideo::TakeOffScreen(const SCREEN_PAGE& page) {
    for (int cell = 0; cell < std::min(page.cellCount, m_nCells); ++cell)
        HideCamera(page.camera[cell]);
}

void CBackVideo::ShowPage(int page, int activeCell, bool force) {
    if (m_pages.empty())
        return;
    // Without force, asking for the current page moves the active cell at most and leaves the
    // cameras attached as they are.
    if (!force && page == m_nCurPage) {
        if (activeCell != -1)
            SetActiveCell(activeCell);
        return;
    }
    SCREEN_PAGE* previous = Current();
    // The old cameras leave before the new ones are attached; a camera that is on both pages would
    // otherwise be taken off again right after it was shown.
    if (previous)
        TakeOffScreen(*previous);
    m_nCurPage = page;
    for (int i = 0; i < m_nCells; ++i)
        m_pCells[i]->ClearSelectedMark();
    SCREEN_PAGE* shown = Current();
    // An index outside the table, such as -1, blanks the area: every cell is hidden and the
    // previous page no longer has cells marked as in view.
    if (!shown) {
        for (int i = 0; i < m_nCells; ++i)
            m_pCells[i]->hide();
        if (previous)
            std::fill(previous->visible, previous->visible + m_nCells, -1);
        return;
    }
    SetLayout(shown->layout, activeCell);
    for (int cell = 0; cell < std::min(shown->cellCount, m_nCells); ++cell) {
        CTermCamera* camera = shown->camera[cell];
        if (camera && (camera->m_pChannel || camera->m_pStream))
            ShowCamera(camera, cell, false);
        else
            m_pCells[cell]->ClearCamera();
    }
}

void CBackVideo::SetLayout(int layout, int active) {
    SCREEN_PAGE* page = Current();
    // A layout with more cells than the area owns is ignored: with 16 cells, asking for 25 changes
    // nothing, not even the active cell.
    if (m_pages.empty() || layout > m_nCells || !page)
        return;
    if (active != -1)
        page->activeCell = active;
    page->layout = layout;
    // The view is derived from the page's active cell, so that cell has to be stored first.
    page->view = CScreenLayout::PresetView(*page);
    AdvanceView();
    if (m_bAudio && m_pSelCell)
        m_pSelCell->EnableAudio(true);
    RefreshSidePanels();
}

void CBackVideo::PlaceCell(int cell, const QRect& rect) {
    CVideoWnd* wnd = m_pCells[cell];
    wnd->setGeometry(rect);
    wnd->Relayout(true);
    wnd->update();
}

void CBackVideo::AdvanceView() {
    SCREEN_PAGE* page = Current();
    if (!page)
        return;
    // Every cell is hidden first, so those that the new view does not place stay off the screen.
    for (int i = 0; i < m_nCells; ++i) {
        m_pCells[i]->hide();
        m_pCells[i]->ClearSelectedMark();
    }
    const std::vector<int> placed = PlaceView(*page);
    // k is the position on the screen and placed[k] the cell that fills it. If a view of four
    // starts at cell 4, cell 4 takes position 0 and cell 7 position 3.
    for (size_t k = 0; k < placed.size(); ++k)
        PlaceCell(placed[k], CScreenLayout::CellRect(page->layout, static_cast<int>(k), size()));
    if (CVideoWnd* active = Cell(page->activeCell))
        active->SetSelected(true);
}

std::vector<int> CBackVideo::PlaceView(SCREEN_PAGE& page) {
    const CScreenLayout::Placement placed = CScreenLayout::AdvanceView(page, m_nCells);
    std::vector<int> cells(placed.count);
    for (int k = 0; k < placed.count; ++k)
        cells[k] = placed.first + k;
    return cells;
}

bool CBackVideo::IsCellInView(int cell) const {
    const SCREEN_PAGE* page = Current();
    // A cell in view holds its own index in the visible table, so cell 5 is shown when visible[5]
    // is 5.
    return page && cell >= 0 && cell < m_nCells && page->visible[cell] == cell;
}

void CBackVideo::SelectOnly(int cell) {
    for (int i = 0; i < m_nCells; ++i)
        m_pCells[i]->SetSelected(i == cell);
}

void CBackVideo::SelectedAudio(bool on) {
    if (m_bAudio && m_pSelCell)
        m_pSelCell->EnableAudio(on);
}

void CBackVideo::SetActiveCell(int cell) {
    if (m_pages.empty())
        return;
    // In the patrol view the page table is not what is on the screen, so the page's active cell is
    // left alone and only the selection and the audio move.
    if (!m_bLoopView) {
        SCREEN_PAGE* page = Current();
        if (!page || page->activeCell == cell)
            return;
        // Sound goes off while m_pSelCell is still the old cell, and comes on again only after the
        // selection has moved.
        SelectedAudio(false);
        // A cell outside the view needs another view of the same layout. SetLayout finds it,
        // selects the cell, restores the audio and refreshes the panels, so nothing is left to do
        // here.
        if (!IsCellInView(cell)) {
            SetLayout(page->layout, cell);
            return;
        }
        page->activeCell = cell;
    } else {
        SelectedAudio(false);
    }
    SelectOnly(cell);
    SelectedAudio(true);
    RefreshSidePanels();
}

void CBackVideo::RefreshSidePanels() {
    PtzPanelState state;
    const CVideoChannel* channel = m_pSelCell ? m_pSelCell->Channel() : nullptr;
    if (channel) {
        for (int i = 0; i < 4; ++i)
            state.outputs[i] = channel->OutputState(i);
        for (int i = 0; i < CVideoChannel::kInputs; ++i)
            state.inputs[i] = channel->InputActive(i) ? 1 : 0;
        state.camera = channel->Camera();
    } else if (const CVideoStream* stream = m_pSelCell ? m_pSelCell->UrlStream() : nullptr) {
        state.streamCamera = stream->Camera();
    }
    // The state is sent even when nothing is selected; its default values then replace those of
    // the cell selected before.
    m_host.ShowPanelState(state);
}

void CBackVideo::PageNext() {
    PageStep(1);
}

void CBackVideo::PagePrev() {
    PageStep(-1);
}

// One page button: the patrol view's next or previous page, else the next
// or previous view with live cameras, across pages.
void CBackVideo::PageStep(int direction) {
    if (m_bLoopView) {
        LoopStep(direction);
        return;
    }
    std::vector<SCREEN_PAGE*> pages;
    for (const auto& page : m_pages)
        pages.push_back(page.get());
    const CScreenLayout::Step step = direction > 0 ? CScreenLayout::NextStep(pages, m_nCurPage, HasLiveObject)
                                                   : CScreenLayout::PrevStep(pages, m_nCurPage, HasLiveObject);
    if (step.kind == CScreenLayout::Step::View) {
        // AdvanceView moves on by one view before it places the cells, so the stored view is set
        // one short: to show view 2, it starts from 1.
        Current()->view = step.view - 1;
        AdvanceView();
    } else if (step.kind == CScreenLayout::Step::Page) {
        // The target cell is stored in the page first, because ShowPage is called with -1, which
        // keeps the page's own active cell and picks the view from it.
        m_pages[step.page]->activeCell = step.activeCell;
        ShowPage(step.page, -1, false);
    }
    m_bActiveScreen = true;
    m_host.ClearAssistantSelections();
}

void CBackVideo::RefreshLayout() {
    for (int i = 0; i < m_nCells; ++i)
        m_pCells[i]->ReloadSkin();
    if (const SCREEN_PAGE* page = Current())
        SetLayout(page->layout);
}

void CBackVideo::ResetPages() {
    // With no current page, the next ShowPage does its full work even for the page shown before.
    // The page table itself is kept.
    m_nCurPage = -1;
    PlaceCell(0, rect());
}

int CBackVideo::HitTestCell(QPoint global) const {
    for (int i = 0; i < m_nCells; ++i) {
        const CVideoWnd* cell = m_pCells[i];
        // Hidden cells keep their old geometry and may lie under the point, so only visible ones
        // are tested.
        if (cell->isVisible() && QRect(cell->mapToGlobal(QPoint(0, 0)), cell->size()).contains(global))
            return i;
    }
    return -1;
}

int CBackVideo::GetActiveCellIndex() const {
    const SCREEN_PAGE* page = Current();
    return page ? CScreenLayout::ClampedActiveCell(*page) : 0;
}

int CBackVideo::GetPageLayout() const {
    const SCREEN_PAGE* page = Current();
    return page ? page->layout : -1;
}

void CBackVideo::SetAudioCell(bool on) {
    // Everything is switched off first, even when turning on, so that the selected cell is the
    // only one left playing. With no cell selected the audio stays off.
    m_bAudio = false;
    m_host.SetMainAudioOn(false);
    if (g_pRecGroup)
        g_pRecGroup->StopAllAudio();
    if (!on || !m_pSelCell)
        return;
    // Held in a local so that the same cell is selected again, whatever m_pSelCell holds once the
    // selection has been cleared.
    CVideoWnd* selected = m_pSelCell;
    selected->EnableAudio(true);
    m_bAudio = true;
    m_host.SetMainAudioOn(true);
    ClearCellSelection();
    m_host.ClearAssistantSelections();
    selected->SetSelected(true);
    m_bActiveScreen = true;
}

void CBackVideo::SetFullScreen(bool full, const QRect& rect, int layout) {
    m_host.FocusMainWindow();
    if (m_pages.empty())
        return;
    // The size changes before the layout, because the cell rectangles are computed from the area's
    // current size. The given rect is used only when entering full screen; leaving it returns to
    // the rect set by SetNormalRect.
    setGeometry(full ? rect : m_rcNormal);
    show();
    if (m_bLoopView) {
        if (m_pLoopGroup && m_nLoopPage >= 0 && m_nLoopPage < LoopPageCount())
            LayoutLoopCells(m_pLoopGroup->m_listPages[m_nLoopPage]->m_nLayout, false, true);
        m_host.ClearAssistantSelections();
        ClearCellSelection();
        m_pCells[0]->SetSelected(true);
        m_bActiveScreen = true;
    } else {
        SetLayout(layout == -1 ? GetPageLayout() : layout, -1);
    }
    m_bFullScreen = full;
}

void CBackVideo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

// ---- patrol view ------------------------------------------------------------------------------

int CBackVideo::LoopPageCount() const {
    return m_pLoopGroup ? static_cast<int>(m_pLoopGroup->m_listPages.size()) : 0;
}

void CBackVideo::StartDwell(int page) {
    // The dwell is in seconds and the timer takes milliseconds: 8 gives 8000. A negative dwell
    // counts as 0, which fires as soon as the event loop gets to it. The page must be a valid
    // index of the loop group.
    m_loopTimer.start(std::max(m_pLoopGroup->m_listPages[page]->m_nDwell, 0) * 1000, this);
}

bool CBackVideo::EnableLoopView(bool on) {
    m_loopTimer.stop();
    if (on) {
        if (LoopPageCount() <= 1)
            return false;
        m_bLoopView = true;
        // With no patrol page marked as current, ShowLoopPage(0) cannot return early as if page 0
        // were already shown.
        m_nLoopPage = -1;
        ShowLoopPage(0);
        StartDwell(0);
        return true;
    }
    for (int i = 0; i < m_nCells; ++i)
        ReleaseForLoopEnd(i);
    m_bLoopView = false;
    // The cells were released above, so ShowPage must find no previous page to take off. The
    // preview comes back at page 0, not at the page that was current before the patrol.
    m_nCurPage = -1;
    ShowPage(0, -1, false);
    return true;
}

void CBackVideo::ReleaseForLoopEnd(int cell) {
    CVideoWnd* wnd = m_pCells[cell];
    // A temporary patrol channel belongs to this area and is closed and destroyed. A camera's own
    // channel is only detached, since the camera keeps it.
    if (m_loopChannels[cell]) {
        CloseLoopChannel(cell);
    } else if (CVideoChannel* channel = wnd->Channel()) {
        DetachChannel(*channel);
    } else if (IVideoStream* stream = wnd->Stream()) {
        stream->Stop(false);
    }
}

void CBackVideo::CloseLoopChannel(int cell) {
    // The slot is emptied before the channel is touched, and the channel is destroyed on return,
    // after it has been closed and detached.
    std::unique_ptr<CVideoChannel> channel = std::move(m_loopChannels[cell]);
    if (!channel)
        return;
    channel->OpenChannel(false, false);
    DetachChannel(*channel);
}

void CBackVideo::ShowLoopPage(int page) {
    const int count = LoopPageCount();
    if (page == m_nLoopPage || count <= 1)
        return;
    page = std::clamp(page, 0, count - 1);
    const CVexoLoopPage* loopPage = m_pLoopGroup->m_listPages[page].get();
    if (!loopPage)
        return;
    // Clamped to the size of the camera array, so neither the search below nor the loop that fills
    // the cells can read past it.
    const int cameras = std::clamp(loopPage->m_nCount, 0, CVexoLoopPage::kEntries);
    const auto onNewPage = [&](const CTermCamera* camera) {
        return std::find(loopPage->m_pCameras, loopPage->m_pCameras + cameras, camera) != loopPage->m_pCameras + cameras;
    };
    // All cells are released before one is filled. In a single pass, a camera moving from cell 3
    // to cell 0 would be attached to cell 0 and then detached when the loop reached cell 3.
    for (int i = 0; i < m_nCells; ++i) {
        CVideoWnd* wnd = m_pCells[i];
        wnd->ClearSelectedMark();
        wnd->hide();
        // Patrol pages show channels only: a URL stream shown here stops.
        if (IVideoStream* stream = wnd->Stream())
            stream->Stop(false);
        CVideoChannel* channel = wnd->Channel();
        // Temporary channels are skipped here, as the second loop closes them through
        // CloseLoopChannel.
        if (!channel || m_loopChannels[i].get() == channel)
            continue;
        // A channel whose camera is also on the new page is only muted and stays attached; the
        // second loop attaches it to its new cell.
        if (onNewPage(channel->Camera()))
            channel->EnableAudio(false);
        else
            DetachChannel(*channel);
    }
    m_nLoopPage = page;
    for (int i = 0; i < m_nCells; ++i) {
        CloseLoopChannel(i);
        CVideoWnd* wnd = m_pCells[i];
        CTermCamera* camera = i < cameras ? loopPage->m_pCameras[i] : nullptr;
        CVideoChannel* channel = ChannelOf(camera);
        if (!channel) {
            wnd->ClearCamera();
        } else if (m_host.IsShownOnAssistantScreen(channel)) {
            m_loopChannels[i] = m_host.MakeLoopChannel(camera);
            if (m_loopChannels[i]) {
                AttachChannel(*m_loopChannels[i], wnd, false);
                m_loopChannels[i]->OpenChannel(true, true);
            }
        } else {
            AttachChannel(*channel, wnd, false);
        }
    }
    // Runs after the cells are filled, because it opens the channel that each placed cell holds at
    // that moment.
    LayoutLoopCells(loopPage->m_nLayout, true, true);
    m_host.ClearAssistantSelections();
    m_pCells[0]->SetSelected(true);
}

void CBackVideo::LayoutLoopCells(int layout, bool selectFirst, bool reopen) {
    // Layout 25 in an area of 16 cells places 16. Cells beyond the count are not hidden here;
    // ShowLoopPage has hidden them all beforehand.
    const int placed = std::min(LoopCellsOf(layout), m_nCells);
    for (int k = 0; k < placed; ++k) {
        PlaceCell(k, CScreenLayout::CellRect(layout, k, size()));
        if (CVideoChannel* channel = m_pCells[k]->Channel(); channel && reopen)
            channel->OpenChannel(true, false);
    }
    if (selectFirst)
        m_pCells[0]->SetSelected(true);
    if (m_bAudio && m_pSelCell && m_pSelCell->IsSelected())
        m_pSelCell->EnableAudio(true);
}

void CBackVideo::LoopStep(int delta) {
    m_loopTimer.stop();
    const int count = LoopPageCount();
    // The group may have shrunk since the patrol began; with fewer than two pages left, the patrol
    // ends and the preview returns.
    if (count <= 1) {
        EnableLoopView(false);
        return;
    }
    // The remainder of a negative number is negative in C++, so the count is added before the
    // second remainder. Going back from page 0 of 3: -1 % 3 is -1, plus 3 is 2, so page 2 follows.
    const int next = ((m_nLoopPage + delta) % count + count) % count;
    ShowLoopPage(next);
    StartDwell(next);
    m_bActiveScreen = true;
    m_host.ClearAssistantSelections();
}

void CBackVideo::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_loopTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // A QBasicTimer goes on firing at a fixed interval, but each page has its own dwell, so the
    // timer is stopped and then started anew for the next page.
    m_loopTimer.stop();
    if (LoopPageCount() <= 1) {
        EnableLoopView(false);
        return;
    }
    const int next = (m_nLoopPage + 1) % LoopPageCount();
    ShowLoopPage(next);
    StartDwell(next);
}

// ---- swap between screens ---------------------------------------------------------------------

void CBackVideo::SwapAcrossScreens(int a, CBackVideo& other, int b) {
    CVideoWnd* cellA = Cell(a);
    CVideoWnd* cellB = other.Cell(b);
    // Both sides are checked before either is changed, so a swap is never left half done. The
    // current page is tested against the group as well, because PutChannel edits the group's page
    // and not the table.
    if (!cellA || !cellB || !m_pGroup || !other.m_pGroup || !Current() || !other.Current() ||
        m_nCurPage >= static_cast<int>(m_pGroup->m_listPages.size()) ||
        other.m_nCurPage >= static_cast<int>(other.m_pGroup->m_listPages.size()))
        return;
    // Both channels are read before the first PutChannel, which replaces what cell a shows.
    CVideoChannel* fromA = cellA->Channel();
    CVideoChannel* fromB = cellB->Channel();
    PutChannel(a, fromB);
    other.PutChannel(b, fromA);
    if (fromA)
        fromA->ForgetCell(cellA);
    if (fromB)
        fromB->ForgetCell(cellB);
    DropEmptiedPage();
    other.DropEmptiedPage();
    // PutChannel has changed only the groups' pages; these calls copy the new cameras into both
    // page tables and save both groups.
    SyncScreenPages(false);
    other.SyncScreenPages(false);
}

// A current page left without cameras goes when the group has others; the
// page before it is shown.
void CBackVideo::DropEmptiedPage() {
    auto& pages = m_pGroup->m_listPages;
    if (pages.size() < 2 || pages[m_nCurPage]->ResolveCameras(m_nCells) > 0)
        return;
    pages.erase(pages.begin() + m_nCurPage);
    // Deleting page 2 shows page 1; deleting page 0 shows the page that moves up into its place.
    const int shown = std::max(m_nCurPage - 1, 0);
    m_nCurPage = -1; // the emptied page shows nothing to take off the screen
    // The table has to lose the page before ShowPage runs, since the index to show counts pages
    // without the erased one.
    SyncScreenPages(false);
    ShowPage(shown, -1, true);
}

void CBackVideo::PutChannel(int cell, CVideoChannel* channel) {
    // Neither the page nor the cell is checked here; SwapAcrossScreens has made sure that both
    // exist.
    CVexoPage& page = *m_pGroup->m_listPages[m_nCurPage];
    CVideoWnd* wnd = m_pCells[cell];
    if (channel) {
        // A stream in the cell is stopped before the channel takes the window over.
        if (IVideoStream* stream = wnd->Stream())
            stream->Stop(false);
        AttachChannel(*channel, wnd, false);
        page.SetCamera(cell, channel->Camera());
    } else {
        wnd->ClearCamera();
        page.ClearWindow(cell);
    }
}
