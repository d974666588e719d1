/*
 * Turns items and maps into plain values and finds them again in a group. For a map, Of climbs the
 * parent links collecting indexes, and FindMap follows them down. A map reference is positional:
 * once an earlier sibling is removed, the same path can name a different map.
 */
#include "emap_ptz/EMapRef.h"

#include "emap_ptz/VexoEMapGroup.h"

#include <algorithm>

namespace {
using MapList = std::vector<std::unique_ptr<CVexoEMapTerm>>;

int IndexIn(const MapList& list, const CVexoEMapTerm* map)
{
    const auto found = std::ranges::find_if(list, [map](const auto& entry) { return entry.get() == map; });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}
} // namespace

EMAP_REF EMAP_REF::Of(const CVexoEMapDev& item)
{
    EMAP_REF ref;
    ref.kind = kItem;
    ref.type = item.m_nType;
    ref.serverId = item.m_nServerId;
    ref.number = item.m_nNumber;
    ref.preset = item.m_nPreset;
    return ref;
}

EMAP_REF EMAP_REF::Of(const CVexoEMapTerm& map, const CVexoEMapGroup& group)
{
    EMAP_REF ref;
    // Indexes are found from the bottom up and inserted in front. For the second sub-map of the
    // first root map, 1 is found first, then 0, giving {0, 1}.
    for (const CVexoEMapTerm* at = &map; at; at = at->m_pParent) {
        const int index = IndexIn(at->m_pParent ? at->m_pParent->m_listSubMaps : group.m_listMaps, at);
        // A fresh result drops the partly built path.
        if (index < 0)
            return {};
        ref.path.insert(ref.path.begin(), index);
    }
    ref.kind = kMap;
    return ref;
}

CVexoEMapDev* EMAP_REF::FindItem(const CVexoEMapGroup& group) const
{
    if (kind != kItem)
        return nullptr;
    return group.FindItem([this](const CVexoEMapDev& candidate) {
        // The preset is compared for every type, matching the value Of copied from the item.
        return candidate.m_nType == type && candidate.m_nServerId == serverId && candidate.m_nNumber == number &&
               candidate.m_nPreset == preset;
    });
}

CVexoEMapTerm* EMAP_REF::FindMap(const CVexoEMapGroup& group) const
{
    if (kind != kMap || path.empty())
        return nullptr;
    const MapList* list = &group.m_listMaps;
    CVexoEMapTerm* map = nullptr;
    for (const int index : path) {
        // Checked at each level, because the tree may have shrunk since the path was made.
        if (index < 0 || index >= static_cast<int>(list->size()))
            return nullptr;
        map = (*list)[static_cast<size_t>(index)].get();
        list = &map->m_listSubMaps;
    }
    return map;
}
