/*
 * Keeps the e-map tree and its companion view in step. A selection in the tree shows the map and
 * frames the item in the view, while an item selected on the canvas comes back through
 * SelectItemOf. Opening a pop-up takes a detour: PostActivate sends the host a reference to the
 * item, and OnActivate resolves it against the current model. m_bReloading mutes selection
 * handling while the tree is emptied or filled.
 */
#include "emap_ptz/DlgEMapTree.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "common/MessageEvent.h"
#include "controls/MyTreeCtrl.h"
#include "controls/Skin.h"
#include "emap_ptz/DlgMapEditShow.h"
#include "emap_ptz/DlgViewEMap.h"
#include "emap_ptz/EMapMessages.h"
#include "emap_ptz/EMapRef.h"
#include "emap_ptz/EMapTreeItems.h"
#include "emap_ptz/EMapViewRules.h"
#include "emap_ptz/VexoEMapGroup.h"

#include <QTreeWidgetItemIterator>

using namespace EMapTreeItems;

namespace {
const QColor kFallbackColor(192, 192, 192);
} // namespace

CDlgEMapTree::CDlgEMapTree(CDlgViewEMap& view, QWidget* host)
    : CMessageReceiver<QWidget>(host), m_view(view), m_host(host), m_tree(new CMyTreeCtrl(this))
{
    LangNumbers::SetDialogNumber(this, kDialog);
    LangNumbers::SetControlNumber(m_tree, kTree);
    m_tree->setHeaderHidden(true);
    m_view.Canvas().SetItemSelected([this](CVexoEMapDev& item) { SelectItemOf(&item); });
    TranslateDialog(kDialog, this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OnDoubleClick(item); });
    FitTree();
    LoadSkin();
}

// The tree's items go with it and tell no selection to a panel half gone.
CDlgEMapTree::~CDlgEMapTree() { m_tree->disconnect(this); }

void CDlgEMapTree::ReloadTree()
{
    ClearTree();
    // Set after ClearTree, which resets the flag on its way out; otherwise items selected during
    // the fill would reach the view.
    m_bReloading = true;
    if (g_pEMapGroup)
        FillTree(*m_tree, *g_pEMapGroup);
    m_bReloading = false;
}

void CDlgEMapTree::ClearTree()
{
    // Clearing can change the current item, and OnSelectionChanged must not follow items that are
    // being deleted.
    m_bReloading = true;
    m_tree->clear();
    m_bReloading = false;
}

void CDlgEMapTree::ShowEMap(bool show)
{
    if (show == m_bShown)
        return;
    m_bShown = show;
    if (!show) {
        m_view.hide();
        ClearView();
        hide();
        return;
    }
    m_view.show();
    this->show();
    if (m_tree->topLevelItemCount() > 0) {
        QTreeWidgetItem* item = m_tree->currentItem() ? m_tree->currentItem() : m_tree->topLevelItem(0);
        // Going through no selection makes currentItemChanged fire even when the item was already
        // current. ClearView emptied the view when the mode was left, so this is what brings the
        // map back.
        m_tree->setCurrentItem(nullptr);
        m_tree->setCurrentItem(item);
    }
    m_tree->setFocus();
}

void CDlgEMapTree::ClearView()
{
    m_view.CloseAllPopups();
    m_view.ClearMap();
}

bool CDlgEMapTree::OnMessage(CMessageEvent& message)
{
    if (message.Message() != WM_RELOAD_LANGUAGE)
        return false;
    TranslateDialog(kDialog, this);
    PostMessage(&m_view, WM_RELOAD_LANGUAGE);
    return true;
}

void CDlgEMapTree::FitTree() { m_tree->setGeometry(rect()); }

void CDlgEMapTree::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitTree();
}

void CDlgEMapTree::LoadSkin()
{
    m_tree->SetBkColor(QColor());
    // The picture is tried with no background colour set; the grey is used only when it cannot be
    // loaded.
    if (!m_tree->SetBackgroundPicture(CSkin::File(QStringLiteral("treeback_emap.bmp"))))
        m_tree->SetBkColor(kFallbackColor);
}

