#pragma once

#include "common/Object.h"
#include "emap_ptz/VexoEMapDev.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTreeWidgetItem;

// One map of the e-map tree: name, background picture, the link rectangle
// on its parent map, the items placed on it and its sub-maps. Owns both
// lists; its sub-maps are deleted before its items.
class CVexoEMapTerm : public CObject {
    DECLARE_SERIAL(CVexoEMapTerm)

public:
    CVexoEMapTerm() = default;
    CVexoEMapTerm(const CVexoEMapTerm&) = delete;
    CVexoEMapTerm& operator=(const CVexoEMapTerm&) = delete;

    // Name, bitmap path, link rectangle, items, sub-maps.
    void Serialize(CArchive& ar) override;

    // Unlinks and deletes the item; nothing when it is not on this map.
    void RemoveDevice(const CVexoEMapDev* item);
    // The map is this one or lies anywhere below it.
    bool IsInSubtree(const CVexoEMapTerm* map) const;
    // Owners of the items and parents of the sub-maps, then every item
    // resolved, the whole subtree down.
    void Resolve();

    // Visits this map's items in list order, then the sub-maps depth-first,
    // until the visitor returns true; gives that item, or null.
    CVexoEMapDev* FindItem(const std::function<bool(const CVexoEMapDev&)>& match) const;
    // This map, then the sub-maps depth-first, until one matches; or null.
    const CVexoEMapTerm* FindMap(const std::function<bool(const CVexoEMapTerm&)>& match) const;

    QTreeWidgetItem* m_pTreeItem = nullptr; // run time: the item that last listed the map
    CVexoEMapTerm* m_pParent = nullptr;     // run time
    QString m_strName;
    QString m_strBitmap;
    int32_t m_nLinkX = 10;
    int32_t m_nLinkY = 10;
    int32_t m_nLinkWidth = 100;
    int32_t m_nLinkHeight = 60;
    std::vector<std::unique_ptr<CVexoEMapDev>> m_listDevices;
    std::vector<std::unique_ptr<CVexoEMapTerm>> m_listSubMaps; // after the items: deleted first
};
