#pragma once

#include <cstdint>
#include <vector>

class CVexoEMapDev;
class CVexoEMapGroup;
class CVexoEMapTerm;

// A map or an item of the e-map named by its data, not by its address: an
// item by (type, server id, number, preset), which the model keeps unique; a
// map by its position in the map tree (indexes from the root list down).
// Messages carry it, and the receiver looks it up in the model it holds
// when it handles them, so that nothing deleted meanwhile is reached.
struct EMAP_REF {
    enum Kind : int { kNone, kItem, kMap };

    Kind kind = kNone;
    int32_t type = 0;
    int32_t serverId = 0;
    int32_t number = 0;
    int32_t preset = -1;
    std::vector<int> path;

    static EMAP_REF Of(const CVexoEMapDev& item);
    // A map that is in no list of its parent's (or the root's) gives kNone.
    static EMAP_REF Of(const CVexoEMapTerm& map, const CVexoEMapGroup& group);

    // Null when the model holds no such item or map.
    CVexoEMapDev* FindItem(const CVexoEMapGroup& group) const;
    CVexoEMapTerm* FindMap(const CVexoEMapGroup& group) const;
};
