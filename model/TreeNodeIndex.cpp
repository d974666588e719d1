/*
 * Keeps the addresses of the process tree's servers and cameras in two hash sets under one lock.
 * Rebuild fills them by walking down from the groups, Forget walks a branch the same way to take
 * it out, and Contains looks an address up.
 */
#include "model/TreeNodeIndex.h"

#include "model/RecGroup.h"
#include "model/TermData.h"

#include <mutex>
#include <unordered_set>

namespace {

// Never destroyed: static objects may still destroy nodes at exit.
std::unordered_set<const CTermServer*>& Servers()
{
    static auto* servers = new std::unordered_set<const CTermServer*>;
    return *servers;
}

std::unordered_set<const CTermCamera*>& Cameras()
{
    static auto* cameras = new std::unordered_set<const CTermCamera*>;
    return *cameras;
}

// The Add functions take no lock themselves; Rebuild calls them with TreeLock held.
void Add(const CTermServer& server)
{
    Servers().insert(&server);
    for (const auto& camera : server.m_listCameras)
        Cameras().insert(camera.get());
}

void Add(const CTermData& group)
{
    for (const auto& subGroup : group.m_listGroups)
        Add(*subGroup);
    for (const auto& server : group.m_listServers)
        Add(*server);
}

} // namespace

void CTreeNodeIndex::Rebuild(const CRecGroup* tree)
{
    std::lock_guard lock(CRecGroup::TreeLock());
    Servers().clear();
    Cameras().clear();
    if (!tree)
        return;
    for (const auto& group : tree->m_listGroups)
        Add(*group);
}

// Calls itself and the server overload with TreeLock already held, so that lock has to be
// recursive. The children are found through the group's lists, so they must still be attached at
// this point.
void CTreeNodeIndex::Forget(const CTermData& group)
{
    std::lock_guard lock(CRecGroup::TreeLock());
    for (const auto& subGroup : group.m_listGroups)
        Forget(*subGroup);
    for (const auto& server : group.m_listServers)
        Forget(*server);
}

void CTreeNodeIndex::Forget(const CTermServer& server)
{
    std::lock_guard lock(CRecGroup::TreeLock());
    Servers().erase(&server);
    for (const auto& camera : server.m_listCameras)
        Cameras().erase(camera.get());
}

void CTreeNodeIndex::Forget(const CTermCamera& camera)
{
    std::lock_guard lock(CRecGroup::TreeLock());
    Cameras().erase(&camera);
}

// The address is only hashed and compared, never dereferenced, so it may belong to a node that is
// already gone. The answer can be outdated as soon as the lock is released.
bool CTreeNodeIndex::Contains(const CTermServer* server)
{
    std::lock_guard lock(CRecGroup::TreeLock());
    return Servers().contains(server);
}

bool CTreeNodeIndex::Contains(const CTermCamera* camera)
{
    std::lock_guard lock(CRecGroup::TreeLock());
    return Cameras().contains(camera);
}
