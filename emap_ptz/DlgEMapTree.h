#pragma once

#include "common/MessageReceiver.h"

#include <QWidget>

class CDlgViewEMap;
class CMessageEvent;
class CMyTreeCtrl;
class CVexoEMapDev;
class QTreeWidgetItem;

// The e-map tree panel of a screen: lists the maps of the process model
// (g_pEMapGroup) with their items. Selecting a map shows it in the
// companion view; selecting an item shows its map with the item's icon
// framed; a double click on a camera or preset posts WM_EMAP_ACTIVATE to
// the panel's host, which hands it back to OnActivate. GUI thread.
class CDlgEMapTree : public CMessageReceiver<QWidget> {
    Q_OBJECT
public:
    static constexpr int kDialog = 211;
    static constexpr int kTree = 1117;

    CDlgEMapTree(CDlgViewEMap& view, QWidget* host);
    ~CDlgEMapTree() override;

    CMyTreeCtrl& Tree() const { return *m_tree; }
    CDlgViewEMap& View() const { return m_view; }

    // Rebuilds the tree from the model.
    void ReloadTree();
    // No item left: the model may go.
    void ClearTree();
    // E-map mode of the screen on or off (nothing when unchanged).
    void ShowEMap(bool show);
    bool IsShown() const { return m_bShown; }
    // The view's pop-ups closed and its map cleared: nothing points into
    // the model or the device tree any more.
    void ClearView();
    void FitTree();
    void LoadSkin();
    // The alarm road: selects the camera item (showing its map) and posts
    // its activation, which opens its pop-up. Nothing for an item not listed.
    void PopupDevice(const CVexoEMapDev& item);
    // Selects the item that carries the object.
    void SelectItemOf(const void* object);
    // The host's WM_EMAP_ACTIVATE: a link shows its sub-map (selected in
    // this tree), a camera or preset opens its pop-up.
    void OnActivate(CMessageEvent& message);

protected:
    // WM_RELOAD_LANGUAGE: translated, and passed on to the view.
    bool OnMessage(CMessageEvent& message) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnSelectionChanged();
    void OnDoubleClick(QTreeWidgetItem* item);
    void PostActivate(const CVexoEMapDev& item);

    CDlgViewEMap& m_view;
    QWidget* m_host;
    CMyTreeCtrl* m_tree;
    bool m_bShown = false;
    bool m_bReloading = false;
};
