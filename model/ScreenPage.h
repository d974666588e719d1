#pragma once

class CTermCamera;

// One page of a screen's page table, the video area's mirror of a preview
// page (CVexoPage). Allocated zero-filled and owned by the table; rebuilt
// from the page model, between rebuilds written only by the video areas.
struct SCREEN_PAGE {
    static constexpr int kCells = 64;

    // Camera shown in each cell; null = empty cell.
    CTermCamera* camera[kCells] = {};
    // For each cell its own index while it is placed in the current view,
    // -1 otherwise.
    int visible[kCells] = {};
    // Cells the page spans: the video area's cell count after every rebuild.
    int cellCount = 0;
    // The page's active (selected) cell.
    int activeCell = 0;
    // Cells per view: 1, 4, 6, 8, 9, 16, 25, 36, 49 or 64.
    int layout = 0;
    // The view shown now.
    int view = 0;
};
