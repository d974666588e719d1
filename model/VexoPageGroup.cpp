/*
 * Places, moves and removes cameras on the preview pages of one screen and makes the screen's view
 * follow. An operation checks right and range, changes the pages, then has the view rebuild its
 * page list and show the result; a move also goes through the groups of the other screens to take
 * the camera away there. Page and window travel by reference, so they follow new and deleted pages
 * through a whole series of placements. Loading and binding work on the same pages, and binding
 * can block saving through m_bDroppedAwaited.
 */
#include "model/VexoPageGroup.h"

#include "common/Archive.h"
#include "common/GlobalHelpers.h"
#include "model/IPageView.h"
#include "model/SysParam.h"
#include "model/TermData.h"
#include "model/TreeArchiveFormat.h"
#include "model/VexoPageFile.h"
#include "model/VexoPageLayout.h"

#include <algorithm>

IMPLEMENT_SERIAL(CVexoPageGroup, 0)

CVexoPageGroup* g_pPageGroup = nullptr;

namespace {

// Without system parameters the pages are loaded and saved as if the setting were on.
bool AutoSaveLinks() { return !g_pSysParam || g_pSysParam->AUTOSAVELINK; }

} // namespace

void CVexoPageGroup::Serialize(CArchive& ar)
{
    Transfer(ar, m_dwMagic);
    Transfer(ar, m_dwVersion);
    TransferObjectList(ar, m_listPages, CVexoPage::kRecordBytes);
}

int CVexoPageGroup::CellCount() const
{
    // The clamp keeps every window below the result a valid index into the 64 windows of a page,
    // whatever the view reports.
    return m_pView ? std::clamp(m_pView->CellCount(), 0, CVexoPage::kWindows) : CVexoPage::kWindows;
}

CVexoPage* CVexoPageGroup::AddPage(int layout)
{
    auto page = std::make_unique<CVexoPage>();
    page->m_nLayout = layout;
    return m_listPages.emplace_back(std::move(page)).get();
}

CVexoPageGroup::Location CVexoPageGroup::Locate(const CTermCamera* camera) const
{
    // A null camera ends the loop at once; otherwise it would match the first empty window. All 64
    // windows are searched, so a camera beyond the current cell count is found too.
    for (int page = 0; camera && page < static_cast<int>(m_listPages.size()); ++page) {
        const auto& cameras = m_listPages[page]->m_pCameras;
        const auto it = std::ranges::find(cameras, camera);
        if (it != std::end(cameras))
            return {page, static_cast<int>(it - std::begin(cameras))};
    }
    return {};
}

int CVexoPageGroup::FindCamera(const CTermCamera* camera, CVexoPage** page) const
{
    const Location found = Locate(camera);
    if (page)
        *page = found.Found() ? m_listPages[found.page].get() : nullptr;
    return found.window;
}

int CVexoPageGroup::FindFreeWindow(int& page, int& window, CVexoPage** found) const
{
    if (!IsPage(page))
        return -1;
    // The given window counts for the first page only. With 9 cells, page 1 and window 5, the
    // search covers windows 5 to 8 of page 1 and then page 2 from window 0.
    for (int p = page, w = std::max(window, 0); p < static_cast<int>(m_listPages.size()); ++p, w = 0) {
        for (; w < CellCount(); ++w) {
            if (!m_listPages[p]->m_pCameras[w]) {
                page = p;
                window = w;
                if (found)
                    *found = m_listPages[p].get();
                return 0;
            }
        }
    }
    return -1;
}

bool CVexoPageGroup::MayPlace(bool force) const
{
    return m_pView && (force || GetUserRight(kPlacingRight));
}

bool CVexoPageGroup::CanPlace(const CTermCamera* camera, int page, int window, bool force) const
{
    return MayPlace(force) && camera && IsPage(page) && IsWindow(window);
}

