/*
 * Tests how a report list orders its rows, and how the list reports to its parent.
 * CReportColumnOrder is checked alone first: it decides on one kind for a whole column, then
 * returns row indexes sorted by that kind. The fixture then builds a CReportCtrl with four rows
 * inside a SearchDialog, which records the messages it gets. Tests compare the rows by their
 * display order and the messages by their exact count and content.
 */
#include "ControlsFixtures.h"
#include "common/MessageReceiver.h"
#include "controls/ReportColumnOrder.h"
#include "controls/ReportCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace ControlsFixtures;

namespace {
QStringList Sorted(const QStringList& texts, bool ascending = true) {
    QStringList sorted;
    // SortedIndexes returns positions in the original list, so the texts are looked up through
    // them.
    for (const int index : CReportColumnOrder(texts).SortedIndexes(ascending))
        sorted << texts[index];
    return sorted;
}

// A dialog that records the messages its report list sends.
struct SearchDialog : CMessageReceiver<QWidget> {
    bool OnMessage(CMessageEvent& message) override {
        messages.push_back({message.Message(), message.WParam(), message.LParam()});
        return true;
    }
    std::vector<std::array<intptr_t, 3>> messages;
};
} // namespace

TEST(ReportColumnOrder, ClassifiesTheColumnOnceAndSortsByIt) {
    struct Case {
        QStringList texts;
        CReportColumnOrder::Kind kind;
        QStringList ascending;
    };
    // Empty texts do not count towards the half: 20%, n/a, 9.5% and an empty one give 2 numbers in
    // 3 texts, so the column is numeric. For 10, 9.5 and A both hex and number read two of three;
    // hex comes earlier and wins, and 9.5 sorts first as unreadable. Adding x makes it two of
    // four, which is not more than half, so the column is text.
    const Case cases[] = {
        {{"10", "9", "A"}, CReportColumnOrder::kHex, {"9", "A", "10"}},
        {{"ff", "0x10", "2"}, CReportColumnOrder::kHex, {"2", "0x10", "ff"}},
        {{"10%", "9.5%", "100%"}, CReportColumnOrder::kNumber, {"9.5%", "10%", "100%"}},
        {{"-1.5", "2", "0.25"}, CReportColumnOrder::kNumber, {"-1.5", "0.25", "2"}},
        {{"192.168.1.20", "192.168.1.3", "10.0.0.255"}, CReportColumnOrder::kAddress,
         {"10.0.0.255", "192.168.1.3", "192.168.1.20"}},
        {{"2024-03-01 08:00:00", "2023-12-31 23:59:59", "2024-03-01"}, CReportColumnOrder::kDate,
         {"2023-12-31 23:59:59", "2024-03-01", "2024-03-01 08:00:00"}},
        {{"12:30", "9:05:00", "23:00"}, CReportColumnOrder::kDate, {"9:05:00", "12:30", "23:00"}},
        // Code-page bytes: GBK orders 北 (B1B1) before 东 (B6AB), Unicode the reverse.
        {{"北门", "Gate", "东门", "abc"}, CReportColumnOrder::kText, {"Gate", "abc", "北门", "东门"}},
        // Empty and unreadable texts keep the column's kind and sort first.
        {{"10", "", "2"}, CReportColumnOrder::kHex, {"", "2", "10"}},
        {{"20%", "n/a", "9.5%", ""}, CReportColumnOrder::kNumber, {"", "n/a", "9.5%", "20%"}},
        {{"192.168.1.20", "未知", "10.0.0.1", "", "192.168.1.3"}, CReportColumnOrder::kAddress,
         {"", "未知", "10.0.0.1", "192.168.1.3", "192.168.1.20"}},
        {{"2024-03-01", "?", "2023-12-31"}, CReportColumnOrder::kDate, {"?", "2023-12-31", "2024-03-01"}},
        // The kind that reads the most texts wins, the earlier on a tie; a
        // column that no kind reads for more than half of its texts is text.
        {{"1.5", "2", "3"}, CReportColumnOrder::kNumber, {"1.5", "2", "3"}},
        {{"10", "9.5", "A"}, CReportColumnOrder::kHex, {"9.5", "A", "10"}},
        {{"10", "9.5", "A", "x"}, CReportColumnOrder::kText, {"10", "9.5", "A", "x"}},
        {{"1.2.3.4", "1.2.3.40000"}, CReportColumnOrder::kText, {"1.2.3.4", "1.2.3.40000"}},
        {{"1.2.3.256", "1.2.3.4"}, CReportColumnOrder::kText, {"1.2.3.256", "1.2.3.4"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CReportColumnOrder(c.texts).ColumnKind(), c.kind) << c.texts.join(' ').toStdString();
        EXPECT_EQ(Sorted(c.texts), c.ascending) << c.texts.join(' ').toStdString();
        // No case holds two equal entries, so descending must be the exact mirror, with empty and
        // unreadable texts last.
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(Sorted(c.texts, false), descending) << c.texts.join(' ').toStdString();
    }
}

TEST(ReportColumnOrder, EqualTextsKeepTheirOrderBothWays) {
    // Enough texts that an unstable sort would mix equal ones.
    QStringList texts;
    // Since 7 leaves 1 when divided by 3, the texts run 0, 1, 2, 0, 1, 2 and so on, giving 20 of
    // each.
    for (int i = 0; i < 60; ++i)
        texts << QString::number(i * 7 % 3);
    for (const bool ascending : {true, false}) {
        const std::vector<int> order = CReportColumnOrder(texts).SortedIndexes(ascending);
        ASSERT_EQ(order.size(), size_t(60));
        for (size_t i = 1; i < order.size(); ++i) {
            const int before = texts[order[i - 1]].toInt();
            const int after = texts[order[i]].toInt();
            EXPECT_TRUE(ascending ? before <= after : before >= after) << i;
            // Equal texts must keep rising indexes in both directions, so a descending sort cannot
            // be made by reversing the ascending one.
            if (before == after) {
                EXPECT_LT(order[i - 1], order[i]) << "ascending " << ascending << " at " << i;
            }
        }
    }
}

class ReportCtrlTest : public ::testing::Test {
protected:
    // The dialog is the list's parent and receives its messages. It must be declared before the
    // list, as members are built in that order and the list needs it here.
    ReportCtrlTest() : list(new CReportCtrl(&dialog)) {
        dialog.resize(400, 300);
        list->setGeometry(0, 0, 400, 300);
        list->InsertColumn(0, "No.", CReportCtrl::LVCFMT_LEFT, 40);
        list->InsertColumn(1, "Address", CReportCtrl::LVCFMT_LEFT, 120);
        list->SetExtendedStyle(CReportCtrl::LVS_EX_CHECKBOXES | CReportCtrl::LVS_EX_FULLROWSELECT);
        const char* rows[][2] = {{"1", "192.168.1.20"}, {"2", "192.168.1.3"}, {"3", "10.1.1.1"}, {"4", "172.16.0.9"}};
        for (const auto& row : rows) {
            const int item = list->InsertItem(list->GetItemCount(), row[0]);
            list->SetItemText(item, 1, row[1]);
            // Values of 100 to 103 identify the rows after a sort has moved them.
            list->SetItemUserData(item, 100 + item);
        }
    }
    // Reads the column from top to bottom as displayed, so the result shows the current order.
    QStringList Column(int column) const {
        QStringList texts;
        for (int i = 0; i < list->GetItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }

    SearchDialog dialog;
    CReportCtrl* list;
};

TEST_F(ReportCtrlTest, SortsByColumnKeepingItemsWholeAndTellsTheParent) {
    list->topLevelItem(1)->setSelected(true);
    list->SetItemStates(1, true);
    list->SortItems(1, true);
    EXPECT_EQ(Column(1), QStringList({"10.1.1.1", "172.16.0.9", "192.168.1.3", "192.168.1.20"}));
    EXPECT_EQ(Column(0), QStringList({"3", "4", "2", "1"}));
    EXPECT_EQ(list->GetItemUserData(2), 101u);
    EXPECT_EQ(list->ItemStates(2), CReportCtrl::kSelected | CReportCtrl::kChecked | CReportCtrl::kNotFocused);
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0], (std::array<intptr_t, 3>{WM_REPORT_SORTED, 1, 1}));

    // Columns 0 and 1 exist, so 2 and -1 are the nearest invalid ones. They must be ignored
    // without a message to the parent.
    list->SortItems(2, true); // no such column
    list->SortItems(-1, true);
    EXPECT_EQ(dialog.messages.size(), 1u);
}

