#pragma once

// The layouts (windows per view) that the screen models give the pages they
// create, from the large-layout flags of the system parameters and the
// [VIEWMODE] settings of DefaultParam.ini.
namespace VexoPageLayout {

// A new page: 16, replaced by 25, 36, 49 and 64 for each of the flags
// LAYOUT25 .. LAYOUT64 that is set (the largest set flag wins).
int NewPageLayout();

// A page added by placing cameras: 64 with LAYOUT64, else 49, 36 or 25 by
// the first of LAYOUT49, LAYOUT36, LAYOUT25 that is set, else [VIEWMODE]
// Mode (read now; 1, 4, 6, 8, 9 or 16, anything else gives 16).
int PlacingLayout();

// The one page of a group that would otherwise be empty: 1 with LAYOUT64,
// else 49, 36 or 25 as above, else [VIEWMODE] DefaultViewMode (same rule).
int DefaultPageLayout();

// A stored layout as one that a view offers: the smallest of 1, 4, 6, 8, 9,
// 16, 25, 36, 49 and 64 with at least that many windows; 64 above.
int OfferedLayout(int layout);

} // namespace VexoPageLayout
