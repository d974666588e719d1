/*
 * Edits the e-map model in place through a tree of maps, devices and presets beside a view of the
 * selected map. A right click offers the commands MenuCommands allows for the current item;
 * RunCommand checks the choice again and hands it to a helper, which keeps model, canvas and tree
 * in step. Selecting in the tree shows the map and marks the device, and selecting on the canvas
 * moves the tree's current item. View, rows and preset pop-up refer to model objects, so they let
 * go before a map is removed.
 */
#include "emap_ptz/DlgEditEMap.h"

#include "controls/LangWidgets.h"
#include "controls/LangMenuResources.h"
#include "controls/LangMessageBox.h"
#include "controls/LangNumbers.h"
#include "controls/MyTreeCtrl.h"
#include "emap_ptz/DlgEMapWnd.h"
#include "emap_ptz/DlgMapEditShow.h"
#include "emap_ptz/DlgViewEMap.h"
#include "emap_ptz/EMapEditing.h"
#include "emap_ptz/EMapMessages.h"
#include "emap_ptz/EMapRef.h"
#include "emap_ptz/EMapTreeItems.h"
#include "emap_ptz/EMapViewRules.h"
#include "emap_ptz/VexoEMapGroup.h"
#include "model/RecGroup.h"
#include "model/TermServer.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

using namespace EMapEditing;
using namespace EMapTreeItems;

namespace {
constexpr unsigned kMapName = 234;
constexpr unsigned kSubMapName = 235;
constexpr unsigned kDeleteMapQuestion = 221;
constexpr unsigned kDeleteDeviceQuestion = 222;
constexpr unsigned kTooManyPresets = 460;
const QColor kTreeColor(192, 192, 192);

// Each action starts disabled and carries its command number, so OnContextMenu can enable just the
// offered ones and read the choice back from the action.
void AddItems(QMenu& menu, std::initializer_list<std::pair<const char*, int>> items)
{
    for (const auto& [text, command] : items) {
        QAction* action = menu.addAction(QString::fromUtf8(text));
        LangNumbers::SetCommandNumber(action, command);
        action->setEnabled(false);
    }
}

void BuildMenu(QMenu& menu)
{
    QMenu& popup = *menu.addMenu(QStringLiteral("edit"));
    AddItems(popup, {{"添加场景", kAddMap}, {"添加子场景", kAddSubMap}});
    AddItems(*popup.addMenu(QStringLiteral("添加设备")),
             {{"添加摄像机", kAddCameras}, {"添加报警探头", kAddInputs}, {"添加报警输出", kAddOutputs}});
    AddItems(popup, {{"添加预置点", kAddPreset}, {"装载地图", kLoadBitmap}});
    popup.addSeparator();
    AddItems(popup, {{"删除设备", kDeleteDevice}, {"删除场景", kDeleteMap}, {"修改名称", kRename}});
}

int DeviceType(int command)
{
    switch (command) {
    case kAddCameras: return CVexoEMapDev::kCamera;
    case kAddInputs: return CVexoEMapDev::kAlarmInput;
    default: return CVexoEMapDev::kAlarmOutput;
    }
}
} // namespace

CDlgEditEMap::CDlgEditEMap(QWidget* parent)
    : CMessageReceiver<QDialog>(parent), m_tree(new CMyTreeCtrl(this)),
      m_view(new CDlgViewEMap(true, false, 0, this))
{
    static const bool registered = (CLangMenuResources::Register(kMenu, BuildMenu), true);
    (void)registered;
    LangNumbers::SetDialogNumber(this, kDialog);
    LangNumbers::SetControlNumber(m_tree, kTree);
    setWindowTitle(QStringLiteral("编辑电子地图"));
    TranslateDialog(kDialog, this);
    m_ask = [this](unsigned textId) {
        return CreateLangMessageBox(textId, MB_YESNO | MB_ICONQUESTION, this)->exec() == QMessageBox::Yes;
    };
    m_chooseBitmap = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("bmp Files(*.bmp)"));
    };
    // Dereferences both global trees, so it may run only after RunCommand and AddDevices have
    // checked them. A cancelled picker gives an empty list, which adds nothing.
    m_pickDevices = [this](int type) {
        CDlgEditMapDevShow picker(type, *g_pRecGroup, *g_pEMapGroup, this);
        return picker.exec() == QDialog::Accepted ? picker.Checked() : std::vector<CDlgEditMapDevShow::PICKED>{};
    };
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    setGeometry(area.x(), area.y() + 1, area.width(), area.height());
    // The fraction is cut off: on a screen 1024 wide the tree gets 204 pixels and the map the
    // remaining 820.
    const int treeWidth = static_cast<int>(0.2 * area.width());
    m_tree->setGeometry(0, 0, treeWidth, area.height());
    m_tree->setHeaderHidden(true);
    m_tree->SetBkColor(kTreeColor);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setGeometry(treeWidth, 0, area.width() - treeWidth, area.height());
    // A selection on the map becomes the tree's current item, and OnSelectionChanged answers it.
    // Qt sends no signal when the item is already current, which keeps the two selections from
    // chasing each other.
    m_view->Canvas().SetItemSelected([this](CVexoEMapDev& item) {
        if (QTreeWidgetItem* found = FindItemOf(*m_tree, &item))
            m_tree->setCurrentItem(found);
    });
    if (g_pEMapGroup)
        FillTree(*m_tree, *g_pEMapGroup);
    // Connected after FillTree, so building the rows reaches neither the selection nor the rename
    // handler.
    connect(m_tree, &QWidget::customContextMenuRequested, this, &CDlgEditEMap::OnContextMenu);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
    connect(m_tree, &QTreeWidget::itemChanged, this, &CDlgEditEMap::OnItemRenamed);
}