int CVexoPageGroup::PlaceCamera(CTermCamera* camera, int& page, int& window, bool force)
{
    if (!CanPlace(camera, page, window, force))
        return -1;
    // A camera already in the group returns its own window and leaves page and window as the
    // caller gave them.
    if (const int standing = FindCamera(camera); standing >= 0)
        return standing;
    // On success the search has moved page and window to the free place; on failure both still
    // hold the old values and are set to the new page below.
    if (FindFreeWindow(page, window) < 0) {
        AddPage(VexoPageLayout::PlacingLayout());
        page = static_cast<int>(m_listPages.size()) - 1;
        window = 0;
    }
    m_listPages[page]->SetCamera(window, camera);
    m_pView->RebuildPages();
    m_pView->ShowPage(page, window, false);
    if (camera->m_pChannel)
        m_pView->ShowCamera(camera, window, true);
    return window;
}

void CVexoPageGroup::MoveCamera(CTermCamera* camera, int& page, int& window, bool force)
{
    if (!CanPlace(camera, page, window, force))
        return;
    CTermCamera* displaced = m_listPages[page]->m_pCameras[window];
    // The camera already stands in the target window, so it is only shown again; pages and other
    // screens stay untouched.
    if (displaced == camera) {
        m_pView->ShowCamera(camera, window, true);
        return;
    }
    const Location from = Locate(camera);
    if (from.Found()) {
        VacateOldPlace(camera, from, page, displaced);
        // The old page is counted after the camera has left it. The target page is exempt even
        // when it counts zero, because the camera is stored there just below.
        if (m_listPages[from.page]->ResolveCameras(CellCount()) == 0 && from.page != page)
            DropEmptiedPage(from.page, page);
    } else if (displaced) {
        m_pView->HideCamera(displaced);
    }
    // Done before the camera is stored and shown here. The returned talk state is applied only at
    // the end, once this screen shows the camera.
    const Handover handover = TakeOffOtherScreens(camera);

    m_listPages[page]->SetCamera(window, camera);
    m_pView->RebuildPages();
    m_pView->ShowPage(page, window, false);
    m_pView->ShowCamera(camera, window, true);
    HandOver(handover);
}

// The camera leaves its old window, which the displaced camera takes when
// it has a live object (shown in the old cell while the camera's page is
// the one on screen).
void CVexoPageGroup::VacateOldPlace(CTermCamera* camera, const Location& from, int page, CTermCamera* displaced)
{
    // A window beyond the cells (kept from a larger screen) has no cell.
    const bool inCell = IsWindow(from.window);
    // Asked before the view hides the camera or releases its cell, since either call can change
    // the answer.
    const bool onScreen = inCell && m_pView->FindCellOfCamera(camera) >= 0;
    if (from.page != page)
        m_pView->HideCamera(camera);
    else if (inCell)
        m_pView->ReleaseCell(from.window);
    CVexoPage& oldPage = *m_listPages[from.page];
    // False for a null camera as well, so moving into an empty window simply clears the old one.
    if (CVexoPage::HasLiveObject(displaced)) {
        if (onScreen)
            m_pView->ShowCamera(displaced, from.window, false);
        else
            m_pView->HideCamera(displaced);
        oldPage.SetCamera(from.window, displaced);
    } else {
        oldPage.ClearWindow(from.window);
    }
}

// Removes a page that a move left empty, unless it is the only one; page
// keeps designating the target page.
void CVexoPageGroup::DropEmptiedPage(int emptied, int& page)
{
    if (m_listPages.size() < 2)
        return;
    m_listPages.erase(m_listPages.begin() + emptied);
    // Erasing moves the later pages down by one: with page 0 emptied and page 2 as target, the
    // target becomes page 1. An emptied page behind the target changes nothing.
    if (emptied < page)
        --page;
}

