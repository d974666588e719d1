/*
 * Divides a page of cells into views of `layout` cells, places each cell in the drawing area and
 * picks the view to show next. AdvanceView changes the page: it moves to the following view and
 * marks the visible cells. The step functions leave the pages as they are and return where to go,
 * passing over views without a live camera.
 */
#include "video/ScreenLayout.h"

#include <algorithm>

namespace {

// Layouts that AdvanceView shows one group of cells at a time. Layout 1 has its own branch there,
// and other values show the whole page.
bool IsSplitLayout(int layout) {
    switch (layout) {
    case 4: case 6: case 8: case 9: case 16: case 25: case 36: case 49:
        return true;
    default:
        return false;
    }
}

} // namespace

int CScreenLayout::GridColumns(int layout) {
    switch (layout) {
    // These have no even grid; CellRect returns for them before it divides by the column count.
    case 1: case 6: case 8: return 0;
    case 4: return 2;
    case 9: return 3;
    case 16: return 4;
    case 25: return 5;
    case 36: return 6;
    case 49: return 7;
    default: return 8;
    }
}

QRect CScreenLayout::CellRect(int layout, int k, QSize area) {
    const int w = area.width();
    const int h = area.height();
    if (layout == 1)
        return QRect(0, 0, w, h);
    if (layout == 6) {
        // Cell 0 takes two thirds each way, cells 1 and 2 stand to its right and 3 to 5 lie below.
        // The last column and row are measured from the far edge, so they absorb the division's
        // remainder.
        const int cw = w / 3, rh = h / 3;
        switch (k) {
        case 0: return QRect(0, 0, 2 * cw, 2 * rh);
        case 1: return QRect(2 * cw, 0, w - 2 * cw, rh);
        case 2: return QRect(2 * cw, rh, w - 2 * cw, rh);
        default: return QRect((k - 3) * cw, 2 * rh, k == 5 ? w - 2 * cw : cw, h - 2 * rh);
        }
    }
    if (layout == 8) {
        // Cell 0 takes three quarters each way, cells 1 to 3 stand to its right, 4 to 6 lie below
        // and 7 fills the corner.
        const int cw = w / 4, rh = h / 4;
        if (k == 0)
            return QRect(0, 0, 3 * cw, 3 * rh);
        if (k <= 3)
            return QRect(3 * cw, (k - 1) * rh, w - 3 * cw, rh);
        if (k <= 6)
            return QRect((k - 4) * cw, 3 * rh, cw, h - 3 * rh);
        return QRect(3 * cw, 3 * rh, w - 3 * cw, h - 3 * rh);
    }
    const int c = GridColumns(layout);
    const int cw = w / c, rh = h / c;
    const int col = k % c, row = k / c;
    // The last column and row take the leftover pixels: with 3 columns in a width of 100, cw is 33
    // and the widths are 33, 33 and 34.
    return QRect(col * cw, row * rh, col == c - 1 ? w - (c - 1) * cw : cw, row == c - 1 ? h - (c - 1) * rh : rh);
}

CScreenLayout::Placement CScreenLayout::AdvanceView(SCREEN_PAGE& page, int cellCount) {
    const int n = page.layout;
    const int cells = std::clamp(cellCount, 0, SCREEN_PAGE::kCells);
    if (cells < 1)
        return {};
    std::fill(page.visible, page.visible + cells, -1);
    Placement placed;
    if (n == 1) {
        // Adding cells before the second modulo keeps the result in range for a negative view too;
        // a view of -1 leads to cell 0.
        page.view = ((page.view + 1) % cells + cells) % cells;
        page.activeCell = page.view;
        placed = {page.view, 1};
    } else if (IsSplitLayout(n) && n <= cells) {
        const int views = (cells + n - 1) / n;
        page.view = ((page.view + 1) % views + views) % views;
        if (page.view * n > page.cellCount)
            page.view = 0;
        // A last view that would be partly filled is moved back to stay full: with 10 cells and
        // layout 4, views start at 0, 4 and 6, so the third shows cells 6 to 9 and repeats 6 and
        // 7.
        placed = {page.view < cells / n ? page.view * n : cells - n, n};
        if (n == 8) {
            // The first view keeps the active cell within 0 to 7, later views raise it to at least
            // 8, and one beyond the page's cells falls back to 0.
            if (page.view == 0 && (page.activeCell < 0 || page.activeCell > 7))
                page.activeCell = 0;
            else if (page.view > 0 && page.activeCell < 8)
                page.activeCell = 8;
            if (page.activeCell >= page.cellCount)
                page.activeCell = 0;
        }
    } else {
        // Also reached by a split layout with more places than cells, such as 16 on 9 cells:
        // everything fits in one view.
        page.view = 0;
        if (page.activeCell < 0 || page.activeCell >= cells || page.activeCell >= page.cellCount)
            page.activeCell = 0;
        placed = {0, cells};
    }
    for (int i = placed.first; i < placed.first + placed.count; ++i)
        page.visible[i] = i;
    return placed;
}

