/*
 * Keeps the device tree: saves and loads it, searches it and runs operations over its live
 * cameras. A load reads into a separate tree and swaps the groups in under the tree lock, so a
 * failed read never leaves a half-filled tree; parent links are set afterwards. Searches and bulk
 * operations share two walks, whose visitor returns true to stop at a node and false to go on.
 * When the tree concerned is the process tree, the node index is rebuilt under the same lock as
 * the change of groups.
 */
#include "model/RecGroup.h"

#include "common/ArchiveException.h"
#include "common/DebugLog.h"
#include "common/GlobalHelpers.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"
#include "model/TreeArchiveFormat.h"
#include "model/TreeDefaults.h"
#include "model/TreeNodeIndex.h"
#include "model/TermServer.h"
#include "model/TreeReadLimits.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <exception>

IMPLEMENT_SERIAL(CRecGroup, 0)

CRecGroup* g_pRecGroup = nullptr;

namespace {
using WalkOrder = CTermData::WalkOrder;
// Every form of the file holds the servers' logins.
constexpr bool kOwnerOnly = true;
}

CRecGroup::~CRecGroup()
{
    // The lock is recursive, so SetProcessTree can take it again. The test matters because
    // temporary trees, such as the one in ReadFrom, are destroyed while the process tree stays
    // installed.
    std::lock_guard lock(TreeLock());
    if (g_pRecGroup == this)
        SetProcessTree(nullptr);
}

CRankedRecursiveLock& CRecGroup::TreeLock()
{
    static CRankedRecursiveLock mutex(LockRank::Tree);
    return mutex;
}

void CRecGroup::SetProcessTree(CRecGroup* tree)
{
    std::lock_guard lock(TreeLock());
    // Pointer and index change under one lock, so a thread that holds it never checks a node
    // against the index of another tree.
    g_pRecGroup = tree;
    CTreeNodeIndex::Rebuild(tree);
}

bool CRecGroup::IsServerInTree(const CTermServer* server)
{
    return CTreeNodeIndex::Contains(server);
}

bool CRecGroup::IsCameraInTree(const CTermCamera* camera)
{
    return CTreeNodeIndex::Contains(camera);
}

void CRecGroup::IndexIfProcessTree() const
{
    std::lock_guard lock(TreeLock());
    // A tree that is only an editor's copy must not replace the index of the process tree.
    if (g_pRecGroup == this)
        CTreeNodeIndex::Rebuild(this);
}

void CRecGroup::Serialize(CArchive& ar)
{
    // The version is a global: storing sets it to the current one, loading overwrites it with the
    // file's. The header therefore has to go through before the groups.
    if (ar.IsStoring())
        g_nTreeVersion = TreeFile::kCurrentVersion;
    Transfer(ar, m_dwMagic);
    Transfer(ar, g_nTreeVersion);
    Transfer(ar, m_strName);
    Transfer(ar, m_nNextServerId);
}

QString CRecGroup::FileName(const QString& path)
{
    return path.isEmpty() ? CProgramFolder::File(TreeFile::kDefaultName) : path;
}

const char* CRecGroup::LimitRefusal(uint32_t addedServers, uint32_t addedCameras) const
{
    // The counts start with the server to be added. With two servers of 16 and 4 cameras,
    // LimitRefusal(1, 8) tests 3 servers, 28 cameras and a largest server of 16.
    uint64_t servers = addedServers;
    uint64_t cameras = addedCameras;
    uint64_t most = addedCameras;
    WalkServers(CTermData::WalkOrder::ServersFirst, [&](CTermServer& server) {
        ++servers;
        cameras += server.m_listCameras.size();
        most = std::max<uint64_t>(most, server.m_listCameras.size());
        return false;
    });
    return CTreeReadLimits::Refusal(servers, cameras, most);
}

