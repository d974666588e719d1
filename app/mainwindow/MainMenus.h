#pragma once

#include <QPoint>
#include <memory>

class CPVMenu;
class CSysParam;
class IPreviewLayoutTarget;
class QWidget;

// The main window's menus: the prepared main menu (kept, never shown), the
// toolbar menu button's popup ("系统设置", "关于") and the large-layouts
// popup of button 411, all drawn by the client's own menu class. GUI thread.
class CMainMenus {
public:
    CMainMenus();
    ~CMainMenus();
    CMainMenus(const CMainMenus&) = delete;
    CMainMenus& operator=(const CMainMenus&) = delete;

    // Rebuilds both menus from menu 148 in the current language; the
    // previous ones are freed first. Without the resource both stay empty.
    void BuildMainMenu();
    CPVMenu* MainMenu() const { return m_menuMain.get(); }
    CPVMenu* PopupMenu() const { return m_menuPopup.get(); }

    // The popup's submenu run with its top left corner at the lower right
    // corner of the menu button; the command chosen, 0 for none.
    int ShowMenuPopup(const QWidget& menuButton) const;

    // Menu 273 (its first submenu is the popup) with the items whose
    // large-layout switch is on; null without the resource.
    static std::unique_ptr<CPVMenu> CreateLayoutsPopup(const CSysParam& params);
    // The popup run at the point; the command chosen, 0 for none.
    static int ShowLayoutsPopup(const CSysParam& params, const QPoint& at);
    // Commands 32904-32907: the layout of 25, 36, 49 or 64 cells by the
    // preview-layout rule; false for another command or nothing changed.
    static bool RunLargeLayout(IPreviewLayoutTarget& target, int command);

private:
    std::unique_ptr<CPVMenu> m_menuMain;
    std::unique_ptr<CPVMenu> m_menuPopup;
};
