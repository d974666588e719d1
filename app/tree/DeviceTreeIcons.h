#pragma once

#include <QIcon>

// The seven 16 x 16 images of the device tree, drawn once.
namespace DeviceTreeIcons {

enum Image { kGroup = 1, kOffline = 2, kCamera = 3, kServer = 5, kOnline = 6, kCount = 7 };

// The image of that index; a null icon outside 0-6 (0 and 4 are unused).
const QIcon& Icon(int image);

} // namespace DeviceTreeIcons
