#pragma once

#include <QIcon>

class CVexoEMapDev;
class CVexoEMapGroup;
class CVexoEMapTerm;
class QTreeWidget;
class QTreeWidgetItem;

// The tree items of the e-map panels and the editor: each carries its model
// object and its image (1 map, 3 camera, 4 alarm input, 5 alarm output,
// 6 preset). A panel finds its items by their objects, in its own tree.
// Items not bound to the device tree show their own name in grey.
namespace EMapTreeItems {

enum Image : int { kMap = 1, kCamera = 3, kInput = 4, kOutput = 5, kPreset = 6 };

const QIcon& Icon(int image);
// The image of an item type; 0 for a type the trees leave out.
int ImageOf(int type);

int ImageOfItem(const QTreeWidgetItem* item);
CVexoEMapTerm* MapOf(const QTreeWidgetItem* item);
CVexoEMapDev* DeviceOf(const QTreeWidgetItem* item);

QTreeWidgetItem* AddMap(QTreeWidget& tree, QTreeWidgetItem* parent, CVexoEMapTerm& map);
QTreeWidgetItem* AddDevice(QTreeWidgetItem& parent, CVexoEMapDev& item);
// The map's items (presets below their camera's item, left out when it is
// not listed yet), then its sub-maps, filled the whole way down.
void FillMap(QTreeWidget& tree, const CVexoEMapGroup& group, CVexoEMapTerm& map, QTreeWidgetItem& mapItem);
// Every root map with its items and sub-maps, expanded.
void FillTree(QTreeWidget& tree, const CVexoEMapGroup& group);
// The first item, in display order, that carries the object; or null.
QTreeWidgetItem* FindItemOf(const QTreeWidget& tree, const void* object);

} // namespace EMapTreeItems
