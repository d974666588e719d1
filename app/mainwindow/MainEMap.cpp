#include "app/mainwindow/MainEMap.h"

#include "common/MessageEvent.h"
#include "controls/MyTreeCtrl.h"
#include "emap_ptz/DlgEMapTree.h"
#include "emap_ptz/DlgEditEMap.h"
#include "emap_ptz/DlgMapEditShow.h"
#include "emap_ptz/DlgViewEMap.h"
#include "emap_ptz/EMapMessages.h"

#include <QWidget>

CMainEMap::CMainEMap(QWidget& window, int languageIndex, std::function<void()> openEditor)
    : m_window(window), m_view(new CDlgViewEMap(false, true, languageIndex, &window)),
      m_tree(new CDlgEMapTree(*m_view, &window))
{
    m_view->hide();
    m_tree->hide();
    m_view->Canvas().SetOpenEditor(std::move(openEditor));
}

CMainEMap::~CMainEMap() { ClearView(); }

void CMainEMap::Layout(const QRect& view, const QRect& tree, const QRect& editKey)
{
    m_view->MoveView(view);
    m_tree->setGeometry(tree);
    m_tree->FitTree();
    m_tree->LoadSkin();
    m_view->Canvas().SetEditKeyPlace(editKey, &m_window);
}

bool CMainEMap::OnMessage(CMessageEvent& message)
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

bool CMainEMap::Shown() const { return m_tree->IsShown(); }

void CMainEMap::Show(bool show) { m_tree->ShowEMap(show); }

void CMainEMap::ClearView() { m_tree->ClearView(); }

void CMainEMap::ReloadTree() { m_tree->ReloadTree(); }

void CMainEMap::Release()
{
    ClearView();
    m_tree->ClearTree();
}

void CMainEMap::SelectFirstRoot()
{
    CMyTreeCtrl& tree = m_tree->Tree();
    if (tree.topLevelItemCount() > 0)
        tree.setCurrentItem(tree.topLevelItem(0));
}

void CMainEMap::RunEditor()
{
    CDlgEditEMap editor(&m_window);
    editor.exec();
}

void CMainEMap::PopupDevice(CVexoEMapDev* item)
{
    if (item)
        m_tree->PopupDevice(*item);
}