// Takes the camera off every other screen that holds it; the talk (and
// with it the audio) of a screen that talked to it comes along.
CVexoPageGroup::Handover CVexoPageGroup::TakeOffOtherScreens(CTermCamera* camera)
{
    Handover handover;
    for (CVexoPageGroup* other : m_pView->OtherScreenGroups()) {
        // TakeOffScreen uses its group's view without a check of its own, so groups without a view
        // are left out here.
        if (!other || other == this || !other->m_pView)
            continue;
        if (!other->TakeOffScreen(camera, handover))
            continue;
        m_pView->SetActiveScreen();
        other->m_pView->ClearCellSelection();
    }
    return handover;
}

bool CVexoPageGroup::TakeOffScreen(CTermCamera* camera, Handover& handover)
{
    const Location at = Locate(camera);
    if (!at.Found())
        return false;
    // Talk and audio are queried while the camera is still on the screen, because hiding it comes
    // next.
    if (m_pView->IsTalkingWith(camera)) {
        handover.talkFrom = m_pView;
        handover.audio = m_pView->IsAudioPlaying(camera);
    }
    m_pView->HideCamera(camera);
    m_listPages[at.page]->ClearWindow(at.window);
    // An emptied page is deleted only while another one remains. The view then goes one page back,
    // but not below page 0.
    if (m_listPages[at.page]->ResolveCameras(CellCount()) == 0 && m_listPages.size() > 1) {
        m_listPages.erase(m_listPages.begin() + at.page);
        m_pView->RebuildPages();
        m_pView->ShowPage(std::max(m_pView->CurrentPage() - 1, 0), -1, true);
    }
    m_pView->RebuildPages();
    return true;
}

void CVexoPageGroup::HandOver(const Handover& handover)
{
    if (!handover.talkFrom)
        return;
    // Both calls are toggles, so each may run just once per handover; the old screen is switched
    // before this one.
    handover.talkFrom->ToggleTalk();
    m_pView->ToggleTalk();
    if (handover.audio) {
        handover.talkFrom->ToggleAudio();
        m_pView->ToggleAudio();
    }
}

void CVexoPageGroup::PlaceServerCameras(const CTermServer* server, int& page, int& window)
{
    if (!server || !MayPlace(false))
        return;
    const int entryWindow = window;
    // The loop steps forward before each placement, so it starts one window early. With 4 cells,
    // window 3 and three live cameras, the first goes to window 3 and the others to windows 0 and
    // 1 of the next page.
    --window;
    for (const auto& camera : server->m_listCameras) {
        if (!CVexoPage::HasLiveObject(camera.get()))
            continue;
        if (++window >= CellCount()) {
            ++page;
            window = 0;
            if (page >= static_cast<int>(m_listPages.size())) {
                AddPage(VexoPageLayout::PlacingLayout());
                m_pView->RebuildPages();
            }
            m_pView->ShowPage(page, -1, false);
        }
        // The move may delete an emptied page and lower page, so the next round continues from the
        // corrected value.
        MoveCamera(camera.get(), page, window, false);
    }
    if (server->m_listCameras.empty())
        window = entryWindow;
}

void CVexoPageGroup::PlaceGroupCameras(const CTermData* group, int& page, int& window)
{
    if (!group || !MayPlace(false))
        return;
    // The recursion shares page and window, so each sub-group continues where the one before it
    // stopped.
    for (const auto& subGroup : group->m_listGroups)
        PlaceGroupCameras(subGroup.get(), page, window);
    for (const auto& server : group->m_listServers) {
        PlaceServerCameras(server.get(), page, window);
        // This can leave window equal to the cell count, such as 4 with 4 cells. The next server's
        // first live camera then goes to window 0 of the following page.
        ++window;
    }
}

void CVexoPageGroup::SwapWindowCameras(int cellA, int cellB)
{
    if (!m_pView || !IsWindow(cellA) || !IsWindow(cellB))
        return;
    const int current = m_pView->CurrentPage();
    if (!IsPage(current))
        return;
    // Both cameras are read before either cell changes, because filling cell B replaces what it
    // showed. The exchange follows what the cells show, not what the page has stored.
    CTermCamera* shownInA = m_pView->CellCamera(cellA);
    CTermCamera* shownInB = m_pView->CellCamera(cellB);
    for (const CTermCamera* shown : {shownInA, shownInB}) {
        // A shown camera that the view cannot find in a cell cancels the exchange before anything
        // is changed.
        if (shown && m_pView->FindCellOfCamera(shown) < 0)
            return;
    }
    CVexoPage& page = *m_listPages[current];
    PutIntoCell(page, cellB, shownInA);
    PutIntoCell(page, cellA, shownInB);
    m_pView->RebuildPages();
}

