#pragma once

#include <QPoint>

class CTermCamera;
class CTermData;
class CTermServer;
class CVexoLoopGroup;
class CVexoPageGroup;

// A screen of preview pages as the main window's placement and reload see
// it: the main screen (its video area and the main page groups) or an
// assistant screen (its dialog, video area and page groups). GUI thread.
class IPreviewScreen {
public:
    virtual ~IPreviewScreen() = default;

    virtual bool IsMain() const = 0;
    virtual CVexoPageGroup& Pages() = 0;
    virtual CVexoLoopGroup* Loops() = 0;

    // The video area runs patrol (loop) view.
    virtual bool IsPatrolling() const = 0;
    // The operator's selection is on this screen; HoldSelection moves it here.
    virtual bool HoldsSelection() const = 0;
    virtual void HoldSelection() = 0;
    virtual void ClearCellSelection() = 0;

    // Current page of the video area (-1 without pages), its active cell
    // (0 without a page).
    virtual int CurrentPage() const = 0;
    virtual int ActiveCell() const = 0;
    virtual int PageCount() const = 0;
    virtual void ShowPage(int page) = 0;
    // The cell becomes the active cell and is marked selected.
    virtual void SelectCell(int cell) = 0;
    // The page of the screen's table that holds the camera, and its cell on
    // the current page; -1 when none.
    virtual int FindPageOfCamera(const CTermCamera* camera) const = 0;
    virtual int FindCellOfCamera(const CTermCamera* camera) const = 0;

    // The screen's window contains the point (global coordinates), and the
    // cell under it (-1 when none).
    virtual bool Contains(const QPoint& global) const = 0;
    virtual int HitTestCell(const QPoint& global) const = 0;

    // The screen's own placing (an assistant screen's dialog operations).
    virtual void PlaceCamera(CTermCamera* camera, int& page, int& cell) = 0;
    virtual void PlaceServerCameras(const CTermServer* server, int& page, int& cell) = 0;
    virtual void PlaceGroupCameras(const CTermData* group, int& page, int& cell) = 0;

    // Reload of the device model: every one of the 64 cells lets go of its
    // channel and stream (streams stopped); the page table is rebuilt from
    // the pages (show: the cameras shown again) and the video area reset.
    virtual void ReleaseAllCells() = 0;
    virtual void RebuildPages(bool show) = 0;
    virtual void ResetPages() = 0;
};
