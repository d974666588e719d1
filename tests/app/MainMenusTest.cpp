#include "FakeMainWindow.h"
#include "support/TempProgramFolder.h"
#include "app/mainwindow/MainMenuResources.h"
#include "app/mainwindow/MainMenus.h"
#include "app/startup/ZandrelApp.h"
#include "common/Lang.h"
#include "controls/LangNumbers.h"
#include "controls/PVMenu.h"
#include "model/SysParam.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
QList<int> Commands(const QMenu& menu)
{
    QList<int> commands;
    for (const QAction* action : menu.actions())
        commands << LangNumbers::CommandNumber(action);
    return commands;
}
// Once the popup runs: notes where it opened, then chooses its item at
// index with the keyboard (or closes it for -1).
void ChooseInPopup(QPoint* openedAt, int index)
{
    QTimer::singleShot(0, [openedAt, index] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup);
        *openedAt = popup->pos();
        if (index < 0) {
            popup->close();
            return;
        }
        popup->setActiveAction(popup->actions()[index]);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(popup, &enter);
    });
}
} // namespace

class MainMenusTest : public ::testing::Test {
protected:
    MainMenusTest() { CMainMenuResources::Register(); }
    ~MainMenusTest() override { SetLangFile(QString()); }

    TempProgramFolder folder;
};

// The toolbar popup holds "系统设置" and the about item with text 101; the
// main menu is an owner-drawn copy of menu 148 with the same about text.
TEST_F(MainMenusTest, BuildsThePopupAndTheMainMenu)
{
    CMainMenus menus;
    menus.BuildMainMenu();
    ASSERT_TRUE(menus.PopupMenu());
    ASSERT_EQ(menus.PopupMenu()->SubMenus().size(), 1u);
    const CPVMenu* popup = menus.PopupMenu()->SubMenus().front();
    EXPECT_EQ(popup->title(), QString());
    EXPECT_EQ(Commands(*popup), QList<int>({32779, 32786}));
    EXPECT_EQ(popup->actions()[0]->text(), QStringLiteral("系统设置"));
    EXPECT_EQ(popup->actions()[1]->text(), QStringLiteral("关于 "));

    ASSERT_TRUE(menus.MainMenu());
    ASSERT_EQ(menus.MainMenu()->SubMenus().size(), 5u);
    EXPECT_EQ(menus.MainMenu()->SubMenus()[4]->actions()[0]->text(), QStringLiteral("关于 "));

    // A rebuild frees the previous menus and follows the language.
    folder.Write(QStringLiteral("English.ini"),
                 "[STRINGTABLE]\r\n100000101=\"About \"\r\n10214832779=System setup\r\n");
    SetLangFile(folder.File(QStringLiteral("English.ini")));
    menus.BuildMainMenu();
    const CPVMenu* english = menus.PopupMenu()->SubMenus().front();
    EXPECT_EQ(english->actions()[0]->text(), QStringLiteral("System setup"));
    EXPECT_EQ(english->actions()[1]->text(), QStringLiteral("About "));
}

// The toolbar popup opens at the lower right corner of the menu button and
// gives the chosen command; closed, it gives none.
TEST_F(MainMenusTest, PopupOpensBelowTheMenuButtonAndGivesTheCommand)
{
    CMainMenus menus;
    EXPECT_EQ(menus.ShowMenuPopup(QWidget()), 0) << "no menu built yet";
    menus.BuildMainMenu();
    QWidget window;
    window.setGeometry(100, 80, 400, 300);
    QWidget* button = new QWidget(&window);
    button->setGeometry(300, 2, 22, 18);
    window.show();

    QPoint openedAt;
    ChooseInPopup(&openedAt, 1);
    EXPECT_EQ(menus.ShowMenuPopup(*button), 32786);
    EXPECT_EQ(openedAt, button->mapToGlobal(QPoint(22, 18)));
    ChooseInPopup(&openedAt, -1);
    EXPECT_EQ(menus.ShowMenuPopup(*button), 0);
}

// The layouts popup holds the large layouts whose switch is on, enabled;
// with every switch off it opens empty.
TEST_F(MainMenusTest, LayoutsPopupHoldsTheOfferedLayouts)
{
    CSysParam params;
    params.LAYOUT25 = params.LAYOUT36 = params.LAYOUT49 = params.LAYOUT64 = 0;
    std::unique_ptr<CPVMenu> popup = CMainMenus::CreateLayoutsPopup(params);
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->SubMenus().size(), 1u);
    EXPECT_TRUE(popup->SubMenus().front()->actions().isEmpty());

    params.LAYOUT25 = 1;
    params.LAYOUT64 = 1;
    popup = CMainMenus::CreateLayoutsPopup(params);
    const CPVMenu* items = popup->SubMenus().front();
    EXPECT_EQ(Commands(*items), QList<int>({32904, 32907}));
    EXPECT_EQ(items->actions()[0]->text(), QStringLiteral("25画面"));
    for (const QAction* item : items->actions())
        EXPECT_TRUE(item->isEnabled());
}

// 32904-32907 set 25, 36, 49 or 64 cells when there is a page that shows
// another layout; anything else does nothing.
TEST_F(MainMenusTest, LargeLayoutCommandsFollowTheLayoutRule)
{
    CallLog log;
    FakeMainWindow window(log);
    const struct {
        const char* rule;
        int pages, layout, command;
        QStringList calls;
    } cases[] = {
        {"25", 1, 16, 32904, {"SetLayout(25)"}}, {"36", 2, 16, 32905, {"SetLayout(36)"}},
        {"49", 1, 64, 32906, {"SetLayout(49)"}}, {"64", 1, 16, 32907, {"SetLayout(64)"}},
        {"already shown", 1, 36, 32905, {}},     {"no page", 0, 16, 32904, {}},
        {"not a layout command", 1, 16, 32903, {}},
    };
    for (const auto& c : cases) {
        window.pageCount = c.pages;
        window.layout = c.layout;
        EXPECT_EQ(CMainMenus::RunLargeLayout(window, c.command), !c.calls.isEmpty()) << c.rule;
        EXPECT_EQ(log.Take(), c.calls) << c.rule;
    }
}

// The toolbar popup offers the SMS settings while phone alarms are on and
// the TV-wall settings while the TV wall is on, between system setup and
// the about box.
TEST_F(MainMenusTest, PopupOffersTheWindowsOfSwitchedOnFeatures)
{
    const bool phoneAlarm = g_bPhoneAlarm;
    const bool tvWall = g_bTvWall;
    struct CASE {
        bool phone, wall;
        QList<int> commands;
    } cases[] = {
        {false, false, {32779, 32786}},
        {true, false, {32779, 32908, 32786}},
        {true, true, {32779, 32908, 32898, 42899, 32786}},
        {false, true, {32779, 32898, 42899, 32786}},
    };
    for (const CASE& c : cases) {
        g_bPhoneAlarm = c.phone;
        g_bTvWall = c.wall;
        CMainMenus menus;
        menus.BuildMainMenu();
        EXPECT_EQ(Commands(*menus.PopupMenu()->SubMenus().front()), c.commands);
    }
    g_bPhoneAlarm = phoneAlarm;
    g_bTvWall = tvWall;
}
