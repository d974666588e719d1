/*
 * Carries out the patrol setup commands on a LoopSetupState and the loop groups that the context
 * points to. Group resolves the chosen screen, and the page commands edit that group directly,
 * then go through ShowPage or ShowFirstPage to bring the selections, fields and camera list back
 * in step. The current page is held both as a pointer and as a row, so the two must change
 * together. Open comes first, since it brings the screen index into range, and SaveAll writes the
 * groups at the end.
 */
#include "emap_ptz/LoopSetupState.h"

#include "common/Lang.h"
#include "model/RecGroup.h"
#include "model/VexoLoopGroup.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::array<int, LoopSetupState::kSplits> kCells = {1, 4, 6, 8, 9, 16, 25, 36, 49, 64};
constexpr std::array<unsigned, LoopSetupState::kSplits> kCellsTexts = {227, 228, 229, 230, 231, 232, 618, 619, 620, 621};
// Index 9 is the 64-cell entry of kCells, index 5 below the 16-cell one.
constexpr int kUnknownCellsSplit = 9;
constexpr int kUnknownModeSplit = 5;
constexpr int kLastSplitBefore64 = 8;

int RowCount(const LoopSetupState& state, const LoopSetupContext& context)
{
    return int(LoopSetup::Group(state, context).m_listPages.size());
}

// The row of the page whose cameras are shown; -1 without one.
int ShownPageRow(const LoopSetupState& state, const LoopSetupContext& context)
{
    // Searches by address, so the row is right for the list as it stands now. A result of -1 makes
    // ShowPage return without touching the state.
    const auto& pages = LoopSetup::Group(state, context).m_listPages;
    const auto found = std::ranges::find_if(pages, [&](const auto& page) { return page.get() == state.pPage; });
    return found == pages.end() ? -1 : int(found - pages.begin());
}

void ClearPage(LoopSetupState& state)
{
    state.pPage = nullptr;
    state.nPageRow = -1;
    state.nChannelRow = -1;
}

// The first page current, when there is one; then the camera list.
void ShowFirstPage(LoopSetupState& state, const LoopSetupContext& context)
{
    // Clearing comes first because FillCameraList reads pPage: a page left over from another
    // screen would wrongly hide its cameras from the list.
    ClearPage(state);
    if (RowCount(state, context) > 0)
        LoopSetup::ShowPage(state, context, 0);
    else
        LoopSetup::FillCameraList(state, context);
}
} // namespace

LoopSetupState LoopSetupState::Initial(int viewMode)
{
    LoopSetupState state;
    state.nSplit = LoopSetup::SplitOfViewMode(viewMode);
    return state;
}

