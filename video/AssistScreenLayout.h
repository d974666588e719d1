#pragma once

#include "model/ScreenPage.h"

#include <vector>

// The views of an assistant screen's video area. Its view table is made
// for areas of 16 cells: the six-cell layout's third view wraps to cells 0
// and 1, the nine-cell layout's second view keeps cells 0 and 1 and adds
// 9 .. 15. An area of any other cell count uses the main area's views
// (CScreenLayout). Pure functions.
class CAssistScreenLayout {
public:
    static constexpr int kTableCells = 16;

    // The layout step: moves the page to its next view, adjusts its active
    // cell, marks the placed cells visible (every other mark -1) and returns
    // them in position order (the cell at index k takes rectangle k of the
    // layout). Nothing for N < 1.
    static std::vector<int> AdvanceView(SCREEN_PAGE& page, int cellCount);

private:
    static std::vector<int> TableView(SCREEN_PAGE& page, int cellCount);
};
