/*
 * Builds a device tree in memory for tests and makes it the process tree for as long as the
 * fixture lives. Servers and cameras are put straight into their owners' lists with their back
 * pointers set, because lookup and removal go through those lists and m_pParent. The raw pointers
 * returned stay owned by the tree and are dead once the node is removed.
 */
#include "SiteTree.h"

#include "model/IVideoChannel.h"
#include "model/TermData.h"

namespace {
class IdleChannel : public IVideoChannel {
public:
    void OpenChannel(bool, bool) override {}
    void ClearAlarm() override {}
    void SetLocalRecord(bool, int, bool) override {}
    void EnableAudio(bool) override {}
    int LinkState() const override { return 3; }
};
} // namespace

SiteTree::SiteTree()
{
    m_root = m_tree.AddGroup(nullptr, QStringLiteral("G"));
    CRecGroup::SetProcessTree(&m_tree);
}

// The body runs before m_tree is destroyed, so the process tree is cleared while its target still
// exists.
SiteTree::~SiteTree() { CRecGroup::SetProcessTree(nullptr); }

CTermData* SiteTree::AddGroup(CTermData* parent, const QString& name) { return m_tree.AddGroup(parent, name); }

CTermServer* SiteTree::AddServer(CTermData* group, int id)
{
    auto server = std::make_unique<CTermServer>();
    server->m_nId = id;
    server->m_strName = QStringLiteral("S%1").arg(id);
    server->m_pParent = group;
    // The list holds unique_ptr, so this pointer survives later additions.
    return group->m_listServers.emplace_back(std::move(server)).get();
}

CTermCamera* SiteTree::AddCamera(CTermServer* server, int channel, const QString& name, bool hidden)
{
    auto camera = std::make_unique<CTermCamera>();
    camera->m_nChannel = channel;
    camera->m_strName = name;
    camera->m_bDisabled = hidden ? 1 : 0;
    camera->m_pServer = server;
    camera->m_pChannel = std::make_unique<IdleChannel>();
    return server->m_listCameras.emplace_back(std::move(camera)).get();
}

void SiteTree::RemoveServer(int id)
{
    if (CTermServer* server = m_tree.FindServerById(id))
        server->m_pParent->RemoveServer(server);
}

void SiteTree::RemoveCamera(int serverId, int channel)
{
    if (CTermServer* server = m_tree.FindServerById(serverId))
        std::erase_if(server->m_listCameras, [channel](const auto& camera) { return camera->m_nChannel == channel; });
}
