#pragma once

class IPreviewLayoutTarget;

// The one rule by which the toolbar, the keys, the input devices and the
// large-layout commands change the preview layout.
class CPreviewLayout {
public:
    // 1, 4, 6, 8, 9, 16, 25, 36, 49 or 64.
    static bool IsLayout(int cells);
    // Sets the layout when the page table has entries, cells is a layout and
    // the current page does not show that many cells per view already; true
    // when it was set.
    static bool Apply(IPreviewLayoutTarget& target, int cells);
};
