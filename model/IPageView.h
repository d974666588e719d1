#pragma once

#include <vector>

class CTermCamera;
class CVexoPageGroup;

// The screen that shows the pages of one preview-page group: the main video
// area for the main screen's group, an assistant screen's video area for
// that screen's group. The page model places cameras through it; cells are
// numbered 0 .. CellCount()-1. An assistant screen shows cameras through
// their channels only: there, the operations on a camera that has only a
// URL stream do nothing.
class IPageView {
public:
    virtual ~IPageView() = default;

    // The number of cells of the video area (the view mode, 1 to 64).
    virtual int CellCount() const = 0;

    // Rebuilds the screen's page table from its page group, which saves the
    // group (SyncScreenPages or CAssistantScreenDlg::RebuildPages, FALSE).
    virtual void RebuildPages() = 0;
    // Switches the video area to a page with a cell selected (-1: none);
    // force redraws the page even when it is the current one.
    virtual void ShowPage(int page, int activeCell, bool force) = 0;
    // The video area's current page; -1 when none.
    virtual int CurrentPage() const = 0;
    // The cell of the current page that holds the camera; -1 when none.
    virtual int FindCellOfCamera(const CTermCamera* camera) const = 0;
    // The camera whose channel or stream a cell shows; null when none.
    virtual CTermCamera* CellCamera(int cell) const = 0;

    // Attaches the camera's live object to a cell: its channel is shown
    // there (reopen: opened again), or its stream attached.
    virtual void ShowCamera(CTermCamera* camera, int cell, bool reopen) = 0;
    // Takes the camera off the screen: its channel hides, its stream stops.
    virtual void HideCamera(CTermCamera* camera) = 0;
    // The cell lets go of its channel and stream and resets its title.
    virtual void ReleaseCell(int cell) = 0;

    // The operator's current selection is on this screen.
    virtual void SetActiveScreen() = 0;
    virtual void ClearCellSelection() = 0;

    // The screen talks to the camera's channel (its talk is active).
    virtual bool IsTalkingWith(const CTermCamera* camera) const = 0;
    // The camera's channel plays its sound (audio state 2).
    virtual bool IsAudioPlaying(const CTermCamera* camera) const = 0;
    // Ends the screen's talk, or starts one on its active cell when none
    // runs (ToggleTalk with FALSE).
    virtual void ToggleTalk() = 0;
    // What the screen's audio button does.
    virtual void ToggleAudio() = 0;

    // The page groups of every other screen (main and assistant screens),
    // each with its own view.
    virtual std::vector<CVexoPageGroup*> OtherScreenGroups() const = 0;
};