CDlgEditEMap::~CDlgEditEMap()
{
    if (!m_bSaved)
        done(QDialog::Rejected);
    // The tree is a child widget, which the base class deletes after the members here are gone.
    // Without the disconnect, a change of current item during that teardown could call into a
    // half-destroyed editor.
    m_tree->disconnect(this);
}

// Whichever way the editor closes: the places dragged reach the model, then
// the model is saved.
void CDlgEditEMap::done(int result)
{
    m_view->ClearMap();
    m_presetPopup.reset();
    // m_bSaved makes a repeated done() skip the save, and it tells the destructor that nothing is
    // left to do.
    if (!m_bSaved && g_pEMapGroup)
        g_pEMapGroup->Save();
    m_bSaved = true;
    QDialog::done(result);
}

bool CDlgEditEMap::OnMessage(CMessageEvent& message)
{
    switch (message.Message()) {
    case WM_EMAP_ACTIVATE:
        if (message.LParam() == EMapViewRules::kFromLink && g_pEMapGroup) {
            const std::unique_ptr<EMAP_REF> ref = message.TakePayload<EMAP_REF>();
            if (CVexoEMapTerm* map = ref ? ref->FindMap(*g_pEMapGroup) : nullptr) {
                m_view->ShowTerm(*map);
                if (QTreeWidgetItem* item = FindItemOf(*m_tree, map))
                    m_tree->setCurrentItem(item);
            }
        }
        return true;
    case WM_RELOAD_LANGUAGE:
        TranslateDialog(kDialog, this);
        PostMessage(m_view, WM_RELOAD_LANGUAGE);
        if (m_presetPopup)
            PostMessage(m_presetPopup.get(), WM_RELOAD_LANGUAGE);
        return true;
    case WM_EMAP_WND_CLOSED:
        // The number guards against a late message: if pop-up 1 was replaced by pop-up 2 before
        // its message arrived, 1 does not match and the new pop-up stays.
        if (m_presetPopup && m_presetPopup->Id() == message.WParam())
            m_presetPopup.reset();
        return true;
    default:
        return false;
    }
}

std::vector<int> CDlgEditEMap::OfferedCommands() const
{
    if (m_tree->topLevelItemCount() == 0)
        return MenuCommands(true, nullptr, nullptr);
    QTreeWidgetItem* item = m_tree->currentItem();
    return MenuCommands(false, MapOf(item), DeviceOf(item));
}

void CDlgEditEMap::OnContextMenu(const QPoint& at)
{
    if (QTreeWidgetItem* under = m_tree->itemAt(at))
        m_tree->setCurrentItem(under);
    const std::vector<int> offered = OfferedCommands();
    std::unique_ptr<QMenu> menu = LoadLangMenu(kMenu);
    if (offered.empty() || !menu || menu->actions().isEmpty() || !menu->actions().first()->menu())
        return;
    QMenu* popup = menu->actions().first()->menu();
    std::function<void(QMenu*)> enable = [&](QMenu* level) {
        for (QAction* action : level->actions()) {
            if (action->menu())
                enable(action->menu());
            else
                action->setEnabled(std::ranges::find(offered, LangNumbers::CommandNumber(action)) != offered.end());
        }
    };
    enable(popup);
    if (const QAction* chosen = popup->exec(m_tree->viewport()->mapToGlobal(at)))
        RunCommand(LangNumbers::CommandNumber(chosen));
}