TEST_F(ReportCtrlTest, HeadingClicksToggleTheDirectionUntilTheListChanges) {
    // Emits the header's signal directly, so the test needs no visible heading and no mouse
    // position.
    const auto click = [&](int column) { emit list->header()->sectionClicked(column); };
    click(1);
    EXPECT_TRUE(list->SortAscending());
    click(1);
    EXPECT_FALSE(list->SortAscending());
    EXPECT_EQ(Column(1).front(), "192.168.1.20");
    click(1);
    EXPECT_TRUE(list->SortAscending());
    // Changing a text may break the order, so the list forgets its sort column. The row now at the
    // top is the one numbered 3, which becomes 7.
    list->SetItemText(0, 0, "7");
    EXPECT_EQ(list->SortColumn(), -1);
    // The last sort was ascending, so a plain toggle would now give descending; after the change
    // the click starts over with ascending.
    click(1);
    EXPECT_TRUE(list->SortAscending());
    // A different column also starts with ascending.
    click(0);
    EXPECT_EQ(Column(0), QStringList({"1", "2", "4", "7"}));
}

TEST_F(ReportCtrlTest, CountsAndDeletesByItemState) {
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(1)->setSelected(true);
    list->SetItemStates(1, true);
    list->SetItemStates(2, true);
    EXPECT_EQ(list->GetItemCountByState(CReportCtrl::kAll), 4);
    EXPECT_EQ(list->GetItemCountByState(CReportCtrl::kChecked), 2);
    // Flags combine as "and": rows 0 and 1 are selected, rows 1 and 2 checked, so row 0 alone is
    // selected and not checked. A state of 0 matches nothing.
    EXPECT_EQ(list->GetItemCountByState(CReportCtrl::kSelected | CReportCtrl::kNotChecked), 1);
    EXPECT_EQ(list->GetItemCountByState(0), 0);

    EXPECT_EQ(list->DeleteItems(CReportCtrl::kSelected | CReportCtrl::kChecked), 1);
    EXPECT_EQ(Column(0), QStringList({"1", "3", "4"}));
    // kAll outweighs the flags beside it: one of the three remaining rows is checked, yet all
    // three are deleted.
    EXPECT_EQ(list->DeleteItems(CReportCtrl::kAll | CReportCtrl::kChecked), 3);
    EXPECT_EQ(list->GetItemCount(), 0);
    // Asking for a row that does not exist gives 0.
    EXPECT_EQ(list->GetItemUserData(0), 0u);
}

