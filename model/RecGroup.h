#pragma once

#include "common/Object.h"
#include "common/RankedMutex.h"
#include "model/TermData.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class IVideoChannel;
class QIODevice;

// The root of the device tree: top-level groups, the next server id and the
// archive header. The process-wide tree is g_pRecGroup; the device editors
// build and save their own copies.
//
// Threads other than the GUI thread (SDK callbacks, workers) take
// TreeLock(), check that their server or camera is still in the process
// tree (IsServerInTree, IsCameraInTree, in constant time) and use it only
// while they hold the lock. The GUI thread changes the process tree under
// the same lock, after the live objects concerned have been closed, and
// deletes what it removed after letting the lock go. It adds servers and
// cameras to the process tree only by loading it or by installing a tree
// built beforehand (SetProcessTree): the check knows the nodes of those.
class CRecGroup : public CObject {
    DECLARE_SERIAL(CRecGroup)

public:
    CRecGroup() = default;
    // Leaves g_pRecGroup first when this is the process tree.
    ~CRecGroup() override;
    CRecGroup(const CRecGroup&) = delete;
    CRecGroup& operator=(const CRecGroup&) = delete;

    // First in the program's lock order (common/LockOrder.h).
    static CRankedRecursiveLock& TreeLock();
    // Installs the process tree (or none), under TreeLock().
    static void SetProcessTree(CRecGroup* tree);
    static bool IsServerInTree(const CTermServer* server);
    static bool IsCameraInTree(const CTermCamera* camera);

    // The header only (magic, version, name, next server id); the group list
    // follows it. Storing writes and sets the current version.
    void Serialize(CArchive& ar) override;

    // Writes the tree to path, or to servertree282.cfg in the program folder
    // for an empty path, atomically and readable by the owner only (it holds
    // the servers' logins); full or reduced form. False when the file could
    // not be written (the old file then stays whole) or when the loader
    // would refuse the tree (LimitRefusal; nothing is written).
    bool Save(const QString& path = QString(), bool reduced = false);
    // Why the loader would refuse this tree with one more server of
    // addedCameras cameras (none when addedServers is 0); null when it would
    // take it.
    const char* LimitRefusal(uint32_t addedServers = 0, uint32_t addedCameras = 0) const;
    // Reads the tree from path (the default file for an empty path). A
    // missing, short, foreign or damaged file (bytes left over after the
    // tree included) gives an empty tree; a damaged default file is kept as
    // servertree282.cfg.bad, and the default file is then written with the
    // empty tree. A file at a given path is never written. True when the
    // file was read.
    bool Load(const QString& path, bool reduced);
    // Load of the default file, or of an exported file (.lst in the reduced
    // form, .cfg in the full form), then the parent links.
    bool LoadTree(const QString& path = QString());

    CTermData* AddGroup(CTermData* parent, const QString& name);
    void RemoveGroupByName(CTermData* parent, const QString& name);
    // A top-level group has that name.
    bool HasGroupName(const QString& name) const;
    // A group other than exclude among the parent's sub-groups (the
    // top-level groups for a null parent) has that name.
    bool HasSiblingGroupName(const CTermData* parent, const CTermData* exclude, const QString& name) const;

    bool HasServers() const;
    CTermServer* GetFirstServer() const;
    CTermServer* FindServerById(int id) const;
    CTermServer* FindServerByName(const QString& name, const CTermServer* exclude) const;
    CTermCamera* FindCamera(int serverId, int channel) const;
    CTermCamera* FindCameraByAddress(const QString& address, int kind) const;
    IVideoChannel* FindChannelByCameraNumber(int number) const;
    bool HasChannel(const IVideoChannel* channel) const;

    // Sets the parent links below the group (sub-groups, servers, cameras).
    void LinkParents(CTermData* group);
    // Binds every alarm link to its camera in the process tree; drops the
    // links whose camera is missing or has no channel object.
    void ResolveAlarmLinks();

    // Closes and deletes every live channel and stream.
    void CloseAllChannels();
    void ClearAllAlarms() const;
    void SetAllLocalRecord(int set, int bit) const;
    void StopAllAudio() const;

    // Walks over the top-level groups in list order; see CTermData.
    CTermServer* WalkServers(CTermData::WalkOrder order, const CTermData::ServerVisitor& visit) const;
    CTermCamera* WalkCameras(CTermData::WalkOrder order, const CTermData::CameraVisitor& visit) const;

    uint32_t m_dwMagic = 0xCCBBAA12;
    QString m_strName;
    int32_t m_nNextServerId = 0;
    std::vector<std::unique_ptr<CTermData>> m_listGroups;

    // The tree file of the program folder, or path.
    static QString FileName(const QString& path);

private:
    // Rebuilds the index of live nodes when this is the process tree.
    void IndexIfProcessTree() const;
    bool ReadFrom(QIODevice& file);
    // Reads the tree from the archive; false when bytes follow it.
    bool ReadWhole(CArchive&& ar);
    void Clear();
    std::vector<std::unique_ptr<CTermData>>& SiblingsOf(CTermData* parent);
};

// The process-wide device tree, owned by the main window; changed only
// through CRecGroup::SetProcessTree.
extern CRecGroup* g_pRecGroup;
