/*
 * Adds the editor command, the edit key's place and the modal editor to the shared screen e-map.
 */
#include "app/mainwindow/MainEMap.h"

#include "emap_ptz/DlgEditEMap.h"
#include "emap_ptz/DlgMapEditShow.h"
#include "emap_ptz/DlgViewEMap.h"

CMainEMap::CMainEMap(QWidget& window, int languageIndex, std::function<void()> openEditor)
    : CScreenEMap(window, true, languageIndex)
{
    View().Canvas().SetOpenEditor(std::move(openEditor));
}

void CMainEMap::Layout(const QRect& view, const QRect& tree, const QRect& editKey)
{
    CScreenEMap::Layout(view, tree);
    View().Canvas().SetEditKeyPlace(editKey, &m_window);
}

// Blocks until the dialog closes; the flag behind Editing() is not changed here.
void CMainEMap::RunEditor()
{
    CDlgEditEMap editor(&m_window);
    editor.exec();
}
