/*
 * Stores a group with everything below it, walks its servers and cameras, and takes nodes out of
 * it. WalkServers does the recursion; the camera walk, the first-server lookup and the recording
 * switch pass it different visitors. The removals detach a node and drop it from the index under
 * the tree lock, then delete it once the lock is released. The walks take no lock themselves.
 */
#include "model/TermData.h"

#include "model/RecGroup.h"
#include "model/TreeArchiveFormat.h"
#include "model/TreeNodeIndex.h"
#include "model/TreeReadLimits.h"

#include <algorithm>
#include <mutex>

IMPLEMENT_SERIAL(CTermData, 0)

namespace {

template <typename Node> void ForgetDetached(const std::unique_ptr<Node>& node)
{
    // Null means that DetachFirst found no match.
    if (node)
        CTreeNodeIndex::Forget(*node);
}

} // namespace

void CTermData::Serialize(CArchive& ar)
{
    Transfer(ar, m_strName);
    TransferObjectList(ar, m_listGroups, kMinRecordBytes);
    // The server minimum is asked for at run time because it depends on g_bTreeReduced; the group
    // minimum is a fixed 7 bytes.
    TransferObjectList(ar, m_listServers, CTermServer::MinRecordBytes(), &CTreeReadLimits::AdmitServers);
}

CTermServer* CTermData::WalkServers(WalkOrder order, const ServerVisitor& visit) const
{
    const auto walkOwnServers = [&]() -> CTermServer* {
        for (const auto& server : m_listServers) {
            if (visit(*server))
                return server.get();
        }
        return nullptr;
    };
    const auto walkSubGroups = [&]() -> CTermServer* {
        for (const auto& group : m_listGroups) {
            // A hit in a nested group is passed straight up, so no later group or server is
            // visited.
            if (CTermServer* found = group->WalkServers(order, visit))
                return found;
        }
        return nullptr;
    };
    if (order == WalkOrder::ServersFirst) {
        if (CTermServer* found = walkOwnServers())
            return found;
        return walkSubGroups();
    }
    if (CTermServer* found = walkSubGroups())
        return found;
    return walkOwnServers();
}

CTermCamera* CTermData::WalkCameras(WalkOrder order, const CameraVisitor& visit) const
{
    // WalkServers can give back only the server, so the camera is kept here.
    CTermCamera* found = nullptr;
    WalkServers(order, [&](CTermServer& server) {
        for (const auto& camera : server.m_listCameras) {
            if (visit(*camera)) {
                found = camera.get();
                return true;
            }
        }
        return false;
    });
    return found;
}

void CTermData::RemoveServer(const CTermServer* server)
{
    // Declared outside the locked block so that the camera destructors, which close channels, run
    // without the lock.
    std::unique_ptr<CTermServer> removed;
    {
        std::lock_guard lock(CRecGroup::TreeLock());
        removed = DetachFirst(m_listServers, [&](const CTermServer& s) { return &s == server; });
        ForgetDetached(removed);
    }
}

void CTermData::RemoveServerByName(const QString& name)
{
    std::unique_ptr<CTermServer> removed;
    {
        std::lock_guard lock(CRecGroup::TreeLock());
        // Only the first direct server of that name goes; duplicates and servers in sub-groups
        // stay.
        removed = DetachFirst(m_listServers, [&](const CTermServer& s) { return s.m_strName == name; });
        ForgetDetached(removed);
    }
}

void CTermData::RemoveGroupByName(const QString& name)
{
    std::unique_ptr<CTermData> removed;
    {
        std::lock_guard lock(CRecGroup::TreeLock());
        removed = DetachFirst(m_listGroups, [&](const CTermData& g) { return g.m_strName == name; });
        ForgetDetached(removed);
    }
}

bool CTermData::HasChildName(const QString& name) const
{
    const auto named = [&](const auto& node) { return node->m_strName == name; };
    return std::ranges::any_of(m_listGroups, named) || std::ranges::any_of(m_listServers, named);
}

CTermServer* CTermData::GetFirstServer() const
{
    return WalkServers(WalkOrder::ServersFirst, [](CTermServer&) { return true; });
}

void CTermData::SetAllLocalRecord(int set, int bit) const
{
    WalkServers(WalkOrder::SubGroupsFirst, [&](CTermServer& server) {
        server.SetAllLocalRecord(set, bit);
        // False keeps the walk going through every server.
        return false;
    });
}
