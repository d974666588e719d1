/*
 * Turns the device model into tree items and creates the live objects on the way. Fill descends
 * through BuildGroup, BuildServer and BuildCamera, and AddItem stores kind, object address and
 * image index as item data. Later lookups read these roles back by walking the items, so there is
 * no separate map to keep in step. The model's live-object pointers are changed under
 * CRecGroup::TreeLock, while the objects themselves are created outside it.
 */
#include "app/tree/DeviceTreeView.h"

#include "app/tree/DeviceTreeIcons.h"
#include "app/mainwindow/ILiveObjectFactory.h"
#include "model/RecGroup.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <mutex>

namespace {
constexpr int kKindRole = Qt::UserRole;
// The bare address carries no type, so it is read only together with kKindRole, through ObjectOf.
constexpr int kObjectRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

// The kind check is what makes the static_cast in GroupOf, ServerOf and CameraOf valid: asking for
// the camera of a server item gives null, not a wrongly typed pointer. A null item has the kind
// None and gives null as well.
void* ObjectOf(const QTreeWidgetItem* item, CDeviceTreeView::Kind kind) {
    if (CDeviceTreeView::KindOf(item) != kind)
        return nullptr;
    return reinterpret_cast<void*>(item->data(0, kObjectRole).value<quintptr>());
}
} // namespace

void CDeviceTreeView::Clear() {
    m_tree.clear();
}

void CDeviceTreeView::Fill(CRecGroup& model) {
    if (model.m_strName.isEmpty())
        return;
    for (const auto& group : model.m_listGroups)
        BuildGroup(*group, nullptr);
}

void CDeviceTreeView::ExpandFirstRoot() {
    if (QTreeWidgetItem* first = m_tree.topLevelItem(0))
        first->setExpanded(true);
}

// The object must be passed as exactly the type its kind is cast back to, CTermData, CTermServer
// or CTermCamera, because the way through void* adjusts no base-class offset.
QTreeWidgetItem* CDeviceTreeView::AddItem(QTreeWidgetItem* parent, const QString& name, Kind kind, void* object,
                                          int image) {
    // Created without a parent; the parent item or the tree takes ownership below, and Clear
    // deletes the items but not the model objects they point to.
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, kKindRole, static_cast<int>(kind));
    item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    item->setData(0, kImageRole, image);
    item->setIcon(0, DeviceTreeIcons::Icon(image));
    if (parent)
        parent->addChild(item);
    else
        m_tree.addTopLevelItem(item);
    return item;
}

void CDeviceTreeView::BuildGroup(CTermData& group, QTreeWidgetItem* parent) {
    QTreeWidgetItem* item = AddItem(parent, group.m_strName, Kind::Group, &group, DeviceTreeIcons::kGroup);
    for (const auto& subGroup : group.m_listGroups)
        BuildGroup(*subGroup, item);
    for (const auto& server : group.m_listServers)
        BuildServer(*server, item);
}

void CDeviceTreeView::BuildServer(CTermServer& server, QTreeWidgetItem* parent) {
    m_factory.StartParamQuery(server);
    QTreeWidgetItem* item = AddItem(parent, server.m_strName, Kind::Server, &server, DeviceTreeIcons::kServer);
    // Runs at every build, so filling the tree again from the same model replaces a controller,
    // whereas BuildCamera keeps a channel or stream that already exists.
    ReplaceBoxControl(server);
    for (const auto& camera : server.m_listCameras) {
        // A disabled camera gets neither an item nor a live object here, so FindCameraItem returns
        // null for it.
        if (!camera->m_bDisabled)
            BuildCamera(*camera, server, item);
    }
}

// The server's controller is dropped first; a new one polls when the box is
// on. A controller ends its thread, which takes the tree lock, when it is
// deleted: that happens after the lock is let go.
void CDeviceTreeView::ReplaceBoxControl(CTermServer& server) {
    std::unique_ptr<IServerControl> old;
    {
        std::lock_guard lock(CRecGroup::TreeLock());
        old = std::move(server.m_pBoxControl);
    }
    old.reset();
    // The move above left the pointer empty, so a server that no longer has an alarm box ends up
    // without a controller.
    if (server.m_nKind != CTermServer::kVideoServer || !server.m_bAlarmBox)
        return;
    // Started before the lock is taken: the lock then covers only the pointer assignment, and a
    // controller thread that wants it is not held up by the start.
    std::unique_ptr<IServerControl> control = m_factory.StartBoxControl(server);
    std::lock_guard lock(CRecGroup::TreeLock());
    server.m_pBoxControl = std::move(control);
}

