/*
 * Checks a requested cell count against the fixed list of layouts and passes it to the target only
 * when it changes something.
 */
#include "app/mainwindow/PreviewLayout.h"

#include "app/mainwindow/IPreviewLayoutTarget.h"

#include <algorithm>
#include <array>

bool CPreviewLayout::IsLayout(int cells)
{
    static constexpr std::array<int, 10> kLayouts = {1, 4, 6, 8, 9, 16, 25, 36, 49, 64};
    return std::find(kLayouts.begin(), kLayouts.end(), cells) != kLayouts.end();
}

bool CPreviewLayout::Apply(IPreviewLayoutTarget& target, int cells)
{
    // On a page of 9 cells, 9 changes nothing and 10 is no layout; both return false.
    if (target.ScreenPageCount() <= 0 || !IsLayout(cells) || target.CurrentPageLayout() == cells)
        return false;
    target.SetLayout(cells);
    return true;
}
