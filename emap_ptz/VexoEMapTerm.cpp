/*
 * Implements one node of the map tree; apart from removing an item, each operation recurses
 * through the sub-maps. Resolve restores the owner and parent pointers, which are not stored, on
 * its way down.
 */
#include "emap_ptz/VexoEMapTerm.h"

#include "common/OwnedListFormat.h"
#include "model/TreeArchiveFormat.h"

IMPLEMENT_SERIAL(CVexoEMapTerm, 0)

void CVexoEMapTerm::Serialize(CArchive& ar)
{
    Transfer(ar, m_strName);
    Transfer(ar, m_strBitmap);
    Transfer(ar, m_nLinkX);
    Transfer(ar, m_nLinkY);
    Transfer(ar, m_nLinkWidth);
    Transfer(ar, m_nLinkHeight);
    // Items precede sub-maps in the file, and each sub-map writes its own lists in turn.
    OwnedListFormat::Transfer(ar, m_listDevices);
    OwnedListFormat::Transfer(ar, m_listSubMaps);
}

void CVexoEMapTerm::RemoveDevice(const CVexoEMapDev* item)
{
    // Erasing deletes the item, and its destructor clears the camera slots that point to it.
    std::erase_if(m_listDevices, [item](const auto& element) { return element.get() == item; });
}

bool CVexoEMapTerm::IsInSubtree(const CVexoEMapTerm* map) const
{
    // Null matches no map and gives false.
    if (map == this)
        return true;
    return std::ranges::any_of(m_listSubMaps, [map](const auto& sub) { return sub->IsInSubtree(map); });
}

void CVexoEMapTerm::Resolve()
{
    for (const auto& item : m_listDevices) {
        // Set whether or not the item binds, so an unbound item knows its map too.
        item->m_pOwner = this;
        item->Resolve();
    }
    for (const auto& sub : m_listSubMaps) {
        sub->m_pParent = this;
        sub->Resolve();
    }
}

CVexoEMapDev* CVexoEMapTerm::FindItem(const std::function<bool(const CVexoEMapDev&)>& match) const
{
    for (const auto& item : m_listDevices) {
        if (match(*item))
            return item.get();
    }
    for (const auto& sub : m_listSubMaps) {
        if (CVexoEMapDev* found = sub->FindItem(match))
            return found;
    }
    return nullptr;
}

const CVexoEMapTerm* CVexoEMapTerm::FindMap(const std::function<bool(const CVexoEMapTerm&)>& match) const
{
    // The map itself is tested before its sub-maps: with B and D under A, and C under B, the order
    // is A, B, C, D.
    if (match(*this))
        return this;
    for (const auto& sub : m_listSubMaps) {
        if (const CVexoEMapTerm* found = sub->FindMap(match))
            return found;
    }
    return nullptr;
}
