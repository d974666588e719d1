/*
 * Loads, saves and searches the tree of e-maps and ties its items to the device tree. Load reads
 * into a temporary model, swaps that in when it is complete and then resolves the items; otherwise
 * it leaves an empty model. Parents, owners and camera slots are not in the file, so
 * ResolveDevices has to rebuild them after a load or a change of the device tree. The searches
 * pass a predicate down to the maps and stop at the first match.
 */
#include "emap_ptz/VexoEMapGroup.h"

#include "common/Archive.h"
#include "common/OwnedListFormat.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"
#include "model/RecGroup.h"
#include "model/TreeArchiveFormat.h"

#include <QDir>
#include <algorithm>

IMPLEMENT_SERIAL(CVexoEMapGroup, 0)

CVexoEMapGroup* g_pEMapGroup = nullptr;

namespace {
void ClearEMapSlots(CRecGroup& tree)
{
    // The slots are raw pointers, so they are emptied throughout the tree, whatever item they
    // point to.
    tree.WalkCameras(CTermData::WalkOrder::ServersFirst, [](CTermCamera& camera) {
        camera.m_pEMapItem = nullptr;
        std::ranges::fill(camera.m_pEMapInputs, nullptr);
        std::ranges::fill(camera.m_pEMapOutputs, nullptr);
        return false;
    });
}
} // namespace

void CVexoEMapGroup::Serialize(CArchive& ar)
{
    Transfer(ar, m_dwMagic);
    Transfer(ar, m_nVersion);
    OwnedListFormat::Transfer(ar, m_listMaps);
}

QString CVexoEMapGroup::FileName(const QString& path)
{
    return path.isEmpty() ? QDir(CProgramFolder::Path()).filePath(QLatin1String(kFileName)) : path;
}

bool CVexoEMapGroup::ReadFrom(QIODevice& file)
{
    uint32_t magic = 0;
    // Peeking leaves the read position alone, so Serialize below reads the magic again as its
    // first field.
    if (file.peek(reinterpret_cast<char*>(&magic), sizeof magic) != sizeof magic || magic != kMagic)
        return false;
    // An exception while reading destroys only this temporary, and the present maps stay whole.
    CVexoEMapGroup read;
    {
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    m_dwMagic = read.m_dwMagic;
    m_nVersion = read.m_nVersion;
    // The old maps move into the temporary and are deleted with it on return; their items then
    // clear the slots that point to them.
    m_listMaps.swap(read.m_listMaps);
    return true;
}

void CVexoEMapGroup::Reset()
{
    m_listMaps.clear();
    m_dwMagic = kMagic;
    m_nVersion = kVersion;
}

bool CVexoEMapGroup::Load(const QString& path)
{
    const QString file = FileName(path);
    const SafeFile::LoadResult result = SafeFile::Load(file, [this](QIODevice& device) { return ReadFrom(device); });
    if (result == SafeFile::LoadResult::Loaded) {
        ResolveDevices();
        return true;
    }
    // Every result but Loaded ends with an empty model; only a missing file is written here.
    Reset();
    if (result == SafeFile::LoadResult::Missing)
        Save(file);
    return false;
}

bool CVexoEMapGroup::Save(const QString& path)
{
    return SafeFile::Save(FileName(path), [this](QIODevice& device) {
        try {
            CArchive ar(&device, CArchive::store);
            Serialize(ar);
            // Flushed inside the try, so an archive exception raised by it also becomes false for
            // SafeFile.
            ar.Flush();
            return true;
        } catch (const CArchiveException&) {
            return false;
        }
    });
}

void CVexoEMapGroup::ResolveDevices()
{
    // Clearing comes first because resolving fills the slots anew. Without a device tree the items
    // still run through Resolve and end up unbound.
    if (g_pRecGroup)
        ClearEMapSlots(*g_pRecGroup);
    for (const auto& map : m_listMaps) {
        // A root map has no parent; Resolve sets the parents of the maps below it.
        map->m_pParent = nullptr;
        map->Resolve();
    }
}

CVexoEMapTerm* CVexoEMapGroup::AddMap(const QString& name, CVexoEMapTerm* parent)
{
    auto map = std::make_unique<CVexoEMapTerm>();
    map->m_strName = name;
    map->m_pParent = parent;
    auto& list = parent ? parent->m_listSubMaps : m_listMaps;
    // The list owns the map. The returned pointer survives growth of the list and is valid until
    // the map is removed.
    return list.emplace_back(std::move(map)).get();
}

void CVexoEMapGroup::RemoveMap(const CVexoEMapTerm* map)
{
    if (!map)
        return;
    // The parent pointer selects the list to search, so it must be up to date. After the erase the
    // caller's pointer is dangling.
    auto& list = map->m_pParent ? map->m_pParent->m_listSubMaps : m_listMaps;
    std::erase_if(list, [map](const auto& element) { return element.get() == map; });
}

CVexoEMapDev* CVexoEMapGroup::FindItem(const std::function<bool(const CVexoEMapDev&)>& match) const
{
    for (const auto& map : m_listMaps) {
        if (CVexoEMapDev* found = map->FindItem(match))
            return found;
    }
    return nullptr;
}

bool CVexoEMapGroup::HasDevice(int serverId, int type, int number) const
{
    return FindDevice(serverId, type, number) != nullptr;
}

CVexoEMapDev* CVexoEMapGroup::FindDevice(int serverId, int type, int number) const
{
    return FindItem([&](const CVexoEMapDev& item) {
        // For presets this compares the camera's channel but not the preset number, which
        // HasPreset also checks.
        return item.m_nServerId == serverId && item.m_nType == type && item.m_nNumber == number;
    });
}

bool CVexoEMapGroup::HasPreset(int serverId, int preset, int number) const
{
    return FindItem([&](const CVexoEMapDev& item) {
               return item.m_nType == CVexoEMapDev::kPreset && item.m_nServerId == serverId &&
                      item.m_nPreset == preset && item.m_nNumber == number;
           }) != nullptr;
}

int CVexoEMapGroup::CountPresets(int serverId, int number) const
{
    const auto isPreset = [&](const auto& item) {
        return item->m_nType == CVexoEMapDev::kPreset && item->m_nServerId == serverId && item->m_nNumber == number;
    };
    for (const auto& root : m_listMaps) {
        // Counting is limited to the first map with a match and leaves out its sub-maps: with two
        // presets on one map and three on a later one the result is 2, not 5. A found map holds at
        // least one, so 0 does not occur.
        const CVexoEMapTerm* map = root->FindMap(
            [&](const CVexoEMapTerm& candidate) { return std::ranges::any_of(candidate.m_listDevices, isPreset); });
        if (map)
            return int(std::ranges::count_if(map->m_listDevices, isPreset));
    }
    return -1;
}
