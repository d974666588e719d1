/*
 * Builds tree items that mirror the map model and leads from a tree item back to its model object.
 * NewItem stores an image number and a raw address together, and the image number decides which
 * type MapOf or DeviceOf may cast the address to. FillTree adds the root maps and FillMap descends
 * from them, devices before sub-maps. The tree does not own the objects, so an item must not be
 * asked for its object after that object is gone.
 */
#include "emap_ptz/EMapTreeItems.h"

#include "emap_ptz/VexoEMapDev.h"
#include "emap_ptz/VexoEMapGroup.h"
#include "emap_ptz/VexoEMapTerm.h"

#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <array>

namespace EMapTreeItems {

namespace {
// Roles from Qt::UserRole upwards are free for applications, so these do not collide with Qt's own
// item data.
constexpr int kObjectRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kIconSize = 16;
const QColor kUnboundColor(128, 128, 128);

QIcon Draw(int image)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case kMap:
        painter.setBrush(QColor(80, 160, 80));
        painter.drawRect(1, 3, 13, 10);
        break;
    case kCamera:
    case kPreset:
        painter.setBrush(image == kCamera ? QColor(40, 90, 200) : QColor(200, 140, 40));
        painter.drawRect(1, 4, 10, 8);
        painter.drawPolygon(QPolygon({QPoint(11, 8), QPoint(15, 4), QPoint(15, 12)}));
        break;
    case kInput:
        painter.setBrush(QColor(220, 60, 60));
        painter.drawEllipse(2, 2, 12, 12);
        break;
    case kOutput:
        painter.setBrush(QColor(230, 200, 40));
        painter.drawRect(3, 3, 10, 10);
        break;
    default:
        return {};
    }
    return QIcon(pixmap);
}

// The object must be passed as exactly the type that fits the image, a CVexoEMapTerm for kMap and
// a CVexoEMapDev otherwise, because it loses its type here and is cast back by image alone.
QTreeWidgetItem* NewItem(int image, const QString& label, void* object)
{
    auto* item = new QTreeWidgetItem({label});
    item->setIcon(0, Icon(image));
    item->setData(0, kImageRole, image);
    item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    return item;
}

void* ObjectOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<void*>(item->data(0, kObjectRole).value<quintptr>()) : nullptr;
}
} // namespace

const QIcon& Icon(int image)
{
    // Drawn at the first call rather than at program start, since a QPixmap needs the GUI
    // application to exist. Slots 0 and 2 have no image and hold null icons.
    static const std::array<QIcon, 7> icons = [] {
        std::array<QIcon, 7> drawn;
        for (int i = 0; i < 7; ++i)
            drawn[static_cast<size_t>(i)] = Draw(i);
        return drawn;
    }();
    // The function returns a reference, so numbers out of range need an icon that outlives the
    // call.
    static const QIcon none;
    return image >= 0 && image < 7 ? icons[static_cast<size_t>(image)] : none;
}

int ImageOf(int type)
{
    switch (type) {
    case CVexoEMapDev::kCamera: return kCamera;
    case CVexoEMapDev::kAlarmInput: return kInput;
    case CVexoEMapDev::kAlarmOutput: return kOutput;
    case CVexoEMapDev::kPreset: return kPreset;
    default: return 0;
    }
}

// An item without the image role also gives 0, so MapOf and DeviceOf both return null for it.
int ImageOfItem(const QTreeWidgetItem* item) { return item ? item->data(0, kImageRole).toInt() : 0; }

CVexoEMapTerm* MapOf(const QTreeWidgetItem* item)
{
    return ImageOfItem(item) == kMap ? static_cast<CVexoEMapTerm*>(ObjectOf(item)) : nullptr;
}

CVexoEMapDev* DeviceOf(const QTreeWidgetItem* item)
{
    const int image = ImageOfItem(item);
    return image != 0 && image != kMap ? static_cast<CVexoEMapDev*>(ObjectOf(item)) : nullptr;
}

QTreeWidgetItem* AddMap(QTreeWidget& tree, QTreeWidgetItem* parent, CVexoEMapTerm& map)
{
    QTreeWidgetItem* item = NewItem(kMap, map.m_strName, &map);
    if (parent)
        parent->addChild(item);
    else
        tree.addTopLevelItem(item);
    // The map remembers just the item made last. When a second tree shows the same map this is
    // overwritten, so finding an item in a particular tree takes FindItemOf.
    map.m_pTreeItem = item;
    return item;
}

QTreeWidgetItem* AddDevice(QTreeWidgetItem& parent, CVexoEMapDev& device)
{
    QTreeWidgetItem* item = NewItem(ImageOf(device.m_nType), device.m_strDisplay, &device);
    if (!device.IsBound())
        item->setForeground(0, kUnboundColor);
    parent.addChild(item);
    return item;
}

void FillMap(QTreeWidget& tree, const CVexoEMapGroup& group, CVexoEMapTerm& map, QTreeWidgetItem& mapItem)
{
    for (const auto& device : map.m_listDevices) {
        const int image = ImageOf(device->m_nType);
        if (image == 0)
            continue;
        if (image != kPreset) {
            AddDevice(mapItem, *device);
            continue;
        }
        // The camera is looked up in the whole group, but its item only among those added so far.
        // A camera must therefore precede its presets: in the order preset, camera, only the
        // camera is shown. A camera that is not found gives null, which FindItemOf accepts.
        const CVexoEMapDev* camera = group.FindDevice(device->m_nServerId, CVexoEMapDev::kCamera, device->m_nNumber);
        if (QTreeWidgetItem* cameraItem = FindItemOf(tree, camera))
            AddDevice(*cameraItem, *device);
    }
    for (const auto& sub : map.m_listSubMaps) {
        QTreeWidgetItem* subItem = AddMap(tree, &mapItem, *sub);
        // Expansion is kept by the view, so it is set after AddMap has put the item into the tree.
        subItem->setExpanded(true);
        FillMap(tree, group, *sub, *subItem);
    }
}

void FillTree(QTreeWidget& tree, const CVexoEMapGroup& group)
{
    for (const auto& map : group.m_listMaps) {
        QTreeWidgetItem* item = AddMap(tree, nullptr, *map);
        FillMap(tree, group, *map, *item);
        item->setExpanded(true);
    }
}

QTreeWidgetItem* FindItemOf(const QTreeWidget& tree, const void* object)
{
    // Without this test, null would match an item that carries no object.
    if (!object)
        return nullptr;
    // The iterator takes a non-const tree only; the loop just reads, so the cast changes nothing.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        if (ObjectOf(*it) == object)
            return *it;
    }
    return nullptr;
}

} // namespace EMapTreeItems