// A map item shows its map. A camera or preset item shows the map it lies on and then selects its
// device there.
void CDlgEMapTree::OnSelectionChanged()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (m_bReloading || !selected)
        return;
    if (CVexoEMapTerm* map = MapOf(selected)) {
        m_view.ShowTerm(*map);
        return;
    }
    // A preset item hangs below another item, so the climb to the map starts at its parent; other
    // items start at themselves. The map is then one level above the start.
    QTreeWidgetItem* start = ImageOfItem(selected) == kPreset ? selected->parent() : selected;
    CVexoEMapTerm* map = start ? MapOf(start->parent()) : nullptr;
    CVexoEMapDev* device = DeviceOf(selected);
    if (!map || !device)
        return;
    // The map has to be shown first, because the device is selected on the canvas that displays
    // it.
    m_view.ShowTerm(*map);
    m_view.Canvas().ClearSelection();
    m_view.Canvas().SelectDevice(*device);
}

void CDlgEMapTree::OnDoubleClick(QTreeWidgetItem* item)
{
    const int image = ImageOfItem(item);
    if ((image == kCamera || image == kPreset) && DeviceOf(item))
        PostActivate(*DeviceOf(item));
}

// Sends a reference instead of the pointer, so an item that vanishes before the message is handled
// is simply not found by OnActivate.
void CDlgEMapTree::PostActivate(const CVexoEMapDev& item)
{
    PostMessage(m_host, WM_EMAP_ACTIVATE, 0, EMapViewRules::kFromTree,
                std::make_unique<EMAP_REF>(EMAP_REF::Of(item)));
}

// If the item is already current, Qt emits no change and the view is left as it is.
void CDlgEMapTree::SelectItemOf(const void* object)
{
    if (QTreeWidgetItem* item = FindItemOf(*m_tree, object))
        m_tree->setCurrentItem(item);
}

// Down through map items only, to a camera item that carries the item.
void CDlgEMapTree::PopupDevice(const CVexoEMapDev& item)
{
    QTreeWidgetItem* found = nullptr;
    std::function<void(QTreeWidgetItem*)> search = [&](QTreeWidgetItem* parent) {
        // The test of found in each loop ends the whole search at the first match, at every depth.
        for (int i = 0; i < parent->childCount() && !found; ++i) {
            QTreeWidgetItem* child = parent->child(i);
            if (ImageOfItem(child) == kCamera && DeviceOf(child) == &item)
                found = child;
            else if (ImageOfItem(child) == kMap)
                search(child);
        }
    };
    for (int i = 0; i < m_tree->topLevelItemCount() && !found; ++i)
        search(m_tree->topLevelItem(i));
    if (!found)
        return;
    m_tree->setFocus();
    // Selecting comes before posting, so the item's map is already on view when the activation is
    // handled.
    m_tree->setCurrentItem(found);
    PostActivate(item);
}

void CDlgEMapTree::OnActivate(CMessageEvent& message)
{
    const std::unique_ptr<EMAP_REF> ref = message.TakePayload<EMAP_REF>();
    if (!ref || !g_pEMapGroup)
        return;
    const int source = static_cast<int>(message.LParam());
    if (source == EMapViewRules::kFromLink) {
        // ShowTerm is called directly because selecting alone would do nothing for a map that is
        // not in the tree or is already its current item.
        if (CVexoEMapTerm* map = ref->FindMap(*g_pEMapGroup)) {
            m_view.ShowTerm(*map);
            SelectItemOf(map);
        }
        return;
    }
    // The lookup may yield null, so the pointer goes to ActivationOf as it is and is dereferenced
    // only in the two opening cases.
    CVexoEMapDev* item = ref->FindItem(*g_pEMapGroup);
    switch (EMapViewRules::ActivationOf(source, item)) {
    case EMapViewRules::Activation::kOpenCamera: m_view.OpenCameraWnd(*item); break;
    case EMapViewRules::Activation::kOpenPreset: m_view.OpenPresetWnd(*item); break;
    default: break;
    }
}