void CDeviceTreeView::BuildCamera(CTermCamera& camera, const CTermServer& server, QTreeWidgetItem* serverItem) {
    AddItem(serverItem, camera.m_strName, Kind::Camera, &camera, DeviceTreeIcons::kCamera);
    // The server's kind decides which live object a camera gets: a channel for a video server, a
    // stream for a URL server, none for other kinds.
    if (server.m_nKind == CTermServer::kVideoServer && !camera.m_pChannel) {
        std::unique_ptr<IVideoChannel> channel = m_factory.CreateChannel(camera);
        std::lock_guard lock(CRecGroup::TreeLock());
        camera.m_pChannel = std::move(channel);
    } else if (server.m_nKind == CTermServer::kUrlStream && !camera.m_pStream) {
        std::unique_ptr<IVideoStream> stream = m_factory.CreateStream(camera);
        std::lock_guard lock(CRecGroup::TreeLock());
        camera.m_pStream = std::move(stream);
    }
}

CDeviceTreeView::Kind CDeviceTreeView::KindOf(const QTreeWidgetItem* item) {
    return item ? static_cast<Kind>(item->data(0, kKindRole).toInt()) : Kind::None;
}

CTermData* CDeviceTreeView::GroupOf(const QTreeWidgetItem* item) {
    return static_cast<CTermData*>(ObjectOf(item, Kind::Group));
}

CTermServer* CDeviceTreeView::ServerOf(const QTreeWidgetItem* item) {
    return static_cast<CTermServer*>(ObjectOf(item, Kind::Server));
}

CTermCamera* CDeviceTreeView::CameraOf(const QTreeWidgetItem* item) {
    return static_cast<CTermCamera*>(ObjectOf(item, Kind::Camera));
}

int CDeviceTreeView::ImageOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kImageRole).toInt() : -1;
}

// The predicate decides ownership, which lets channels and streams share one walk. The template is
// defined here, so only code in this source file can instantiate it.
template <class Owns>
void CDeviceTreeView::SetServerImage(const Owns& owns, bool online) {
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
        const CTermServer* server = ServerOf(*it);
        if (!server || !owns(*server))
            continue;
        // The role and the icon must change together, because IsServerOnline reads the stored
        // index and not the icon.
        const int image = online ? DeviceTreeIcons::kOnline : DeviceTreeIcons::kOffline;
        (*it)->setData(0, kImageRole, image);
        (*it)->setIcon(0, DeviceTreeIcons::Icon(image));
        return;
    }
}

void CDeviceTreeView::SetChannelOnline(const IVideoChannel* channel, bool online) {
    if (channel)
        SetServerImage([channel](const CTermServer& server) { return server.HasChannel(channel); }, online);
}

void CDeviceTreeView::SetStreamOnline(const IVideoStream* stream, bool online) {
    if (stream)
        SetServerImage([stream](const CTermServer& server) { return server.HasVideoStream(stream); }, online);
}

// The answer comes from what the tree shows, not from the channels: a freshly filled server
// carries kServer and counts as not online until SetChannelOnline or SetStreamOnline marks it.
bool CDeviceTreeView::IsServerOnline(const CRecGroup* model, const QString& name) const {
    const CTermServer* server = model && !name.isEmpty() ? model->FindServerByName(name, nullptr) : nullptr;
    if (!server)
        return false;
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
        if (ServerOf(*it) == server && ImageOf(*it) == DeviceTreeIcons::kOnline)
            return true;
    }
    return false;
}

// The camera is compared by address only and never dereferenced.
QTreeWidgetItem* CDeviceTreeView::FindCameraItem(const CTermCamera* camera) const {
    if (!camera)
        return nullptr;
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
        if (CameraOf(*it) == camera)
            return *it;
    }
    return nullptr;
}

bool CDeviceTreeView::SelectCamera(const CTermCamera* camera) {
    QTreeWidgetItem* item = FindCameraItem(camera);
    if (!item)
        return false;
    m_tree.setFocus();
    m_tree.setCurrentItem(item);
    return true;
}

// Walks the model, not the items, so it works without a filled tree. Cameras that have no channel
// are passed over.
void CDeviceTreeView::OpenGroupChannels(const CTermData& group, bool open) {
    for (const auto& subGroup : group.m_listGroups)
        OpenGroupChannels(*subGroup, open);
    for (const auto& server : group.m_listServers) {
        for (const auto& camera : server->m_listCameras) {
            if (camera->m_pChannel)
                camera->m_pChannel->OpenChannel(open, false);
        }
    }
}

void CDeviceTreeView::ConnectAllServers(const CRecGroup& model) {
    for (const auto& group : model.m_listGroups)
        OpenGroupChannels(*group, true);
}
