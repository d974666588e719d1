#pragma once

class CVexoEMapDev;

// What the windows that host a map view do with WM_EMAP_ACTIVATE (1331),
// by its lParam and the item or map it names.
namespace EMapViewRules {

// lParam of WM_EMAP_ACTIVATE: who asked.
enum Source : int { kFromIcon = 0, kFromLink = 1, kFromTree = 2 };

enum class Activation { kNothing, kShowMap, kOpenCamera, kOpenPreset };

// A link shows its sub-map; an icon or a tree item opens the pop-up of a
// bound camera item, or of a bound preset item with a preset number; alarm
// inputs and outputs, unbound items and other sources do nothing.
Activation ActivationOf(int source, const CVexoEMapDev* item);

// Two camera or preset items of one camera (server id and number): they
// share one pop-up.
bool SameCamera(const CVexoEMapDev& a, const CVexoEMapDev& b);

} // namespace EMapViewRules