void CDlgEditEMap::RunCommand(int command)
{
    // The offer is worked out again because callers can pass a number directly. The dereferences
    // below rely on it: a command that needs a map or device must be offered only when the current
    // item has one.
    const std::vector<int> offered = OfferedCommands();
    if (!g_pEMapGroup || std::ranges::find(offered, command) == offered.end())
        return;
    QTreeWidgetItem* item = m_tree->currentItem();
    CVexoEMapTerm* map = MapOf(item);
    CVexoEMapDev* device = DeviceOf(item);
    switch (command) {
    case kAddMap: AddMap(); break;
    case kAddSubMap: AddSubMap(*item, *map); break;
    case kAddCameras:
    case kAddInputs:
    case kAddOutputs: AddDevices(*item, *map, DeviceType(command)); break;
    case kAddPreset: AddPreset(*device); break;
    case kLoadBitmap: LoadBitmap(*map); break;
    case kDeleteDevice: DeleteDevice(*device); break;
    case kDeleteMap: DeleteMap(*item, *map); break;
    case kRename: Rename(*item); break;
    default: break;
    }
}

// Maps and submaps share one counter, starting at 1 in each editor: a new map takes 1 and a submap
// added next takes 2.
QString CDlgEditEMap::NextName(unsigned textId) { return FormatLangString(textId, m_nNameCounter++); }

void CDlgEditEMap::OnSelectionChanged()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected)
        return;
    if (CVexoEMapTerm* map = MapOf(selected)) {
        m_view->ShowTerm(*map);
        return;
    }
    // A preset row hangs under its camera's row, so its map is two levels up; start is then the
    // camera. Another device hangs directly under the map.
    QTreeWidgetItem* start = ImageOfItem(selected) == kPreset ? selected->parent() : selected;
    CVexoEMapTerm* map = start ? MapOf(start->parent()) : nullptr;
    if (!map || !DeviceOf(selected))
        return;
    m_view->ShowTerm(*map);
    m_view->Canvas().ClearSelection();
    m_view->Canvas().SelectDevice(*DeviceOf(selected));
}

// Beside the selected map: under its parent, or at the root.
void CDlgEditEMap::AddMap()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    CVexoEMapTerm* beside = MapOf(selected);
    CVexoEMapTerm* parent = beside ? beside->m_pParent : nullptr;
    CVexoEMapTerm* map = g_pEMapGroup->AddMap(NextName(kMapName), parent);
    QTreeWidgetItem* parentItem = parent ? FindItemOf(*m_tree, parent) : nullptr;
    // The qualifier is needed because the member AddMap hides the namespace function of the same
    // name.
    EMapTreeItems::AddMap(*m_tree, parentItem, *map);
}

void CDlgEditEMap::AddSubMap(QTreeWidgetItem& mapItem, CVexoEMapTerm& map)
{
    CVexoEMapTerm* sub = g_pEMapGroup->AddMap(NextName(kSubMapName), &map);
    EMapTreeItems::AddMap(*m_tree, &mapItem, *sub);
    mapItem.setExpanded(true);
    m_view->ShowTerm(map);
    m_view->Canvas().AddMapLink(*sub);
}

void CDlgEditEMap::AddDevices(QTreeWidgetItem& mapItem, CVexoEMapTerm& map, int type)
{
    if (!g_pRecGroup)
        return;
    for (const CDlgEditMapDevShow::PICKED& picked : m_pickDevices(type)) {
        // An entry without a server or a device already on a map is passed over, whatever
        // m_pickDevices returned.
        if (!picked.server || g_pEMapGroup->HasDevice(picked.server->m_nId, type, picked.number))
            continue;
        CVexoEMapDev* item = EMapEditing::AddDevice(map, *picked.server, picked.number, type);
        m_view->ShowTerm(map);
        m_view->Canvas().AddDevButton(*item);
        EMapTreeItems::AddDevice(mapItem, *item);
    }
    mapItem.setExpanded(true);
}

