#pragma once

#include "common/Object.h"
#include "emap_ptz/VexoEMapDev.h"
#include "emap_ptz/VexoEMapGroup.h"
#include "emap_ptz/VexoEMapTerm.h"

// The serialisable classes of the e-map, registered at start-up
// (StaticInit::RegisterSerialClasses). One line per class.
inline constexpr const CRuntimeClass* kEMapSerialClasses[] = {
    RUNTIME_CLASS(CVexoEMapGroup),
    RUNTIME_CLASS(CVexoEMapTerm),
    RUNTIME_CLASS(CVexoEMapDev),
};