// Gives the view just before the one holding the active cell, so that AdvanceView, which steps
// first, lands on it. Active cell 5 in layout 4 gives 5 / 4 - 1 = 0, and the advance then reaches
// view 1, cells 4 to 7.
int CScreenLayout::PresetView(const SCREEN_PAGE& page) {
    if (page.layout == 1)
        return page.activeCell < 0 ? -1 : page.activeCell - 1;
    if (IsSplitLayout(page.layout))
        return page.activeCell / page.layout - 1;
    return -1;
}

int CScreenLayout::ViewCount(const SCREEN_PAGE& page) {
    return page.layout > 0 ? (page.cellCount + page.layout - 1) / page.layout : 0;
}

bool CScreenLayout::IsViewEmpty(const SCREEN_PAGE* page, int view, const LiveTest& live) {
    // A null page or a view out of range counts as not empty. A layout of 0 also ends here, since
    // ViewCount is then 0, before the divisions by n.
    if (!page || view < 0 || view >= ViewCount(*page))
        return false;
    const int n = page->layout;
    const int count = std::min(page->cellCount, SCREEN_PAGE::kCells);
    // For a partly filled last view only the leftover cells are tested: with 10 cells and layout
    // 4, view 2 covers cells 8 and 9, not the 6 to 9 that AdvanceView shows.
    const int first = view < page->cellCount / n ? view * n : page->cellCount - page->cellCount % n;
    const int last = view < page->cellCount / n ? view * n + n : page->cellCount;
    for (int cell = first; cell < std::min(last, count); ++cell) {
        if (page->camera[cell] && live(page->camera[cell]))
            return false;
    }
    return true;
}

int CScreenLayout::ClampedActiveCell(const SCREEN_PAGE& page) {
    return page.cellCount <= 0 ? 0 : std::clamp(page.activeCell, 0, page.cellCount - 1);
}

int CScreenLayout::FirstCellOfView(const SCREEN_PAGE& page, int view) {
    return std::min(view * std::max(page.layout, 1), page.cellCount - 1);
}

// The first view from `from` towards `to` (exclusive) that is not empty; -1.
int CScreenLayout::FindView(const SCREEN_PAGE& page, int from, int to, int step, const LiveTest& live) {
    // The loop ends on equality, so `step` must lead exactly to `to`. A page without views ends at
    // once in both directions: 0 to 0 forward, -1 to -1 backward.
    for (int view = from; view != to; view += step) {
        if (!IsViewEmpty(&page, view, live))
            return view;
    }
    return -1;
}

// Searches in three stages: the rest of the current page, then the other pages in order with
// wrap-around, then the current page again from its far end. The first view with a live camera
// wins; if that is the view already shown, or there is none, the default Step is returned.
CScreenLayout::Step CScreenLayout::PageStep(const std::vector<SCREEN_PAGE*>& pages, int current, bool forward,
                                            const LiveTest& live) {
    const int count = static_cast<int>(pages.size());
    if (current < 0 || current >= count)
        return {};
    const SCREEN_PAGE& page = *pages[current];
    const int views = ViewCount(page);
    const int step = forward ? 1 : -1;
    const int within = forward ? FindView(page, page.view + 1, views, 1, live)
                               : FindView(page, std::min(page.view, views) - 1, -1, -1, live);
    if (within >= 0)
        return {Step::View, current, within, -1};
    for (int i = 1; i < count; ++i) {
        // Wraps both ways: from page 0 of 3 going back, -1 % 3 is -1, and adding 3 gives page 2.
        const int other = ((current + step * i) % count + count) % count;
        const SCREEN_PAGE& candidate = *pages[other];
        const int otherViews = ViewCount(candidate);
        const int view = forward ? FindView(candidate, 0, otherViews, 1, live)
                                 : FindView(candidate, otherViews - 1, -1, -1, live);
        // A step to another page carries the first cell of its view; a step within the page
        // carries -1 instead.
        if (view >= 0)
            return {Step::Page, other, view, FirstCellOfView(candidate, view)};
    }
    const int again = forward ? FindView(page, 0, views, 1, live) : FindView(page, views - 1, -1, -1, live);
    if (again >= 0 && again != page.view)
        return {Step::View, current, again, -1};
    return {};
}

CScreenLayout::Step CScreenLayout::NextStep(const std::vector<SCREEN_PAGE*>& pages, int current,
                                            const LiveTest& live) {
    return PageStep(pages, current, true, live);
}

CScreenLayout::Step CScreenLayout::PrevStep(const std::vector<SCREEN_PAGE*>& pages, int current,
                                            const LiveTest& live) {
    return PageStep(pages, current, false, live);
}