bool CRecGroup::Save(const QString& path, bool reduced)
{
    // Tested before the file is touched, so a refused tree leaves the old file as it was.
    if (const char* refusal = LimitRefusal()) {
        WriteDebugLog("device tree not saved: %s", refusal);
        return false;
    }
    g_bTreeReduced = reduced;
    return SafeFile::Save(FileName(path), [this](QIODevice& file) {
        try {
            CArchive ar(&file, CArchive::store);
            Serialize(ar);
            TransferObjectList(ar, m_listGroups, CTermData::kMinRecordBytes);
            // Flushed inside the try block, so that a failure to write the last buffered bytes
            // also makes the save fail.
            ar.Flush();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }, kOwnerOnly);
}

bool CRecGroup::Load(const QString& path, bool reduced)
{
    g_bTreeReduced = reduced;
    const CTreeDefaults::Pin pinDefaults;
    const auto onDamage = path.isEmpty() ? SafeFile::OnDamage::KeepAside : SafeFile::OnDamage::LeaveAsIs;
    const SafeFile::LoadResult result =
        SafeFile::Load(FileName(path), [this](QIODevice& file) { return ReadFrom(file); }, onDamage);
    if (result == SafeFile::LoadResult::Loaded)
        return true;
    // Whatever the tree held before a failed load is dropped, so the caller is left with an empty
    // tree and not the previous one.
    Clear();
    // Only the default file is created when missing. Clear has already run, so Save writes an
    // empty tree, in the full form.
    if (path.isEmpty() && result == SafeFile::LoadResult::Missing)
        Save();
    return false;
}

// Reads the whole file into a new tree and takes it over only when all of
// it could be read.
bool CRecGroup::ReadFrom(QIODevice& file)
{
    const QByteArray magic = file.read(sizeof(uint32_t));
    if (magic.size() != sizeof(uint32_t) || qFromLittleEndian<uint32_t>(magic.constData()) != TreeFile::kMagic)
        return false;
    // The magic was read only to turn away foreign files early; Serialize reads it again as part
    // of the header, so the file goes back to its start.
    if (!file.seek(0))
        return false;
    CRecGroup read;
    {
        // The limits object lives just for this block, around the reading, and is gone before the
        // tree is taken over.
        const CTreeReadLimits limits;
        // Read through the archive's own buffer: no copy of the whole file,
        // and a file that ends or fails while it is read fails cleanly.
        const bool whole = read.ReadWhole(CArchive(&file, CArchive::load));
        if (!whole)
            return false;
    }
    // The swap leaves the old groups in the local tree. That tree is declared before this lock, so
    // the lock is released first and the old nodes are deleted outside it.
    std::lock_guard lock(TreeLock());
    m_dwMagic = read.m_dwMagic;
    m_strName = read.m_strName;
    m_nNextServerId = read.m_nNextServerId;
    m_listGroups.swap(read.m_listGroups);
    IndexIfProcessTree();
    return true;
}

bool CRecGroup::ReadWhole(CArchive&& ar)
{
    Serialize(ar);
    TransferObjectList(ar, m_listGroups, CTermData::kMinRecordBytes);
    // Bytes after the tree: another form, or not a tree at all.
    return ar.Remaining() == 0;
}

void CRecGroup::Clear()
{
    // Declared before the lock and thus destroyed after it, so the old nodes are deleted once
    // other threads can take the lock again.
    std::vector<std::unique_ptr<CTermData>> removed;
    std::lock_guard lock(TreeLock());
    m_listGroups.swap(removed);
    IndexIfProcessTree();
    m_dwMagic = TreeFile::kMagic;
    m_strName.clear();
    m_nNextServerId = 0;
}

bool CRecGroup::LoadTree(const QString& path)
{
    // An empty path and a .cfg file, in upper or lower case, are read in the full form; any other
    // path is read in the reduced form.
    const bool fullExport = path.endsWith(QStringLiteral(".cfg"), Qt::CaseInsensitive);
    const bool loaded = Load(path, !path.isEmpty() && !fullExport);
    // Loading does not set the parent links. Top-level groups get a null parent here, and
    // LinkParents sets the links below them. After a failed load the list is empty and nothing is
    // done.
    for (const auto& group : m_listGroups) {
        group->m_pParent = nullptr;
        LinkParents(group.get());
    }
    return loaded;
}

std::vector<std::unique_ptr<CTermData>>& CRecGroup::SiblingsOf(CTermData* parent)
{
    return parent ? parent->m_listGroups : m_listGroups;
}

CTermData* CRecGroup::AddGroup(CTermData* parent, const QString& name)
{
    auto group = std::make_unique<CTermData>();
    group->m_strName = name;
    group->m_pParent = parent;
    std::lock_guard lock(TreeLock());
    // The list owns the group. The returned pointer stays good when the list grows, because only
    // the owning pointers move.
    return SiblingsOf(parent).emplace_back(std::move(group)).get();
}

void CRecGroup::RemoveGroupByName(CTermData* parent, const QString& name)
{
    // Outlives the lock, so the detached group and everything below it are deleted after the lock
    // is released.
    std::unique_ptr<CTermData> removed;
    std::lock_guard lock(TreeLock());
    removed = DetachFirst(SiblingsOf(parent), [&](const CTermData& group) { return group.m_strName == name; });
    // The index forgets the nodes while the lock is still held, so no thread can find them valid
    // between their removal and their deletion.
    if (removed)
        CTreeNodeIndex::Forget(*removed);
}

bool CRecGroup::HasGroupName(const QString& name) const
{
    return std::ranges::any_of(m_listGroups, [&](const auto& group) { return group->m_strName == name; });
}

bool CRecGroup::HasSiblingGroupName(const CTermData* parent, const CTermData* exclude, const QString& name) const
{
    const auto& siblings = parent ? parent->m_listGroups : m_listGroups;
    return std::ranges::any_of(siblings, [&](const auto& group) {
        return group.get() != exclude && group->m_strName == name;
    });
}

// The first non-null result ends the walk and is passed on; null means that no visitor call
// returned true.
CTermServer* CRecGroup::WalkServers(WalkOrder order, const CTermData::ServerVisitor& visit) const
{
    for (const auto& group : m_listGroups) {
        if (CTermServer* found = group->WalkServers(order, visit))
            return found;
    }
    return nullptr;
}

CTermCamera* CRecGroup::WalkCameras(WalkOrder order, const CTermData::CameraVisitor& visit) const
{
    for (const auto& group : m_listGroups) {
        if (CTermCamera* found = group->WalkCameras(order, visit))
            return found;
    }
    return nullptr;
}

bool CRecGroup::HasServers() const
{
    return GetFirstServer() != nullptr;
}

CTermServer* CRecGroup::GetFirstServer() const
{
    return WalkServers(WalkOrder::ServersFirst, [](CTermServer&) { return true; });
}

CTermServer* CRecGroup::FindServerById(int id) const
{
    return WalkServers(WalkOrder::ServersFirst, [id](CTermServer& server) { return server.m_nId == id; });
}

// The excluded server lets a caller test a new name without meeting the server that is being
// renamed.
CTermServer* CRecGroup::FindServerByName(const QString& name, const CTermServer* exclude) const
{
    return WalkServers(WalkOrder::SubGroupsFirst,
                       [&](CTermServer& server) { return &server != exclude && server.m_strName == name; });
}

CTermCamera* CRecGroup::FindCamera(int serverId, int channel) const
{
    const CTermServer* server = FindServerById(serverId);
    return server ? server->FindCamera(channel) : nullptr;
}

CTermCamera* CRecGroup::FindCameraByAddress(const QString& address, int kind) const
{
    if (kind != CTermServer::kVideoServer && kind != CTermServer::kUrlStream)
        return nullptr;
    // Every condition is part of the search, so a server that has the address but no cameras is
    // passed over and a later match can still be found. It also guarantees that front() below has
    // an element.
    const CTermServer* server = WalkServers(WalkOrder::ServersFirst, [&](CTermServer& s) {
        return s.m_nKind == kind && s.m_strAddress == address && !s.m_listCameras.empty() &&
               (kind != CTermServer::kUrlStream || !GetUrlHost(s.m_strUrl).isEmpty());
    });
    return server ? server->m_listCameras.front().get() : nullptr;
}

IVideoChannel* CRecGroup::FindChannelByCameraNumber(int number) const
{
    // A camera with the right number but no channel does not end the search, so another camera
    // with the same number can supply one.
    const CTermCamera* camera = WalkCameras(WalkOrder::ServersFirst, [number](CTermCamera& c) {
        return c.m_nAddressCode == number && c.m_pChannel;
    });
    return camera ? camera->m_pChannel.get() : nullptr;
}

bool CRecGroup::HasChannel(const IVideoChannel* channel) const
{
    // A null channel gives false before any server is asked.
    return channel && WalkServers(WalkOrder::ServersFirst,
                                  [channel](CTermServer& server) { return server.HasChannel(channel); });
}

void CRecGroup::LinkParents(CTermData* group)
{
    // Taken again at each level of the recursion, which works because the lock is recursive.
    std::lock_guard lock(TreeLock());
    for (const auto& subGroup : group->m_listGroups) {
        subGroup->m_pParent = group;
        LinkParents(subGroup.get());
    }
    for (const auto& server : group->m_listServers) {
        server->m_pParent = group;
        for (const auto& camera : server->m_listCameras)
            camera->m_pServer = server.get();
    }
}

// Links are looked up in the process tree, whatever tree they belong to.
void CRecGroup::ResolveAlarmLinks()
{
    std::lock_guard lock(TreeLock());
    WalkCameras(WalkOrder::ServersFirst, [](CTermCamera& camera) {
        // The process tree must be installed and its channels created before this runs: a link
        // that finds no target is removed from the list, so a later call cannot bind it. With no
        // process tree, every link is dropped.
        for (std::vector<CAMERA_LINK_ENTRY>& links : camera.m_linkRecord) {
            for (CAMERA_LINK_ENTRY& link : links) {
                CTermCamera* target = g_pRecGroup ? g_pRecGroup->FindCamera(link.nServerId, link.nChannel) : nullptr;
                link.pCamera = target && target->m_pChannel ? target : nullptr;
            }
            // Erased after the loop, since removing entries inside it would invalidate its
            // iterators. Of links to channels 1, 2 and 3 where camera 2 has no channel object, 1
            // and 3 remain in order.
            std::erase_if(links, [](const CAMERA_LINK_ENTRY& link) { return link.pCamera == nullptr; });
        }
        return false;
    });
}

// Each live object leaves its camera under the lock first, so that other
// threads no longer reach it, and is closed and deleted outside the lock
// (closing waits for its callbacks).
void CRecGroup::CloseAllChannels()
{
    WalkCameras(WalkOrder::SubGroupsFirst, [](CTermCamera& camera) {
        std::unique_ptr<IVideoChannel> channel;
        std::unique_ptr<IVideoStream> stream;
        {
            std::lock_guard lock(TreeLock());
            channel = std::move(camera.m_pChannel);
            stream = std::move(camera.m_pStream);
        }
        // Both pointers are null for a camera without live objects, so a second call finds nothing
        // to close. The locals delete the objects when the visitor returns, after they were
        // closed.
        if (channel)
            channel->OpenChannel(false, false);
        if (stream)
            stream->Stop(false);
        return false;
    });
}

void CRecGroup::ClearAllAlarms() const
{
    WalkCameras(WalkOrder::SubGroupsFirst, [](CTermCamera& camera) {
        if (camera.m_pChannel)
            camera.m_pChannel->ClearAlarm();
        return false;
    });
}

void CRecGroup::SetAllLocalRecord(int set, int bit) const
{
    // Returning false takes the walk on to every server; each one applies set and bit to its own
    // cameras.
    WalkServers(WalkOrder::SubGroupsFirst, [&](CTermServer& server) {
        server.SetAllLocalRecord(set, bit);
        return false;
    });
}

void CRecGroup::StopAllAudio() const
{
    // Cameras that have only a stream are skipped, as sound is switched through the channel.
    WalkCameras(WalkOrder::SubGroupsFirst, [](CTermCamera& camera) {
        if (camera.m_pChannel)
            camera.m_pChannel->EnableAudio(false);
        return false;
    });
}
