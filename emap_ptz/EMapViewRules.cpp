/*
 * Decides from plain values which action an activation on the map leads to, and whether two items
 * belong to one camera.
 */
#include "emap_ptz/EMapViewRules.h"

#include "emap_ptz/VexoEMapDev.h"

namespace EMapViewRules {

Activation ActivationOf(int source, const CVexoEMapDev* item)
{
    if (source == kFromLink)
        return Activation::kShowMap;
    // The null test precedes IsBound and the later field reads, so a null item gives kNothing.
    if ((source != kFromIcon && source != kFromTree) || !item || !item->IsBound())
        return Activation::kNothing;
    if (item->m_nType == CVexoEMapDev::kCamera)
        return Activation::kOpenCamera;
    if (item->m_nType == CVexoEMapDev::kPreset && item->m_nPreset >= 0)
        return Activation::kOpenPreset;
    return Activation::kNothing;
}

bool SameCamera(const CVexoEMapDev& a, const CVexoEMapDev& b)
{
    const auto isCamera = [](const CVexoEMapDev& item) {
        return item.m_nType == CVexoEMapDev::kCamera || item.m_nType == CVexoEMapDev::kPreset;
    };
    // Channel numbers repeat between servers, so both ids must match.
    return isCamera(a) && isCamera(b) && a.m_nServerId == b.m_nServerId && a.m_nNumber == b.m_nNumber;
}

} // namespace EMapViewRules