namespace LoopSetup {

int CellsOfSplit(int split)
{
    // Split 3 gives 8 cells; 9, -1 and 20 all give 64.
    return split >= 0 && split <= kLastSplitBefore64 ? kCells[size_t(split)] : kCells.back();
}

int SplitOfCells(int cells)
{
    const auto found = std::ranges::find(kCells, cells);
    return found == kCells.end() ? kUnknownCellsSplit : int(found - kCells.begin());
}

int SplitOfViewMode(int mode)
{
    const auto found = std::ranges::find(kCells, mode);
    return found == kCells.end() ? kUnknownModeSplit : int(found - kCells.begin());
}

QString CellsText(int cells)
{
    const auto found = std::ranges::find(kCells, cells);
    return found == kCells.end() ? QString() : GetLangString(kCellsTexts[size_t(found - kCells.begin())]);
}

int Capacity(const CVexoLoopPage& page) { return std::min(page.m_nLayout, int(CVexoLoopPage::kStoredEntries)); }

int ScreenChoices(const LoopSetupContext& context)
{
    return context.bChooseScreen ? int(context.groups.size()) : 1;
}

CVexoLoopGroup& Group(const LoopSetupState& state, const LoopSetupContext& context)
{
    // at() throws when nScreen is outside the groups, and the pointer is dereferenced unchecked,
    // so the context needs at least one group and no null entries.
    return *context.groups.at(size_t(state.nScreen));
}

std::optional<FIELD_ERROR> CheckFields(const LoopSetupState& state, int* dwell)
{
    return DialogField::CheckInt(state.strDwell, LoopSetupState::kMinDwell, LoopSetupState::kMaxDwell,
                                 LoopSetupState::kDwellEdit, dwell);
}

void Open(LoopSetupState& state, const LoopSetupContext& context)
{
    // Without a choice of screen the upper bound is 0, which forces the main screen.
    state.nScreen = std::clamp(state.nScreen, 0, ScreenChoices(context) - 1);
    ShowFirstPage(state, context);
}

void FillCameraList(LoopSetupState& state, const LoopSetupContext& context)
{
    state.cameras.clear();
    // The old row number means nothing in the rebuilt list, so every refill drops the camera
    // selection.
    state.nCameraRow = -1;
    if (!context.tree)
        return;
    context.tree->WalkCameras(CTermData::WalkOrder::SubGroupsFirst, [&](CTermCamera& camera) {
        // A camera without a server is looked up on the page with server id -1.
        const int serverId = camera.m_pServer ? camera.m_pServer->m_nId : -1;
        const bool onPage = state.pPage && state.pPage->HasCamera(serverId, camera.m_nChannel);
        if (!camera.m_bDisabled && !onPage)
            state.cameras.push_back(&camera);
        return false;
    });
}

void ShowPage(LoopSetupState& state, const LoopSetupContext& context, int row)
{
    if (row < 0 || row >= RowCount(state, context))
        return;
    state.pPage = Group(state, context).m_listPages[size_t(row)].get();
    state.nPageRow = row;
    state.nChannelRow = -1;
    state.strDwell = QString::number(state.pPage->m_nDwell);
    // A layout missing from kCells selects index 9, so a page added afterwards from that field
    // would get 64 cells.
    state.nSplit = SplitOfCells(state.pPage->m_nLayout);
    // The list depends on pPage, so it is refilled only after the page has been switched.
    FillCameraList(state, context);
}

std::optional<FIELD_ERROR> AddPage(LoopSetupState& state, const LoopSetupContext& context)
{
    int dwell = 0;
    // Returns before the group is touched, so a bad dwell leaves no half-made page.
    if (auto error = CheckFields(state, &dwell))
        return error;
    Group(state, context).AddPage(CellsOfSplit(state.nSplit), dwell);
    ShowPage(state, context, RowCount(state, context) - 1);
    return std::nullopt;
}

DeleteStep DeletePageStep(const LoopSetupState& state, const LoopSetupContext& context)
{
    // The selected row is checked against the current count; with pages but no valid row, the
    // operator has to select one first.
    if (state.nPageRow >= 0 && state.nPageRow < RowCount(state, context))
        return DeleteStep::Ask;
    return RowCount(state, context) > 0 ? DeleteStep::SelectPage : DeleteStep::Nothing;
}

void DeletePage(LoopSetupState& state, const LoopSetupContext& context)
{
    if (DeletePageStep(state, context) != DeleteStep::Ask)
        return;
    CVexoLoopGroup& group = Group(state, context);
    const int deleted = state.nPageRow;
    group.RemovePage(group.m_listPages[size_t(deleted)].get());
    // pPage still points to the page just removed, so it is cleared before anything below can read
    // it.
    ClearPage(state);
    const int rows = RowCount(state, context);
    // The row above becomes current: deleting row 3 shows row 2, and deleting row 0 shows the new
    // row 0.
    if (rows > 0)
        ShowPage(state, context, std::max(deleted - 1, 0));
    else
        FillCameraList(state, context);
}

bool AddCamera(LoopSetupState& state, const LoopSetupContext& context)
{
    if (state.nCameraRow < 0 || state.nCameraRow >= int(state.cameras.size()) || state.nPageRow < 0 || !state.pPage)
        return false;
    // The page is full by its cell count; the group can still refuse the camera below.
    if (state.pPage->m_nCount >= state.pPage->m_nLayout)
        return false;
    if (!Group(state, context).AddCamera(*state.pPage, state.cameras[size_t(state.nCameraRow)]))
        return false;
    // Showing the page again takes the added camera out of the camera list. It also resets the row
    // selections and replaces a typed but unapplied dwell with the page's own.
    ShowPage(state, context, ShownPageRow(state, context));
    return true;
}

bool RemoveCamera(LoopSetupState& state, const LoopSetupContext& context)
{
    // The channel row is passed on even when it is -1; a false result from RemoveCameraAt counts
    // as no change.
    if (state.nPageRow < 0 || !state.pPage || !state.pPage->RemoveCameraAt(state.nChannelRow))
        return false;
    ShowPage(state, context, ShownPageRow(state, context));
    return true;
}

std::optional<FIELD_ERROR> ChangeDwell(LoopSetupState& state, const LoopSetupContext& context)
{
    if (state.nPageRow < 0 || state.nPageRow >= RowCount(state, context))
        return std::nullopt;
    int dwell = 0;
    if (auto error = CheckFields(state, &dwell))
        return error;
    Group(state, context).m_listPages[size_t(state.nPageRow)]->m_nDwell = dwell;
    return std::nullopt;
}

std::optional<FIELD_ERROR> AutoPage(LoopSetupState& state, const LoopSetupContext& context)
{
    int dwell = 0;
    if (auto error = CheckFields(state, &dwell))
        return error;
    CVexoLoopGroup& group = Group(state, context);
    group.RemoveAll();
    // The pages are gone, so pPage must be cleared before the refill. With no current page the
    // list then holds every camera that is not disabled, including those that were on the old
    // pages.
    ClearPage(state);
    FillCameraList(state, context);
    const int cells = CellsOfSplit(state.nSplit);
    // Only the inner loop advances next, so the loop ends because a page has room for at least one
    // camera. Ten cameras on 4-cell pages give 4, 4 and 2, provided a page stores four. An empty
    // camera list creates no page.
    for (size_t next = 0; next < state.cameras.size();) {
        CVexoLoopPage* page = group.AddPage(cells, dwell);
        for (int slot = 0; slot < Capacity(*page) && next < state.cameras.size(); ++slot)
            page->AddCamera(state.cameras[next++]);
    }
    ShowFirstPage(state, context);
    return std::nullopt;
}

void ChangeScreen(LoopSetupState& state, const LoopSetupContext& context, int screen)
{
    // A refused index leaves the screen and its current page as they were, which keeps Group
    // within range.
    if (screen < 0 || screen >= ScreenChoices(context))
        return;
    state.nScreen = screen;
    ShowFirstPage(state, context);
}

void SaveAll(const LoopSetupContext& context)
{
    for (CVexoLoopGroup* group : context.groups) {
        // Empty pages go before Save so that they are not written. A state's pPage may point to
        // one of them, so it must not be followed afterwards.
        group->RemoveEmptyPages();
        group->Save();
    }
}

} // namespace LoopSetup