TEST_F(ReportCtrlTest, OnlyCheckBoxClicksAreReported) {
    dialog.show();
    QTreeWidgetItem* item = list->topLevelItem(2);
    const QRect row = list->visualItemRect(item);
    // The first column is 40 wide, so 60 from the left lies in the second one, away from the check
    // box.
    const QPoint label(row.left() + 60, row.center().y());
    SendMouse(list->viewport(), QEvent::MouseButtonPress, label);
    SendMouse(list->viewport(), QEvent::MouseButtonRelease, label);
    EXPECT_TRUE(dialog.messages.empty());

    // The check box sits at the left of the first column.
    QPoint box;
    // Tries one pixel after another, as the box's exact place depends on the style, and stops at
    // the first hit because another click would clear the check again. A null point works as "not
    // found", since y in the third row is never 0.
    for (int x = row.left(); x < row.left() + 40 && box.isNull(); ++x) {
        const QPoint at(x, row.center().y());
        // Row 0 is selected again before each click, so the count of 1 below proves that the click
        // on the box moved the selection to row 2.
        list->topLevelItem(0)->setSelected(true);
        SendMouse(list->viewport(), QEvent::MouseButtonPress, at);
        SendMouse(list->viewport(), QEvent::MouseButtonRelease, at);
        if (item->checkState(0) == Qt::Checked)
            box = at;
    }
    ASSERT_FALSE(box.isNull());
    // The clicks that missed the box sent nothing; the one message comes from the hit and names
    // row 2.
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0], (std::array<intptr_t, 3>{WM_REPORT_CHECK_CLICKED, 2, 513}));
    EXPECT_EQ(list->GetItemCountByState(CReportCtrl::kSelected), 1);
    EXPECT_EQ(list->ItemStates(2) & (CReportCtrl::kSelected | CReportCtrl::kFocused),
              CReportCtrl::kSelected | CReportCtrl::kFocused);

    // A Qt item view normally toggles the current item's check box on the space bar. This list
    // must not, so the box checked above stays checked.
    list->setCurrentItem(item);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(list, &space);
    EXPECT_EQ(item->checkState(0), Qt::Checked);
}
