#pragma once

#include <QString>

class CRecGroup;
class CTermCamera;
class CTermData;
class CTermServer;
class ILiveObjectFactory;
class IVideoChannel;
class IVideoStream;
class QTreeWidget;
class QTreeWidgetItem;

// The device tree of the main window over the live device model: groups,
// servers and cameras, each item with its kind and its model object. Every
// root group is a root item; sub-groups and servers follow below their
// group, cameras below their server, in list order. Building the tree also
// gives every camera its live object and every video server with an alarm
// box its controller, so the tree and the live objects describe the same
// model. Items point into the model: the tree is cleared before the model
// it shows is deleted. GUI thread only.
class CDeviceTreeView {
public:
    enum class Kind { None = 0, Group = 1, Server = 2, Camera = 3 };

    CDeviceTreeView(QTreeWidget& tree, ILiveObjectFactory& factory) : m_tree(tree), m_factory(factory) {}

    void Clear();
    // Nothing for a model without a name; otherwise each root group with
    // everything below it, appended at the root.
    void Fill(CRecGroup& model);
    void ExpandFirstRoot();

    static Kind KindOf(const QTreeWidgetItem* item);
    // The item's model object when it is of that kind; null otherwise.
    static CTermData* GroupOf(const QTreeWidgetItem* item);
    static CTermServer* ServerOf(const QTreeWidgetItem* item);
    static CTermCamera* CameraOf(const QTreeWidgetItem* item);
    // The image index the item shows (DeviceTreeIcons), -1 for no item.
    static int ImageOf(const QTreeWidgetItem* item);

    // The first server item whose server owns the object shows online or
    // offline; nothing when no server of the tree owns it.
    void SetChannelOnline(const IVideoChannel* channel, bool online);
    void SetStreamOnline(const IVideoStream* stream, bool online);
    // A server item of the named server (first by name in the model) shows
    // online. False without model, name, server or item.
    bool IsServerOnline(const CRecGroup* model, const QString& name) const;

    // The camera's item, depth first; null when the camera has none.
    QTreeWidgetItem* FindCameraItem(const CTermCamera* camera) const;
    // Gives the tree the focus and selects the camera's item; false (and
    // nothing selected) when it has none.
    bool SelectCamera(const CTermCamera* camera);

    // Opens (or closes) every channel of every server of the group and its
    // sub-groups, not quietly; URL streams are left alone.
    static void OpenGroupChannels(const CTermData& group, bool open);
    // "连接所有服务器": every root group opened.
    static void ConnectAllServers(const CRecGroup& model);

private:
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& name, Kind kind, void* object, int image);
    void BuildGroup(CTermData& group, QTreeWidgetItem* parent);
    void BuildServer(CTermServer& server, QTreeWidgetItem* parent);
    void BuildCamera(CTermCamera& camera, const CTermServer& server, QTreeWidgetItem* serverItem);
    void ReplaceBoxControl(CTermServer& server);
    template <class Owns>
    void SetServerImage(const Owns& owns, bool online);

    QTreeWidget& m_tree;
    ILiveObjectFactory& m_factory;
};
