/*
 * Builds the main window's two menus in code and registers the builders under their menu numbers.
 * Each item carries its command number, by which the menu code later finds it and reports the
 * choice.
 */
#include "app/mainwindow/MainMenuResources.h"

#include "app/commands/ToolButtonIds.h"
#include "app/startup/ZandrelApp.h"
#include "controls/LangMenuResources.h"
#include "controls/LangNumbers.h"

#include <QMenu>
#include <initializer_list>
#include <utility>

namespace {
using ITEMS = std::initializer_list<std::pair<const char*, int>>;

void AddPopup(QMenu& menu, const QString& title, ITEMS items)
{
    QMenu* popup = menu.addMenu(title);
    for (const auto& [text, command] : items)
        LangNumbers::SetCommandNumber(popup->addAction(QString::fromUtf8(text)), command);
}

// The order of the pop-ups is part of the contract: CMainMenus reads the third and fifth by
// position, index 2 and 4. The TV wall pop-up therefore comes last, where its presence or absence
// shifts no other index.
void BuildMainMenu(QMenu& menu)
{
    using namespace MenuCommand;
    AddPopup(menu, QStringLiteral("系统"), {{"登录系统", kLogin}, {"系统日志", kSysLog}});
    AddPopup(menu, QStringLiteral("查看"), {{"轮巡监视", kPatrol}, {"轮巡监视设置", kPatrolSetup}});
    AddPopup(menu, QStringLiteral("设置"),
             {{"系统设置", kSysSetup}, {"手机短信设置", kSmsSettings}});
    AddPopup(menu, QStringLiteral("电子地图"), {{"电子地图", kEMapView}, {"编辑电子地图", kEditEMap}});
    AddPopup(menu, QStringLiteral("帮助"), {{"关于", kAbout}});
    // Nothing of the TV wall exists without its switch.
    if (g_bTvWall)
        AddPopup(menu, QStringLiteral("电视墙"), {{"电视墙", kEnterTvWall}, {"电视墙设置", kTvWallSettings}});
}

void BuildLayoutsMenu(QMenu& menu)
{
    using namespace MenuCommand;
    // The title stays empty because only this submenu is run, never the menu around it.
    AddPopup(menu, QString(),
             {{"25画面", kLayout25}, {"36画面", kLayout36}, {"49画面", kLayout49}, {"64画面", kLayout64}});
}
} // namespace

void CMainMenuResources::Register()
{
    CLangMenuResources::Register(kMainMenu, BuildMainMenu);
    CLangMenuResources::Register(kLayoutsMenu, BuildLayoutsMenu);
}
