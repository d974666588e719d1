/*
 * Joins one screen's e-map view and tree panel and passes the window's calls and messages on to
 * them. Most calls go through the tree panel, which was given the view when it was built.
 */
#include "app/mainwindow/ScreenEMap.h"

#include "common/MessageEvent.h"
#include "controls/MyTreeCtrl.h"
#include "emap_ptz/DlgEMapTree.h"
#include "emap_ptz/DlgViewEMap.h"
#include "emap_ptz/EMapMessages.h"

#include <QWidget>

// The view must be built before the tree panel, which takes a reference to it.
CScreenEMap::CScreenEMap(QWidget& window, bool showEditKey, int languageIndex, int display)
    : m_window(window), m_view(new CDlgViewEMap(false, showEditKey, languageIndex, &window)),
      m_tree(new CDlgEMapTree(*m_view, &window))
{
    m_view->SetDisplayNumber(display);
    m_view->hide();
    m_tree->hide();
}

// The view is cleared through the tree panel, so this object must go while the window's children
// still exist.
CScreenEMap::~CScreenEMap() { ClearView(); }

void CScreenEMap::Layout(const QRect& view, const QRect& tree)
{
    m_view->MoveView(view);
    m_tree->setGeometry(tree);
    // The tree is fitted after the panel has its new geometry.
    m_tree->FitTree();
    m_tree->LoadSkin();
}

bool CScreenEMap::OnMessage(CMessageEvent& message)
{
    switch (message.Message()) {
    case WM_EMAP_ACTIVATE:
        m_tree->OnActivate(message);
        return true;
    case WM_EMAP_WND_CLOSED:
        m_view->RemovePopup(static_cast<int>(message.WParam()));
        return true;
    default:
        return false;
    }
}

bool CScreenEMap::Shown() const { return m_tree->IsShown(); }

void CScreenEMap::Show(bool show) { m_tree->ShowEMap(show); }

void CScreenEMap::ClearView() { m_tree->ClearView(); }

void CScreenEMap::ReloadTree() { m_tree->ReloadTree(); }

void CScreenEMap::Release()
{
    // The view is cleared first, while the tree's items still exist.
    ClearView();
    m_tree->ClearTree();
}

void CScreenEMap::SelectFirstRoot()
{
    CMyTreeCtrl& tree = m_tree->Tree();
    if (tree.topLevelItemCount() > 0)
        tree.setCurrentItem(tree.topLevelItem(0));
}

void CScreenEMap::PopupDevice(CVexoEMapDev* item)
{
    if (item)
        m_tree->PopupDevice(*item);
}
