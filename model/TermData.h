#pragma once

#include "common/Object.h"
#include "model/TermServer.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// A named group of the device tree: sub-groups to any depth and servers.
// Owns both.
class CTermData : public CObject {
    DECLARE_SERIAL(CTermData)

public:
    // ServersFirst: the group's servers, then each sub-group recursively.
    // SubGroupsFirst: the sub-groups recursively, then the group's servers.
    enum class WalkOrder { ServersFirst, SubGroupsFirst };
    // Returns true to stop the walk.
    using ServerVisitor = std::function<bool(CTermServer&)>;
    using CameraVisitor = std::function<bool(CTermCamera&)>;

    CTermData() = default;
    ~CTermData() override = default;
    CTermData(const CTermData&) = delete;
    CTermData& operator=(const CTermData&) = delete;

    // Name, sub-groups, servers.
    void Serialize(CArchive& ar) override;
    // The smallest stored group: object tag, empty name, two empty lists.
    static constexpr qint64 kMinRecordBytes = 2 + 1 + 2 + 2;

    // Visits every server below the group in the given order until the
    // visitor returns true; gives that server, or null.
    CTermServer* WalkServers(WalkOrder order, const ServerVisitor& visit) const;
    // The same over every camera of those servers, in list order.
    CTermCamera* WalkCameras(WalkOrder order, const CameraVisitor& visit) const;

    // Remove and delete; nothing when absent. The node leaves the tree under
    // CRecGroup::TreeLock() and is deleted after the lock is let go.
    void RemoveServer(const CTermServer* server);
    void RemoveServerByName(const QString& name);
    void RemoveGroupByName(const QString& name);

    // A direct sub-group or a server of the group has that name.
    bool HasChildName(const QString& name) const;
    CTermServer* GetFirstServer() const;
    // CVideoChannel::SetLocalRecord (set, bit, TRUE) on every camera with a
    // channel, sub-groups first.
    void SetAllLocalRecord(int set, int bit) const;

    QString m_strName;
    CTermData* m_pParent = nullptr; // set by CRecGroup::LinkParents
    std::vector<std::unique_ptr<CTermData>> m_listGroups;
    std::vector<std::unique_ptr<CTermServer>> m_listServers;
};

// Removes the first element that matches from an owning list and gives it
// back, so that the caller deletes it after letting the tree lock go.
template <typename T, typename Match>
std::unique_ptr<T> DetachFirst(std::vector<std::unique_ptr<T>>& list, const Match& match)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& element) { return match(*element); });
    if (it == list.end())
        return nullptr;
    std::unique_ptr<T> detached = std::move(*it);
    list.erase(it);
    return detached;
}
