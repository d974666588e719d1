/*
 * Steps a page through the views of its layout. AdvanceView bounds the cell count and sends
 * 16-cell areas to TableView, the others to CScreenLayout. TableView picks the next view, lists
 * its cells, adjusts the active cell and rewrites the visible marks; the view stored in the page
 * is where the next call goes on.
 */
#include "video/AssistScreenLayout.h"

#include "video/ScreenLayout.h"

#include <algorithm>

namespace {

int Wrap(int value, int modulus) {
    // Stays in 0 .. modulus-1 for negative values too, where % alone would give a negative
    // remainder: -1 with modulus 4 gives 3.
    return (value % modulus + modulus) % modulus;
}

// The consecutive cells first .. first+count-1 that exist.
void AddRange(std::vector<int>& cells, int first, int count, int cellCount) {
    // Clipped at the area's end: 6 cells from 12 in an area of 16 give 12 .. 15.
    for (int cell = first; cell < first + count && cell < cellCount; ++cell)
        cells.push_back(cell);
}

} // namespace

std::vector<int> CAssistScreenLayout::AdvanceView(SCREEN_PAGE& page, int cellCount) {
    const int cells = std::clamp(cellCount, 0, SCREEN_PAGE::kCells);
    if (cells < 1)
        return {};
    if (cells == kTableCells)
        return TableView(page, cells);
    const CScreenLayout::Placement placed = CScreenLayout::AdvanceView(page, cells);
    std::vector<int> result;
    AddRange(result, placed.first, placed.count, cells);
    return result;
}

std::vector<int> CAssistScreenLayout::TableView(SCREEN_PAGE& page, int cellCount) {
    const int n = page.layout;
    const int views = n == 1 ? cellCount : n == 4 ? 4 : n == 6 || n == 16 ? 3 : n == 8 || n == 9 || n == 25 ? 2 : 1;
    // A stored view of -1 leads to view 0, and the last view leads back to it.
    int v = Wrap(page.view + 1, views);
    // A view that needs a cell beyond the area, or starts past the page's cells.
    if ((n == 4 || n == 6 || n == 8) && v * n + n > cellCount && !(n == 6 && v == 2))
        v = 0;
    if (v * n > page.cellCount)
        v = 0;
    page.view = v;
    int& active = page.activeCell;
    std::vector<int> placed;
    switch (n) {
    case 1:
        active = v >= page.cellCount ? 0 : v;
        placed.push_back(active);
        break;
    case 4:
    case 8:
        AddRange(placed, v * n, n, cellCount);
        if (n == 4 && (active < 4 * v || active > 4 * v + 3))
            active = 4 * v;
        else if (n == 8 && v == 0 && (active < 0 || active > 7))
            active = 0;
        else if (n == 8 && v == 1 && active < 8)
            active = 8;
        break;
    case 6:
        if (v < 2) {
            AddRange(placed, 6 * v, 6, cellCount);
            if (active < 6 * v || active > 6 * v + 5)
                active = 6 * v;
        } else {
            placed = {12, 13, 14, 15, 0, 1};
            if (active < 12)
                active = 12;
        }
        break;
    case 9:
    case 25:
        if (v == 0) {
            AddRange(placed, 0, n, cellCount);
            if (active > n - 1)
                active = 0;
        } else {
            // The order of the list decides the rectangles: with nine cells, cells 0 and 1 keep
            // the first two and cell 9 takes the third.
            const int kept = n == 9 ? 2 : 14;
            AddRange(placed, 0, kept, cellCount);
            AddRange(placed, n, n - kept, cellCount);
            if (active >= 2 && active <= n - 1)
                active = n;
        }
        break;
    case 16:
        for (int k = 0; k < 16; ++k)
            placed.push_back((16 * v + k) % cellCount);
        if (active >= 16 * v + 16)
            active = 16 * v;
        break;
    default:
        AddRange(placed, 0, cellCount, cellCount);
        if (active < 0 || active >= cellCount)
            active = 0;
        break;
    }
    // The cases above compare with the view or the area; the page itself may hold fewer cells, so
    // its own count is checked last.
    if (active >= page.cellCount || active < 0)
        active = 0;
    // Cleared first, so that cells of the previous view do not stay marked.
    std::fill(page.visible, page.visible + cellCount, -1);
    for (int cell : placed)
        page.visible[cell] = cell;
    return placed;
}
