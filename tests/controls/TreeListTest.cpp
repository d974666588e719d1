/*
 * Drives the tree and list controls as real widgets: colours are read back from grabbed viewports,
 * and mouse events are sent straight to a spin button or to the list's viewport. The tree tests
 * compare pixels after a picture or a background colour has been set. The list tests put a
 * CMyListCtrl into a small owner panel that supplies the in-place edit and records the row being
 * edited, so cell text, spin buttons and owner calls can be checked together. The text of column 1
 * is the number that the spin buttons step, and it is set after the row is inserted.
 */
#include "ControlsFixtures.h"
#include "controls/ListEditOwner.h"
#include "controls/MyListCtrl.h"
#include "controls/MySpinButton.h"
#include "controls/MyTreeCtrl.h"
#include "support/EventWait.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProxyStyle>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace ControlsFixtures;

TEST(MyTreeCtrl, ShowsItsBackgroundPictureBehindNearWhiteItems) {
    TempProgramFolder folder;
    WriteSolidBmp(folder, "skin/_Default/treeback.bmp", {10, 10}, QColor(10, 40, 70));
    CMyTreeCtrl tree;
    tree.resize(200, 120);
    tree.show();
    auto* group = new QTreeWidgetItem(&tree, QStringList("group"));
    new QTreeWidgetItem(group, QStringList("server"));

    EXPECT_FALSE(tree.SetBackgroundPicture(folder.File("skin/_Default/none.bmp")));
    tree.SetBkColor(QColor(192, 192, 192));
    // The group is collapsed, so only one row is visible and a point 5 pixels in from the bottom
    // right corner shows plain background.
    const QPoint empty = tree.viewport()->rect().bottomRight() - QPoint(5, 5);
    EXPECT_EQ(PixelAt(tree.viewport(), empty), QColor(192, 192, 192));

    ASSERT_TRUE(tree.SetBackgroundPicture(folder.File("skin/_Default/treeback.bmp")));
    EXPECT_EQ(PixelAt(tree.viewport(), empty), QColor(10, 40, 70));

    // The group shows "+" collapsed and "-" expanded, in near-white.
    const auto signPixels = [&] {
        const QImage image = tree.viewport()->grab().toImage();
        const QRect row = tree.visualItemRect(group);
        int nearWhite = 0;
        // Only the indentation strip is counted, which keeps the item's text out of the sum. The
        // picture's red value is 10, so just the sign's pixels can exceed 200.
        for (int x = 0; x < tree.indentation(); ++x)
            for (int y = row.top(); y <= row.bottom(); ++y)
                nearWhite += image.pixelColor(x, y).red() > 200 ? 1 : 0;
        return nearWhite;
    };
    const int plus = signPixels();
    tree.expandItem(group);
    const int minus = signPixels();
    // The minus has to draw something at all; the plus has a vertical stroke as well and therefore
    // more bright pixels.
    EXPECT_GT(minus, 0);
    EXPECT_GT(plus, minus);
}

TEST(MyTreeCtrl, ItemsStayReadableWithOrWithoutAPicture) {
    TempProgramFolder folder;
    WriteSolidBmp(folder, "skin/_Default/treeback.bmp", {10, 10}, QColor(10, 40, 70));
    struct Case {
        const char* picture; // nullptr: none
        QColor background;   // invalid: the default
    };
    const Case cases[] = {
        {nullptr, QColor()},
        {nullptr, QColor(230, 230, 200)},
        {nullptr, QColor(20, 20, 60)},
        {"skin/_Default/treeback.bmp", QColor()},
    };
    for (const Case& c : cases) {
        CMyTreeCtrl tree;
        tree.resize(200, 120);
        tree.show();
        auto* group = new QTreeWidgetItem(&tree, QStringList("WWWWWWWW"));
        new QTreeWidgetItem(group, QStringList("server"));
        if (c.picture) {
            ASSERT_TRUE(tree.SetBackgroundPicture(folder.File(c.picture)));
        }
        tree.SetBkColor(c.background);
        // The text's pixels differ clearly from the background beside it.
        const QImage image = tree.viewport()->grab().toImage();
        const QRect row = tree.visualItemRect(group);
        // Sampled 2 pixels from the row's right end, past the text. Lightness is the mean of the
        // largest and smallest colour channel: (20, 20, 60) gives 40, so some text pixel must
        // reach at least 161 to pass the limit of 120.
        const int background = image.pixelColor(row.right() - 2, row.center().y()).lightness();
        int contrast = 0;
        for (int x = row.left(); x < row.left() + 80; ++x)
            for (int y = row.top(); y <= row.bottom(); ++y)
                contrast = std::max(contrast, std::abs(image.pixelColor(x, y).lightness() - background));
        EXPECT_GT(contrast, 120) << (c.picture ? "picture" : "no picture") << " "
                                 << (c.background.isValid() ? c.background.name().toStdString() : "default");
    }
}

