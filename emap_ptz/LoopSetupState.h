#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <optional>
#include <vector>

class CRecGroup;
class CTermCamera;
class CVexoLoopGroup;
class CVexoLoopPage;

// What the patrol setup works on: the patrol model of every screen (index
// 0 the main screen, n assistant screen n) and the device tree. The models
// are edited in place; there is no undo.
struct LoopSetupContext {
    std::vector<CVexoLoopGroup*> groups;
    const CRecGroup* tree = nullptr;
    // More than one screen and assistant screens in use: the screen can be
    // chosen. Otherwise only the main screen is offered.
    bool bChooseScreen = false;
};

// The patrol setup dialog without its window: the fields, the current page,
// the selections and the camera list. The page list is the chosen screen's
// pages in order; the channel list is the current page's cameras.
struct LoopSetupState {
    static constexpr int kDwellEdit = 1135;
    static constexpr int kMinDwell = 5;
    static constexpr int kMaxDwell = 3600;
    static constexpr int kSplits = 10;

    // The split of DefaultParam.ini [VIEWMODE] Mode, dwell 30, main screen.
    static LoopSetupState Initial(int viewMode);

    int nSplit = 5; // radio index 0-9
    QString strDwell = QStringLiteral("30");
    int nScreen = 0;
    CVexoLoopPage* pPage = nullptr; // the page the channel list shows
    int nPageRow = -1;              // selected rows, -1 none
    int nChannelRow = -1;
    int nCameraRow = -1;
    std::vector<CTermCamera*> cameras; // the camera list, in tree order
};

// The rules of the patrol setup, one function per command. Commands that
// need a selection do nothing without it; those that read the fields change
// nothing when the dwell is not a whole number of 5-3600 seconds.
namespace LoopSetup {

// Split index <-> cells per page: 1, 4, 6, 8, 9, 16, 25, 36, 49, 64; an
// index outside 0-8 gives 64, and an unknown cell count gives index 9.
int CellsOfSplit(int split);
int SplitOfCells(int cells);
// [VIEWMODE] Mode to a split index; an unknown mode gives 16 cells.
int SplitOfViewMode(int mode);
// The page-list text of a cell count ("4画面"); empty for an unknown count.
QString CellsText(int cells);
// A page takes as many cameras as it has cells, and no more than a patrol
// page stores.
int Capacity(const CVexoLoopPage& page);

// The screens the dialog offers.
int ScreenChoices(const LoopSetupContext& context);
CVexoLoopGroup& Group(const LoopSetupState& state, const LoopSetupContext& context);

// The dwell field as a number, or the error.
std::optional<FIELD_ERROR> CheckFields(const LoopSetupState& state, int* dwell = nullptr);

// Start: the first page of the screen current and selected, the camera list.
void Open(LoopSetupState& state, const LoopSetupContext& context);
// Every camera that is not hidden and not on the current page, in tree order.
void FillCameraList(LoopSetupState& state, const LoopSetupContext& context);
// The page (by its row) becomes current and selected; the fields take its
// dwell and split.
void ShowPage(LoopSetupState& state, const LoopSetupContext& context, int row);

std::optional<FIELD_ERROR> AddPage(LoopSetupState& state, const LoopSetupContext& context);
// What delete page does first: ask, ask for a selection (text 233) or nothing.
enum class DeleteStep { Ask, SelectPage, Nothing };
DeleteStep DeletePageStep(const LoopSetupState& state, const LoopSetupContext& context);
// The selected page, once the operator agreed.
void DeletePage(LoopSetupState& state, const LoopSetupContext& context);
// The selected camera onto the current page; false when nothing changed.
bool AddCamera(LoopSetupState& state, const LoopSetupContext& context);
bool RemoveCamera(LoopSetupState& state, const LoopSetupContext& context);
std::optional<FIELD_ERROR> ChangeDwell(LoopSetupState& state, const LoopSetupContext& context);
// Replaces the screen's pages by pages of the chosen split holding every
// camera of the camera list in order (once the operator agreed).
std::optional<FIELD_ERROR> AutoPage(LoopSetupState& state, const LoopSetupContext& context);
void ChangeScreen(LoopSetupState& state, const LoopSetupContext& context, int screen);

// On close, whatever the way: every screen drops its empty pages and
// writes its patrol file.
void SaveAll(const LoopSetupContext& context);

} // namespace LoopSetup
