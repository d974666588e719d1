/*
 * Picks the number of windows for a page. The three page functions go through the same order of
 * choice: the 64 flag, then the other large-layout flags from 49 down, and last a fixed 16 or a
 * DefaultParam.ini setting. Nothing is cached here, so each call sees the system parameters as
 * they are at that moment.
 */
#include "model/VexoPageLayout.h"

#include "common/IniFile.h"
#include "common/ProgramFolder.h"
#include "model/SysParam.h"

#include <algorithm>
#include <iterator>

namespace VexoPageLayout {

namespace {

constexpr int kStandardLayout = 16;
// Must stay in ascending order, because OfferedLayout searches it by halves.
constexpr int kOfferedLayouts[] = {1, 4, 6, 8, 9, 16, 25, 36, 49, 64};

// 49, 36 or 25 by the first of LAYOUT49, LAYOUT36, LAYOUT25 that is set; 0
// when none is (or there are no system parameters).
int LargeLayoutBelow64()
{
    if (!g_pSysParam)
        return 0;
    if (g_pSysParam->LAYOUT49)
        return 49;
    if (g_pSysParam->LAYOUT36)
        return 36;
    if (g_pSysParam->LAYOUT25)
        return 25;
    return 0;
}

bool Has64() { return g_pSysParam && g_pSysParam->LAYOUT64; }

int ViewModeSetting(const char* key)
{
    const CIniFile ini(CProgramFolder::File(QStringLiteral("DefaultParam.ini")));
    const int mode = ini.GetInt(QStringLiteral("VIEWMODE"), QString::fromLatin1(key), kStandardLayout);
    // A 25 or 64 in the file also ends up as 16: larger pages come from the flags alone.
    switch (mode) {
    case 1: case 4: case 6: case 8: case 9: case 16:
        return mode;
    default:
        return kStandardLayout;
    }
}

} // namespace

int NewPageLayout()
{
    if (Has64())
        return 64;
    const int large = LargeLayoutBelow64();
    return large ? large : kStandardLayout;
}

int PlacingLayout()
{
    if (Has64())
        return 64;
    const int large = LargeLayoutBelow64();
    return large ? large : ViewModeSetting("Mode");
}

int DefaultPageLayout()
{
    if (Has64())
        return 1;
    const int large = LargeLayoutBelow64();
    return large ? large : ViewModeSetting("DefaultViewMode");
}

int OfferedLayout(int layout)
{
    // Finds the first entry not below layout: 10 gives 16, 16 stays 16, 0 gives 1. For 65 the
    // search runs off the end and the last entry, 64, is taken.
    const auto it = std::lower_bound(std::begin(kOfferedLayouts), std::end(kOfferedLayouts), layout);
    return it != std::end(kOfferedLayouts) ? *it : kOfferedLayouts[std::size(kOfferedLayouts) - 1];
}

} // namespace VexoPageLayout
