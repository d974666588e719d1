/*
 * Keeps named groups of servers and stores them by server id. Each group holds two parallel
 * arrays, the ids that go to the file and the matching CTermServer pointers, which ResolveServers
 * finds again in g_pRecGroup after a read. Adding and removing must therefore change both arrays
 * at the same index. The server pointers are not owned, while the groups themselves are owned by
 * m_arrGroups.
 */
#include "model/VexoAudioBroadcast.h"

#include "common/Archive.h"
#include "common/ProgramFolder.h"
#include "model/RecGroup.h"
#include "model/TreeArchiveFormat.h"
#include "model/VexoPageFile.h"

#include <algorithm>

IMPLEMENT_SERIAL(CVexoAudioBroadcast, 0)

CVexoAudioBroadcast* g_pAudioBroadcast = nullptr;

namespace {

// A stored group is at least its name length byte and its server count.
constexpr qint64 kMinGroupBytes = 1 + 4;
constexpr qint64 kIdBytes = 4;

// When storing, the resize keeps the size as it is. When reading, TransferCount has checked the
// count against the remaining bytes before the array grows, so a damaged count cannot cause a huge
// allocation.
void TransferGroup(CArchive& ar, AUDIOBROADCAST_GROUP& group)
{
    Transfer(ar, group.m_strName);
    group.m_arrIds.resize(TransferCount(ar, group.m_arrIds.size(), kIdBytes));
    for (uint32_t& id : group.m_arrIds)
        Transfer(ar, id);
}

} // namespace

bool AUDIOBROADCAST_GROUP::AddServer(CTermServer* server)
{
    if (!server || HasServer(server->m_nId))
        return false;
    m_arrIds.push_back(static_cast<uint32_t>(server->m_nId));
    m_arrServers.push_back(server);
    return true;
}

bool AUDIOBROADCAST_GROUP::HasServer(int serverId) const
{
    // Ids are compared after the same cast with which AddServer stores them, so a negative id
    // still matches itself: -1 is 4294967295 on both sides.
    return std::ranges::find(m_arrIds, static_cast<uint32_t>(serverId)) != m_arrIds.end();
}

// Rebuilds both arrays from the ids the tree still knows and drops the others for good; with ids
// 3, 5, 8 and no server 5, index 1 becomes server 8. Without g_pRecGroup no id is found and the
// group ends up empty, so the tree has to be there first.
void AUDIOBROADCAST_GROUP::ResolveServers()
{
    std::vector<uint32_t> ids;
    std::vector<CTermServer*> servers;
    for (uint32_t id : m_arrIds) {
        if (CTermServer* server = g_pRecGroup ? g_pRecGroup->FindServerById(static_cast<int>(id)) : nullptr) {
            ids.push_back(id);
            servers.push_back(server);
        }
    }
    m_arrIds.swap(ids);
    m_arrServers.swap(servers);
}

void CVexoAudioBroadcast::Serialize(CArchive& ar)
{
    Transfer(ar, m_dwMagic);
    Transfer(ar, m_dwVersion);
    const int32_t count = TransferCount(ar, m_arrGroups.size(), kMinGroupBytes);
    // Reading first creates the empty groups, so that the loop below can serve both directions.
    if (ar.IsLoading()) {
        m_arrGroups.clear();
        for (int32_t i = 0; i < count; ++i)
            m_arrGroups.push_back(std::make_unique<AUDIOBROADCAST_GROUP>());
    }
    for (const auto& group : m_arrGroups) {
        TransferGroup(ar, *group);
        if (ar.IsLoading())
            group->ResolveServers();
    }
}

// Takes ownership only when it returns true; after false the group still belongs to the caller.
bool CVexoAudioBroadcast::AddGroup(AUDIOBROADCAST_GROUP* group)
{
    if (!group || HasGroupName(group->m_strName))
        return false;
    m_arrGroups.emplace_back(group);
    return true;
}

bool CVexoAudioBroadcast::RemoveGroup(const AUDIOBROADCAST_GROUP* group)
{
    if (!group)
        return false;
    // A match by name is enough, so a copy of a group can be passed to remove the listed one. The
    // listed group is deleted.
    const auto it = std::ranges::find_if(m_arrGroups, [group](const auto& element) {
        return element.get() == group || element->m_strName == group->m_strName;
    });
    if (it == m_arrGroups.end())
        return false;
    m_arrGroups.erase(it);
    return true;
}

bool CVexoAudioBroadcast::HasGroupName(const QString& name) const
{
    return std::ranges::any_of(m_arrGroups, [&](const auto& group) { return group->m_strName == name; });
}

bool CVexoAudioBroadcast::AddServerToGroup(CTermServer* server, AUDIOBROADCAST_GROUP* group)
{
    return server && group && group->AddServer(server);
}

bool CVexoAudioBroadcast::RemoveServerFromGroup(const CTermServer* server, AUDIOBROADCAST_GROUP* group)
{
    if (!server || !group)
        return false;
    const auto it = std::ranges::find(group->m_arrIds, static_cast<uint32_t>(server->m_nId));
    if (it == group->m_arrIds.end())
        return false;
    const auto index = it - group->m_arrIds.begin();
    group->m_arrIds.erase(it);
    // The server array can be shorter than the ids while a group is not yet resolved. Otherwise
    // the same index goes from both: removing 9 from ids 7, 9, 12 drops index 1 in each.
    if (index < static_cast<std::ptrdiff_t>(group->m_arrServers.size()))
        group->m_arrServers.erase(group->m_arrServers.begin() + index);
    return true;
}

void CVexoAudioBroadcast::ResolveServers()
{
    for (const auto& group : m_arrGroups)
        group->ResolveServers();
}

QString CVexoAudioBroadcast::FileName(const QString& path)
{
    return path.isEmpty() ? CProgramFolder::File(QStringLiteral("broadcast.cfg")) : path;
}

bool CVexoAudioBroadcast::Load(const QString& path)
{
    // Reads into a temporary object, so a failed load leaves the current groups untouched. On
    // success the swap hands it the old groups, which are deleted on return along with any use of
    // pointers to them.
    CVexoAudioBroadcast read;
    if (!VexoPageFile::Load(path, FileName(path), kMagic, [&](CArchive& ar) { read.Serialize(ar); }))
        return false;
    m_dwMagic = read.m_dwMagic;
    m_dwVersion = read.m_dwVersion;
    m_arrGroups.swap(read.m_arrGroups);
    ResolveServers();
    return true;
}

bool CVexoAudioBroadcast::Save(const QString& path)
{
    return VexoPageFile::Save(FileName(path), [this](CArchive& ar) {
        // Set before Serialize because Load may have left the values of the file it read in these
        // members.
        m_dwMagic = kMagic;
        m_dwVersion = kVersion;
        Serialize(ar);
    });
}
