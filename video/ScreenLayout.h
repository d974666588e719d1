#pragma once

#include "model/ScreenPage.h"

#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class CTermCamera;

// The layout maths of a video area over its page table: which cells a view
// of a page places and where, which views are empty, and where the page
// buttons lead. Pure functions; the area (CBackVideo) applies the results.
//
// N is the area's cell count, n a page's layout (cells per view), C its
// cellCount. A view v of a grid layout places cells v*n .. v*n+n-1, a last
// view running past N the last n cells; layout 1 places one cell per view,
// layout 64 (and any value not offered) all N cells.
class CScreenLayout {
public:
    // Tells whether a camera has a live object (channel or stream).
    using LiveTest = std::function<bool(const CTermCamera*)>;

    // The cells a view places: first .. first+count-1.
    struct Placement {
        int first = 0;
        int count = 0;
    };

    // Where a page button leads: nowhere, to a view of the current page, or
    // to another page whose active cell is set first.
    struct Step {
        enum Kind { None, View, Page } kind = None;
        int page = -1;
        int view = -1;
        int activeCell = -1;
    };

    // The rectangle of cell k (counted from the view's first cell) in an
    // area of that size.
    static QRect CellRect(int layout, int k, QSize area);
    // The columns of a grid layout; 0 for layouts 1, 6 and 8.
    static int GridColumns(int layout);

    // The layout step: moves the page to its next view, adjusts its active
    // cell as the layout requires, marks the placed cells visible (every
    // other mark -1) and returns them. Nothing (count 0) for N < 1.
    static Placement AdvanceView(SCREEN_PAGE& page, int cellCount);
    // The view before the one that holds the active cell (for SetLayout).
    static int PresetView(const SCREEN_PAGE& page);
    // ceil(C / n); N views for layout 1 is the caller's concern.
    static int ViewCount(const SCREEN_PAGE& page);
    // None of the view's cells shows a camera with a live object; false for
    // a null page or a view out of range.
    static bool IsViewEmpty(const SCREEN_PAGE* page, int view, const LiveTest& live);
    // The active cell within 0 .. cellCount-1 (0 when the page spans none).
    static int ClampedActiveCell(const SCREEN_PAGE& page);

    // The page buttons outside the patrol view.
    static Step NextStep(const std::vector<SCREEN_PAGE*>& pages, int current, const LiveTest& live);
    static Step PrevStep(const std::vector<SCREEN_PAGE*>& pages, int current, const LiveTest& live);

private:
    static int FirstCellOfView(const SCREEN_PAGE& page, int view);
    static int FindView(const SCREEN_PAGE& page, int from, int to, int step, const LiveTest& live);
    static Step PageStep(const std::vector<SCREEN_PAGE*>& pages, int current, bool forward, const LiveTest& live);
};
