/*
 * Copies an ordinary QMenu tree into CPVMenu objects and checks the structure, the item sizes and
 * the painted pixels. ResourceMenu supplies the source tree and CreateFromMenu turns it into a bar
 * with nested pop-ups, each owned by the menu above. Drawing is tested without opening a menu:
 * DrawItem has the menu's style paint one item into an image, and the tests then read single
 * pixels or count dark ones.
 */
#include "controls/LangNumbers.h"
#include "common/TextCodec.h"
#include "controls/PVMenu.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <gtest/gtest.h>

namespace {
// A resource menu: a bar with one pop-up holding commands, a separator and a
// second-level pop-up.
std::unique_ptr<QMenu> ResourceMenu() {
    // Menus made by addMenu belong to the menu they are added to, so the returned bar frees the
    // whole tree.
    auto bar = std::make_unique<QMenu>();
    QMenu* file = bar->addMenu("文件");
    QAction* open = file->addAction("打开\tCtrl+O");
    LangNumbers::SetCommandNumber(open, 32771);
    open->setCheckable(true);
    open->setChecked(true);
    file->addSeparator();
    QAction* close = file->addAction("关闭");
    LangNumbers::SetCommandNumber(close, 32772);
    close->setEnabled(false);
    QMenu* more = file->addMenu("更多");
    // Twenty characters of two code-page bytes each make 40 bytes, more than a copied text may
    // keep.
    QAction* longItem = more->addAction("一二三四五六七八九十一二三四五六七八九十");
    LangNumbers::SetCommandNumber(longItem, 32780);
    return bar;
}

// Fills the option by hand as a QMenu would for one item. The menu is passed along as the widget,
// so the style can take its look from it.
QImage DrawItem(const CPVMenu& menu, const QString& text, QStyleOptionMenuItem::MenuItemType type, bool checked,
                QStyle::State state, QSize size = QSize(160, CPVMenu::kItemHeight)) {
    QStyleOptionMenuItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.text = text;
    option.menuItemType = type;
    option.checked = checked;
    option.checkType = QStyleOptionMenuItem::NonExclusive;
    option.state = state;
    option.font = menu.font();
    QImage image(size, QImage::Format_RGB32);
    // Magenta marks the pixels that the style leaves alone, which the separator check relies on.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    menu.style()->drawControl(QStyle::CE_MenuItem, &option, &painter, &menu);
    return image;
}

// Counts the pixels with a lightness below 100, on a scale of 0 to 255, in the columns from fromX
// up to but not including toX.
int DarkPixels(const QImage& image, int fromX, int toX) {
    int dark = 0;
    for (int x = fromX; x < toX; ++x)
        for (int y = 0; y < image.height(); ++y)
            dark += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    return dark;
}
} // namespace

TEST(PVMenu, CopiesTheResourceMenuTreeWithItsCommandsAndStates) {
    const auto resource = ResourceMenu();
    // On the heap because the test deletes the menu itself, to see its submenus go with it.
    auto* menu = new CPVMenu;
    menu->CreateFromMenu(resource.get(), nullptr);
    EXPECT_TRUE(menu->IsBar());
    ASSERT_EQ(menu->SubMenus().size(), 1u);
    CPVMenu* file = menu->SubMenus()[0];
    EXPECT_EQ(file->ParentMenu(), menu);
    EXPECT_EQ(file->title(), "文件");

    const QList<QAction*> items = file->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "打开\tCtrl+O");
    EXPECT_EQ(LangNumbers::CommandNumber(items[0]), 32771);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(LangNumbers::CommandNumber(items[2]), 32772);
    EXPECT_FALSE(items[2]->isEnabled());
    ASSERT_EQ(file->SubMenus().size(), 1u);
    CPVMenu* more = file->SubMenus()[0];
    // The item must open the same object that SubMenus lists, or changes made through one would
    // miss the other.
    EXPECT_EQ(items[3]->menu(), more);
    EXPECT_EQ(more->ParentMenu(), file);

    // Texts keep 31 code-page bytes, cut on a character boundary.
    const QString cut = more->actions()[0]->text();
    // Byte 31 would be the first half of the 16th character, so 15 characters of 2 bytes remain.
    EXPECT_EQ(TextCodec::Encode(cut).size(), 30);
    EXPECT_EQ(cut, "一二三四五六七八九十一二三四五");
    EXPECT_EQ(LangNumbers::CommandNumber(more->actions()[0]), 32780);

    // A QPointer turns null when its object is destroyed, here two levels below the deleted menu.
    const QPointer<CPVMenu> watched = more;
    delete menu;
    EXPECT_TRUE(watched.isNull());
}

TEST(PVMenu, RemoveAllLeavesAnEmptyMenuToFillAgain) {
    const auto resource = ResourceMenu();
    CPVMenu menu;
    menu.CreateFromMenu(resource.get(), nullptr);
    const QPointer<CPVMenu> file = menu.SubMenus()[0];
    const QPointer<CPVMenu> more = file->SubMenus()[0];
    // No event loop runs before the checks, so the submenus have to be gone on return and not left
    // to deleteLater.
    menu.RemoveAll();
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_TRUE(menu.SubMenus().empty());
    EXPECT_TRUE(file.isNull());
    EXPECT_TRUE(more.isNull());
    menu.CreateFromMenu(resource.get(), nullptr);
    EXPECT_EQ(menu.SubMenus().size(), 1u);
}

