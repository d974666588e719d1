/*
 * Turns the registered menu resources into owner-drawn menus, runs two of them as pop-ups and
 * applies the large-layout commands. BuildMainMenu has to run before ShowMenuPopup, which
 * otherwise returns 0; the layouts menu is instead built afresh for every showing, so it follows
 * the current parameters. Items are found by command number, except the setup and help entries,
 * which are taken by position.
 */
#include "app/mainwindow/MainMenus.h"

#include "app/mainwindow/MainMenuResources.h"
#include "app/mainwindow/PreviewLayout.h"
#include "app/commands/ToolButtonIds.h"
#include "app/startup/ZandrelApp.h"
#include "controls/LangNumbers.h"
#include "controls/LangWidgets.h"
#include "controls/PVMenu.h"
#include "model/SysParam.h"

#include <QMenu>
#include <QWidget>
#include <array>

namespace {
constexpr unsigned kAboutText = 101;
// Zero-based positions in the main menu, so 2 is the third pop-up and 4 the fifth.
constexpr int kSetupPopup = 2;
constexpr int kHelpPopup = 4;

// Searches depth first and returns the first match, or null. An action that opens a submenu is
// only descended into; its own number is not compared.
QAction* FindCommand(const QMenu& menu, int command)
{
    for (QAction* action : menu.actions()) {
        if (action->menu()) {
            if (QAction* found = FindCommand(*action->menu(), command))
                return found;
        } else if (LangNumbers::CommandNumber(action) == command) {
            return action;
        }
    }
    return nullptr;
}

// The text of the first item of a top-level popup; empty when there is none.
QString FirstItemText(const QMenu& menu, int popup)
{
    const QList<QAction*> top = menu.actions();
    if (popup >= top.size() || !top[popup]->menu() || top[popup]->menu()->actions().isEmpty())
        return QString();
    return top[popup]->menu()->actions().first()->text();
}

std::unique_ptr<CPVMenu> OwnerDrawnCopy(const QMenu& source)
{
    auto copy = std::make_unique<CPVMenu>();
    copy->CreateFromMenu(&source, nullptr);
    return copy;
}

// A menu closed without a choice yields a null action, which becomes 0.
int CommandOf(const QAction* chosen) { return chosen ? LangNumbers::CommandNumber(chosen) : 0; }

// Ties a layout's command to its cell count and to the parameter field that switches it on; a
// field value of 0 hides the item.
struct LARGE_LAYOUT {
    int command;
    int cells;
    uint8_t CSysParam::*offered;
};
constexpr std::array<LARGE_LAYOUT, 4> kLargeLayouts = {{
    {MenuCommand::kLayout25, 25, &CSysParam::LAYOUT25},
    {MenuCommand::kLayout36, 36, &CSysParam::LAYOUT36},
    {MenuCommand::kLayout49, 49, &CSysParam::LAYOUT49},
    {MenuCommand::kLayout64, 64, &CSysParam::LAYOUT64},
}};
} // namespace

CMainMenus::CMainMenus() = default;
CMainMenus::~CMainMenus() = default;

void CMainMenus::BuildMainMenu()
{
    m_menuMain.reset();
    m_menuPopup.reset();
    const std::unique_ptr<QMenu> prepared = LoadLangMenu(CMainMenuResources::kMainMenu);
    if (!prepared)
        return;
    // Done before the texts are copied below, so that the main menu and the button's popup show
    // the same text.
    if (QAction* about = FindCommand(*prepared, MenuCommand::kAbout))
        about->setText(GetLangString(kAboutText));

    // A temporary menu with a single submenu, since the popup is later run as the first submenu of
    // its copy.
    QMenu bar;
    QMenu* popup = bar.addMenu(QString());
    LangNumbers::SetCommandNumber(popup->addAction(FirstItemText(*prepared, kSetupPopup)), MenuCommand::kSysSetup);
    // Settings of the switched-on features.
    const std::pair<bool, int> features[] = {{g_bPhoneAlarm, MenuCommand::kSmsSettings},
                                             {g_bTvWall, MenuCommand::kEnterTvWall},
                                             {g_bTvWall, MenuCommand::kTvWallSettings}};
    // Only switched-on features that the prepared menu also contains get an item. With the phone
    // alarm on and the TV wall off, the popup holds three: setup, SMS settings and about.
    for (const auto& [on, command] : features) {
        if (const QAction* item = on ? FindCommand(*prepared, command) : nullptr)
            LangNumbers::SetCommandNumber(popup->addAction(item->text()), command);
    }
    LangNumbers::SetCommandNumber(popup->addAction(FirstItemText(*prepared, kHelpPopup)), MenuCommand::kAbout);
    m_menuPopup = OwnerDrawnCopy(bar);
    m_menuMain = OwnerDrawnCopy(*prepared);
}

int CMainMenus::ShowMenuPopup(const QWidget& menuButton) const
{
    if (!m_menuPopup || m_menuPopup->SubMenus().empty())
        return 0;
    // The button's size is its lower right corner in its own coordinates: a button of 80 by 24
    // gives (80, 24), then mapped to the screen.
    const QPoint corner = menuButton.mapToGlobal(QPoint(menuButton.width(), menuButton.height()));
    return CommandOf(m_menuPopup->SubMenus().front()->exec(corner));
}

std::unique_ptr<CPVMenu> CMainMenus::CreateLayoutsPopup(const CSysParam& params)
{
    const std::unique_ptr<QMenu> resource = LoadLangMenu(CMainMenuResources::kLayoutsMenu);
    if (!resource)
        return nullptr;
    for (const QAction* top : resource->actions()) {
        if (!top->menu())
            continue;
        // Walks the fixed table, not the submenu's actions, so removing an item does not disturb
        // the loop.
        for (const LARGE_LAYOUT& layout : kLargeLayouts) {
            QAction* item = FindCommand(*top->menu(), layout.command);
            if (!item)
                continue;
            item->setEnabled(true);
            if (!(params.*layout.offered))
                top->menu()->removeAction(item);
        }
    }
    return OwnerDrawnCopy(*resource);
}

int CMainMenus::ShowLayoutsPopup(const CSysParam& params, const QPoint& at)
{
    const std::unique_ptr<CPVMenu> menu = CreateLayoutsPopup(params);
    if (!menu || menu->SubMenus().empty())
        return 0;
    return CommandOf(menu->SubMenus().front()->exec(at));
}

// The command selects the table row, and its cell count goes to the layout rule: kLayout36 applies
// 36 cells.
bool CMainMenus::RunLargeLayout(IPreviewLayoutTarget& target, int command)
{
    for (const LARGE_LAYOUT& layout : kLargeLayouts) {
        if (layout.command == command)
            return CPreviewLayout::Apply(target, layout.cells);
    }
    return false;
}