void CDlgEditEMap::AddPreset(CVexoEMapDev& camera)
{
    CTermCamera* found = camera.m_pServer ? camera.m_pServer->FindCamera(camera.m_nNumber) : nullptr;
    if (!found)
        return;
    // The old pop-up is destroyed before the new one is built; assignment alone would construct
    // the second while the first still existed.
    m_presetPopup.reset();
    m_presetPopup =
        std::make_unique<CDlgEMapWnd>(camera, *found, CDlgEMapWnd::OPTIONS{m_nNextPopup++, true, -1}, this);
    m_presetPopup->SetPlaceHandler([this](CDlgEMapWnd& popup, int preset) { PlacePreset(popup, preset); });
    m_presetPopup->show();
}

void CDlgEditEMap::PlacePreset(CDlgEMapWnd& popup, int preset)
{
    constexpr int kStorePreset = 11;
    CVexoEMapDev& camera = popup.Item();
    CVexoEMapDev* placed = nullptr;
    const PlaceResult result = EMapEditing::PlacePreset(*g_pEMapGroup, camera, preset, &placed);
    if (!Stores(result)) {
        CreateLangMessageBox(kTooManyPresets, MB_OK, this)->exec();
        return;
    }
    popup.SendPtz(kStorePreset, preset);
    QTreeWidgetItem* cameraItem = FindItemOf(*m_tree, &camera);
    // placed stays null when no new item came of it. The camera has had the store command by then,
    // and map and tree need no entry.
    if (!placed || !cameraItem)
        return;
    m_view->ShowTerm(*camera.m_pOwner);
    m_view->Canvas().AddDevButton(*placed);
    EMapTreeItems::AddDevice(*cameraItem, *placed);
}

void CDlgEditEMap::LoadBitmap(CVexoEMapTerm& map)
{
    const QString path = m_chooseBitmap();
    if (path.isEmpty())
        return;
    map.m_strBitmap = path;
    // Clearing first makes ShowTerm build the map afresh with the new picture, and places dragged
    // so far reach the model before the reload.
    m_view->ClearMap();
    m_view->ShowTerm(map);
}

void CDlgEditEMap::DeleteDevice(CVexoEMapDev& device)
{
    if (!m_ask(kDeleteDeviceQuestion))
        return;
    // The callback takes each deleted item off the canvas and the tree, so it has to run while the
    // item is still alive. The pop-up closes as well if it shows that item, because it keeps a
    // pointer to it.
    EMapEditing::DeleteDevice(*g_pEMapGroup, device, [this](CVexoEMapDev& gone) {
        m_view->Canvas().RemoveDevButton(gone);
        if (m_presetPopup && &m_presetPopup->Item() == &gone)
            m_presetPopup.reset();
        // Deleting a row deletes its child rows. A preset whose row went with its camera's is not
        // found, and deleting a null pointer does nothing.
        delete FindItemOf(*m_tree, &gone);
    });
}

void CDlgEditEMap::DeleteMap(QTreeWidgetItem& item, CVexoEMapTerm& map)
{
    if (!m_ask(kDeleteMapQuestion))
        return;
    // View, tree rows and pop-up let go of the map before RemoveMap takes it out of the model.
    // Deleting the row can change the current item, and OnSelectionChanged then still meets live
    // model objects.
    m_view->ClearMap();
    delete &item;
    if (m_presetPopup && m_presetPopup->Item().m_pOwner && map.IsInSubtree(m_presetPopup->Item().m_pOwner))
        m_presetPopup.reset();
    g_pEMapGroup->RemoveMap(&map);
}

// A camera keeps the device tree's name; other items show their own name
// while it is edited.
void CDlgEditEMap::Rename(QTreeWidgetItem& item)
{
    CVexoEMapDev* device = DeviceOf(&item);
    if (device && device->m_nType == CVexoEMapDev::kCamera)
        return;
    // setText and setFlags both emit itemChanged. The flag keeps OnItemRenamed from taking these
    // steps for a finished edit.
    m_bRenaming = true;
    if (device)
        item.setText(0, device->m_strName);
    item.setFlags(item.flags() | Qt::ItemIsEditable);
    m_bRenaming = false;
    m_tree->editItem(&item);
}

void CDlgEditEMap::OnItemRenamed(QTreeWidgetItem* item)
{
    // Only a row that Rename made editable counts as renamed; other row changes end here.
    if (m_bRenaming || !(item->flags() & Qt::ItemIsEditable))
        return;
    m_bRenaming = true;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (CVexoEMapTerm* map = MapOf(item)) {
        map->m_strName = item->text(0);
    } else if (CVexoEMapDev* device = DeviceOf(item)) {
        device->m_strName = item->text(0);
        device->Resolve();
        item->setText(0, device->m_strDisplay);
    }
    m_bRenaming = false;
}