namespace {
// Both widgets are children of the panel, so Qt deletes them with it. The edit stays hidden until
// the list asks for it, and editingRow stays -1 until the list reports a row.
struct LoopSetup : QWidget, IListEditOwner {
    LoopSetup() : edit(new QLineEdit(this)), list(new CMyListCtrl(this)) {
        resize(400, 300);
        list->setGeometry(10, 10, 380, 280);
        list->setColumnCount(2);
        list->SetOwner(this);
        edit->hide();
    }
    QLineEdit* InplaceEdit() override { return edit; }
    void SetEditingRow(int row) override { editingRow = row; }

    QLineEdit* edit;
    CMyListCtrl* list;
    int editingRow = -1;
};
} // namespace

TEST(MyListCtrl, UpDownKeepsTheSecondsBetweenFiveAnd1800) {
    LoopSetup panel;
    CMyListCtrl& list = *panel.list;
    for (const char* seconds : {"3", "10", "1800", "x"}) {
        const int row = list.InsertSpinRow(list.topLevelItemCount(), "camera");
        list.topLevelItem(row)->setText(1, seconds);
    }
    // StepRow takes the button's id, which is 1000 plus the row, and not the row itself.
    ASSERT_EQ(list.SpinButton(3)->Id(), 1003);
    list.StepRow(1000, -1);
    list.StepRow(1001, +1);
    list.StepRow(1002, +1);
    list.StepRow(1003, +1);
    // 3 stepped down lands on the lower limit 5, 1800 stepped up stays there, and the text x steps
    // up to 1.
    const QStringList expected = {"5", "11", "1800", "1"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(list.topLevelItem(row)->text(1), expected[row]) << row;

    // The lowest pixel line belongs to the down half, and the press alone makes the step from 11
    // to 10.
    SendMouse(list.SpinButton(1), QEvent::MouseButtonPress, {1, list.SpinButton(1)->height() - 1});
    EXPECT_EQ(list.topLevelItem(1)->text(1), "10");
}

namespace {
// Short repeat times, so that a test waits little.
struct QuickRepeatStyle : QProxyStyle {
    // Repeating starts after 40 ms and continues every 10 ms; each other hint goes on to the base
    // style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_SpinBox_ClickAutoRepeatThreshold)
            return 40;
        if (hint == SH_SpinBox_ClickAutoRepeatRate)
            return 10;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

TEST(MyListCtrl, AHeldUpDownKeepsSteppingUntilReleased) {
    // Declared before the panel so that it outlives the spin button, because setStyle does not
    // take ownership.
    QuickRepeatStyle style;
    LoopSetup panel;
    CMyListCtrl& list = *panel.list;
    panel.show();
    list.InsertSpinRow(0, "camera");
    list.topLevelItem(0)->setText(1, "30");
    CMySpinButton* spin = list.SpinButton(0);
    spin->setStyle(&style);
    const auto seconds = [&] { return list.topLevelItem(0)->text(1).toInt(); };
    const auto settled = [&] {
        const int now = seconds();
        // The condition is never true, so the wait runs to its limit, which spans several repeat
        // intervals; a repeat still running would change the number.
        WaitFor([] { return false; }, 60);
        return now == seconds();
    };

    SendMouse(spin, QEvent::MouseButtonPress, {1, 1});
    EXPECT_EQ(seconds(), 31);
    EXPECT_TRUE(WaitFor([&] { return seconds() >= 35; }));
    SendMouse(spin, QEvent::MouseButtonRelease, {1, 1});
    EXPECT_TRUE(settled());

    // Down, until the row's edit disables the control.
    const int before = seconds();
    SendMouse(spin, QEvent::MouseButtonPress, {1, spin->height() - 1});
    EXPECT_TRUE(WaitFor([&] { return seconds() <= before - 3; }));
    // No release is sent here, so disabling the button has to end the repeat by itself.
    spin->setEnabled(false);
    EXPECT_TRUE(settled());

    // A modal window that opens while the button is held takes the release.
    spin->setEnabled(true);
    SendMouse(spin, QEvent::MouseButtonPress, {1, 1});
    EXPECT_TRUE(WaitFor([&] { return seconds() >= before; }));
    QDialog alarm;
    bool stoppedUnderTheModal = false;
    // The zero timer fires inside the event loop of exec(), so the number is watched while the
    // dialog is modal. Without accept() the exec() call would not return.
    QTimer::singleShot(0, &alarm, [&] {
        stoppedUnderTheModal = settled();
        alarm.accept();
    });
    alarm.exec();
    EXPECT_TRUE(stoppedUnderTheModal);
    EXPECT_TRUE(settled());
}

TEST(MyListCtrl, DeletingARowDropsTheLastUpDown) {
    LoopSetup panel;
    CMyListCtrl& list = *panel.list;
    panel.show();
    for (int i = 0; i < 3; ++i) {
        list.InsertSpinRow(i, QString("camera %1").arg(i));
        list.topLevelItem(i)->setText(1, "20");
    }
    // Buttons belong to positions, not to items: the button at position 2 goes, and button 1 now
    // steps the item that moved up, camera 2, from 20 to 21.
    list.DeleteRow(1);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.SpinButton(2), nullptr);
    EXPECT_EQ(list.topLevelItem(1)->text(0), "camera 2");
    list.StepRow(list.SpinButton(1)->Id(), +1);
    EXPECT_EQ(list.topLevelItem(1)->text(1), "21");
    const QRect row = list.visualItemRect(list.topLevelItem(1));
    // A QRect built from two corners includes both, so the button is 21 pixels wide.
    EXPECT_EQ(list.SpinButton(1)->geometry(), QRect(QPoint(row.right() - 30, row.top()), QPoint(row.right() - 10, row.bottom())));
}

TEST(MyListCtrl, DoubleClickEditsOnlyTheSecondColumnInPlace) {
    LoopSetup panel;
    CMyListCtrl& list = *panel.list;
    panel.show();
    for (int i = 0; i < 2; ++i) {
        list.InsertSpinRow(i, "camera");
        list.topLevelItem(i)->setText(1, QString::number(30 + i));
    }
    const QRect first = list.visualRect(list.model()->index(1, 0));
    SendMouse(list.viewport(), QEvent::MouseButtonDblClick, first.center());
    EXPECT_FALSE(panel.edit->isVisible());
    EXPECT_EQ(panel.editingRow, -1);

    const QRect second = list.visualRect(list.model()->index(1, 1));
    SendMouse(list.viewport(), QEvent::MouseButtonDblClick, second.center());
    EXPECT_TRUE(panel.edit->isVisible());
    EXPECT_EQ(panel.edit->text(), "31");
    EXPECT_EQ(panel.edit->cursorPosition(), 2);
    // The edit is a child of the panel, so the cell's viewport position has to be mapped into
    // panel coordinates.
    EXPECT_EQ(panel.edit->geometry().topLeft(), list.viewport()->mapTo(&panel, second.topLeft()));
    EXPECT_EQ(panel.editingRow, 1);
    EXPECT_TRUE(list.SpinButton(0)->isEnabled());
    EXPECT_FALSE(list.SpinButton(1)->isEnabled());
}