TEST(PVMenu, MeasuresItems) {
    const auto resource = ResourceMenu();
    CPVMenu bar;
    bar.CreateFromMenu(resource.get(), nullptr);
    const CPVMenu& popup = *bar.SubMenus()[0];
    const QFontMetrics metrics(popup.font());
    const int plain = metrics.horizontalAdvance("关闭");
    // A pop-up item is 16 pixels, its text and 6 more wide. The & of a mnemonic adds nothing, as
    // the next check shows.
    EXPECT_EQ(popup.MeasureItem("关闭", false), QSize(16 + plain + 6, 22));
    EXPECT_EQ(popup.MeasureItem("&关闭", false), QSize(16 + plain + 6, 22));
    // The tab is measured as one space, and an item with an accelerator gets 15 more pixels.
    EXPECT_EQ(popup.MeasureItem("关闭\tF4", false), QSize(16 + metrics.horizontalAdvance("关闭 F4") + 6 + 15, 22));
    EXPECT_EQ(popup.MeasureItem(QString(), true).height(), 7);
    // On the bar an item is as wide as its text, without the pop-up's margins.
    EXPECT_EQ(bar.MeasureItem("关闭", false), QSize(plain, 22));
}

TEST(PVMenu, DrawsItemsInTheClientsLook) {
    const auto resource = ResourceMenu();
    CPVMenu bar;
    bar.CreateFromMenu(resource.get(), nullptr);
    const CPVMenu& popup = *bar.SubMenus()[0];
    const QColor column = CPVMenu::MenuBrushColor();
    const QColor white(Qt::white);

    const QImage plain = DrawItem(popup, "关闭", QStyleOptionMenuItem::Normal, false, QStyle::State_Enabled);
    // The coloured column covers x = 0 to 20 and the white ground starts at 21. An unchecked item
    // has nothing dark in the column; its text appears further right.
    EXPECT_EQ(plain.pixelColor(10, 2), column);
    EXPECT_EQ(plain.pixelColor(20, 2), column);
    EXPECT_EQ(plain.pixelColor(21, 2), white);
    EXPECT_EQ(plain.pixelColor(150, 20), white);
    EXPECT_EQ(DarkPixels(plain, 0, 21), 0);
    EXPECT_GT(DarkPixels(plain, 25, 60), 0);

    const QImage checked = DrawItem(popup, "打开", QStyleOptionMenuItem::Normal, true, QStyle::State_Enabled);
    // The check box is black at (4, 5) and (16, 17), inside the column that was free of dark
    // pixels for the unchecked item.
    EXPECT_EQ(checked.pixelColor(4, 5), QColor(Qt::black));
    EXPECT_EQ(checked.pixelColor(16, 17), QColor(Qt::black));
    EXPECT_GT(DarkPixels(checked, 5, 16), 10);

    const QImage selected = DrawItem(popup, "打开", QStyleOptionMenuItem::Normal, false,
                                     QStyle::State_Enabled | QStyle::State_Selected);
    // The selection starts one pixel in, with a black edge at x = 1, so the column still shows at
    // x = 0.
    EXPECT_EQ(selected.pixelColor(0, 10), column);
    EXPECT_EQ(selected.pixelColor(1, 10), QColor(Qt::black));
    EXPECT_EQ(selected.pixelColor(100, 10), CPVMenu::kSelectionColor);

    const QImage separator = DrawItem(popup, QString(), QStyleOptionMenuItem::Separator, false,
                                      QStyle::State_Enabled, QSize(160, 7));
    // Right of the column the line lies at y = 3 with white below it, while the magenta at y = 1
    // shows that nothing is painted there.
    EXPECT_EQ(separator.pixelColor(10, 3), column);
    EXPECT_EQ(separator.pixelColor(60, 3), CPVMenu::kDisabledColor);
    EXPECT_EQ(separator.pixelColor(60, 4), white);
    EXPECT_EQ(separator.pixelColor(60, 1), QColor(Qt::magenta));

    const QImage disabled = DrawItem(popup, "关闭", QStyleOptionMenuItem::Normal, false, QStyle::State_None);
    EXPECT_EQ(DarkPixels(disabled, 25, 60), 0);
    bool grey = false;
    // Smoothed glyph edges mix the text colour with the ground, so one pixel of the exact colour
    // is enough.
    for (int x = 25; x < 60; ++x)
        for (int y = 0; y < 22; ++y)
            grey = grey || disabled.pixelColor(x, y) == CPVMenu::kDisabledColor;
    EXPECT_TRUE(grey);

    const QImage tabbed = DrawItem(popup, "打开\tCtrl+O", QStyleOptionMenuItem::Normal, false, QStyle::State_Enabled);
    // The four spaces stand for the gap kept at the right edge: the accelerator's dark pixels must
    // lie within this strip but not in its last four spaces.
    const int accelerator = QFontMetrics(popup.font()).horizontalAdvance("Ctrl+O    ");
    EXPECT_GT(DarkPixels(tabbed, 160 - accelerator, 160), 0);
    EXPECT_EQ(DarkPixels(tabbed, 160 - QFontMetrics(popup.font()).horizontalAdvance("    "), 160), 0);
    // The item without an accelerator is the counter-check: the same strip stays empty.
    EXPECT_EQ(DarkPixels(plain, 160 - accelerator, 160), 0);
}