// The camera is shown in the cell and stored in the page's window of the
// same number; without a camera the cell lets go and the window empties.
void CVexoPageGroup::PutIntoCell(CVexoPage& page, int cell, CTermCamera* camera)
{
    if (camera)
        m_pView->ShowCamera(camera, cell, false);
    else
        m_pView->ReleaseCell(cell);
    page.SetCamera(cell, camera);
}

void CVexoPageGroup::RemoveCameraAt(int page, int window)
{
    if (!MayPlace(false) || !IsPage(page) || !IsWindow(window))
        return;
    CVexoPage& emptied = *m_listPages[page];
    if (CTermCamera* camera = emptied.m_pCameras[window])
        m_pView->HideCamera(camera);
    emptied.ClearWindow(window);
    // The remaining cameras are counted by binding the page again, which also clears windows whose
    // camera has lost its live object. A sole page stays even when empty.
    if (emptied.ResolveCameras(CellCount()) > 0 || m_listPages.size() < 2) {
        m_pView->RebuildPages();
        return;
    }
    m_listPages.erase(m_listPages.begin() + page);
    m_pView->RebuildPages();
    m_pView->ShowPage(std::max(page - 1, 0), -1, true);
}

void CVexoPageGroup::ResolveCameras()
{
    const int cellCount = CellCount();
    // Has to run before the pages are bound, because binding clears the ids of the cameras it
    // would find.
    m_bDroppedAwaited = m_bDroppedAwaited ||
                        std::ranges::any_of(m_listPages, [cellCount](const auto& page) { return page->AwaitsCameras(cellCount); });
    // The condition does the binding itself: each page is bound once and goes when no window could
    // be bound.
    std::erase_if(m_listPages, [cellCount](const auto& page) { return page->ResolveCameras(cellCount) == 0; });
    if (m_listPages.empty())
        AddPage(VexoPageLayout::DefaultPageLayout());
}

void CVexoPageGroup::ResetToDefaultPage()
{
    m_listPages.clear();
    AddPage(VexoPageLayout::DefaultPageLayout());
}

QString CVexoPageGroup::FileName(const QString& path) const
{
    return VexoPageFile::ScreenFile(path, "pageview_new.cfg", "pageviewassist", m_nAssistIndex);
}

bool CVexoPageGroup::Load(const QString& path)
{
    CVexoPageGroup read;
    // Cleared before the setting is checked, so a load that ends with the default page also lifts
    // the block on saving.
    m_bDroppedAwaited = false;
    const auto readGroup = [&](CArchive& ar) { read.Serialize(ar); };
    if (!AutoSaveLinks() || !VexoPageFile::Load(path, FileName(path), kMagic, readGroup)) {
        ResetToDefaultPage();
        return false;
    }
    m_dwMagic = read.m_dwMagic;
    m_dwVersion = read.m_dwVersion;
    m_listPages.swap(read.m_listPages);
    // Runs after the swap, so that cameras dropped while binding are noted in this group's flag
    // and not in the temporary one.
    ResolveCameras();
    return true;
}

bool CVexoPageGroup::Save(const QString& path)
{
    // The setting is checked first: with it off, the result is true even if cameras were dropped.
    if (!AutoSaveLinks())
        return true;
    if (m_bDroppedAwaited)
        return false;
    return VexoPageFile::Save(FileName(path), [this](CArchive& ar) {
        m_dwMagic = kMagic;
        m_dwVersion = kVersion;
        Serialize(ar);
    });
}
