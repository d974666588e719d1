/*
 * A flat report list on top of QTreeWidget whose rows are top-level items. m_formats holds one
 * alignment per column and also serves as the column count for range checks. A header click goes
 * through OnColumnClick to SortItems, which gets the order from CReportColumnOrder, rebuilds the
 * rows and tells the parent. Check box clicks are found by comparing the state noted at the press
 * with the state after the release. Counting and deleting by state share ItemStates and Matches.
 */
#include "controls/ReportCtrl.h"

#include "common/MessageEvent.h"
#include "controls/ReportColumnOrder.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace {
// Kept in column 0 but belonging to the row.
constexpr int kUserDataRole = Qt::UserRole;

Qt::Alignment AlignmentOf(int format) {
    switch (format) {
    case CReportCtrl::LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case CReportCtrl::LVCFMT_CENTER:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The mouse message of a press or a double click.
int MouseMessage(Qt::MouseButton button, bool doubleClick) {
    switch (button) {
    case Qt::LeftButton:
        return doubleClick ? 515 : 513;
    case Qt::RightButton:
        return doubleClick ? 518 : 516;
    case Qt::MiddleButton:
        return doubleClick ? 521 : 519;
    default:
        return 0;
    }
}

// Apart from kAll, each bit of the mask must be present: kSelected | kChecked matches only rows
// that are both. An empty mask matches nothing.
bool Matches(int mask, int states) { return mask != 0 && ((mask & CReportCtrl::kAll) || (mask & ~states) == 0); }

// Moves text, alignment and icon only. The check state and user data stay in column 0, because
// they belong to the row and not to the cell. Clearing the source leaves an empty cell for the new
// column.
void MoveCell(QTreeWidgetItem* item, int from, int to) {
    for (const int role : {int(Qt::DisplayRole), int(Qt::TextAlignmentRole), int(Qt::DecorationRole)}) {
        item->setData(to, role, item->data(from, role));
        item->setData(from, role, QVariant());
    }
}
} // namespace

CReportCtrl::CReportCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setColumnCount(0);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, &CReportCtrl::OnColumnClick);
}

int CReportCtrl::InsertColumn(int index, const QString& heading, int format, int width) {
    const int count = static_cast<int>(m_formats.size());
    // An index out of range is moved to the nearest end, so callers should use the returned
    // column.
    const int column = std::clamp(index, 0, count);
    setColumnCount(count + 1);
    QTreeWidgetItem* heads = headerItem();
    // The new column is added at the end and the cells are shifted to open the gap, from the right
    // so that none is overwritten. Inserting at 1 among 3 columns moves 2 to 3, then 1 to 2.
    for (int i = count; i > column; --i) {
        MoveCell(heads, i - 1, i);
        for (int row = 0; row < topLevelItemCount(); ++row)
            MoveCell(topLevelItem(row), i - 1, i);
    }
    m_formats.insert(m_formats.begin() + column, format);
    heads->setText(column, heading);
    heads->setTextAlignment(column, AlignmentOf(format));
    // A negative width keeps the header's default.
    if (width >= 0)
        header()->resizeSection(column, width);
    return column;
}

int CReportCtrl::InsertItem(int index, const QString& text) {
    // A new row may not fit the sorted order, so the next header click starts ascending again.
    ForgetSort();
    const int row = std::clamp(index, 0, topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    if (!m_formats.empty())
        item->setTextAlignment(0, AlignmentOf(m_formats[0]));
    item->setData(0, kUserDataRole, 0u);
    ApplyCheckBox(item);
    insertTopLevelItem(row, item);
    return row;
}

void CReportCtrl::SetItemText(int item, int column, const QString& text) {
    ForgetSort();
    QTreeWidgetItem* row = topLevelItem(item);
    if (!row || column < 0 || column >= static_cast<int>(m_formats.size()))
        return;
    row->setText(column, text);
    row->setTextAlignment(column, AlignmentOf(m_formats[column]));
}

void CReportCtrl::SetItemUserData(int item, uint32_t value) {
    if (QTreeWidgetItem* row = topLevelItem(item))
        row->setData(0, kUserDataRole, value);
}

uint32_t CReportCtrl::GetItemUserData(int item) const {
    const QTreeWidgetItem* row = topLevelItem(item);
    // A missing row gives 0, the same as a row whose value was never set.
    return row ? row->data(0, kUserDataRole).toUInt() : 0;
}

int CReportCtrl::ItemStates(int item) const {
    const QTreeWidgetItem* row = topLevelItem(item);
    if (!row)
        return 0;
    // Each pair contributes exactly one bit, so a mask can also ask for the absence of a state.
    // With check boxes off each row counts as not checked.
    return (row->isSelected() ? kSelected : kNotSelected) |
           (m_checkBoxes && row->checkState(0) == Qt::Checked ? kChecked : kNotChecked) |
           (currentItem() == row ? kFocused : kNotFocused);
}

int CReportCtrl::GetItemCountByState(int mask) const {
    int count = 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        count += Matches(mask, ItemStates(i)) ? 1 : 0;
    return count;
}

int CReportCtrl::DeleteItems(int mask) {
    if (mask & kAll) {
        const int count = topLevelItemCount();
        clear();
        return count;
    }
    setUpdatesEnabled(false);
    int deleted = 0;
    // Going from the last row up, a removal does not shift the rows still to be visited.
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        if (Matches(mask, ItemStates(i))) {
            // takeTopLevelItem passes ownership to the caller, so the row is deleted here.
            delete takeTopLevelItem(i);
            ++deleted;
        }
    }
    setUpdatesEnabled(true);
    return deleted;
}

bool CReportCtrl::SetItemStates(int item, bool check) {
    QTreeWidgetItem* row = topLevelItem(item);
    if (!row)
        return false;
    row->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    return true;
}

void CReportCtrl::SetExtendedStyle(unsigned style) {
    m_checkBoxes = (style & LVS_EX_CHECKBOXES) != 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        ApplyCheckBox(topLevelItem(i));
}

void CReportCtrl::ApplyCheckBox(QTreeWidgetItem* item) const {
    if (m_checkBoxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Rows that already have a check state keep it when the style is set again.
        if (!item->data(0, Qt::CheckStateRole).isValid())
            item->setCheckState(0, Qt::Unchecked);
    } else {
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // Qt draws a box wherever this role holds a value, so clearing the flag alone would leave
        // it visible. The check states are lost with it.
        item->setData(0, Qt::CheckStateRole, QVariant());
    }
}

bool CReportCtrl::IsSortable() const { return !isHeaderHidden() && header()->sectionsClickable(); }

void CReportCtrl::SortItems(int column, bool ascending) {
    if (column < 0 || column >= static_cast<int>(m_formats.size()) || !IsSortable())
        return;
    m_sortColumn = column;
    m_sortAscending = ascending;

    QStringList texts;
    for (int i = 0; i < topLevelItemCount(); ++i)
        texts << topLevelItem(i)->text(column);
    const std::vector<int> order = CReportColumnOrder(texts).SortedIndexes(ascending);

    // Focus and selection do not survive taking the rows out of the tree, so both are noted first.
    // The selected flags use the old row numbers, like the items.
    QTreeWidgetItem* focused = currentItem();
    std::vector<QTreeWidgetItem*> items;
    std::vector<bool> selected;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        items.push_back(topLevelItem(i));
        selected.push_back(topLevelItem(i)->isSelected());
    }
    setUpdatesEnabled(false);
    // Taken rows are not deleted; the items vector holds them until they are added again.
    while (topLevelItemCount() > 0)
        takeTopLevelItem(topLevelItemCount() - 1);
    for (const int index : order)
        addTopLevelItem(items[index]);
    // NoUpdate moves the focus without touching the selection, which is restored separately below.
    if (focused)
        selectionModel()->setCurrentIndex(indexFromItem(focused), QItemSelectionModel::NoUpdate);
    for (const int index : order)
        items[index]->setSelected(selected[index]);
    setUpdatesEnabled(true);

    // Sent last, when rows, focus and selection are already in their new places.
    SendMessage(parentWidget(), WM_REPORT_SORTED, column, ascending ? 1 : 0);
}

void CReportCtrl::OnColumnClick(int column) {
    // The first click on a column sorts ascending and further clicks on it alternate. After
    // ForgetSort the column is -1, which matches none, so the next click is ascending.
    SortItems(column, column != m_sortColumn || !m_sortAscending);
}

void CReportCtrl::ForgetSort() {
    m_sortColumn = -1;
    m_sortAscending = true;
}

void CReportCtrl::NoteCheckClick(QMouseEvent* event, bool doubleClick) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Column 0 is used whichever cell was hit, since the check box is there. The persistent index
    // follows the row if others are inserted or removed before the release, and becomes invalid if
    // the row itself goes.
    m_pressedItem = index.isValid() ? model()->index(index.row(), 0) : QModelIndex();
    m_pressedCheck = index.isValid() ? itemFromIndex(m_pressedItem)->checkState(0) : Qt::Unchecked;
    m_pressMessage = MouseMessage(event->button(), doubleClick);
}

void CReportCtrl::mousePressEvent(QMouseEvent* event) {
    // Noted before Qt handles the press, so that the release has the earlier check state to
    // compare with.
    NoteCheckClick(event, false);
    QTreeWidget::mousePressEvent(event);
}

void CReportCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click here and not to mousePressEvent, so it has to
    // be noted too.
    NoteCheckClick(event, true);
    QTreeWidget::mouseDoubleClickEvent(event);
}

// Qt changes a check box when the button comes up: an item whose check
// changed since the press becomes the only selected, focused item.
void CReportCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    QTreeWidgetItem* item = m_pressedItem.isValid() ? itemFromIndex(m_pressedItem) : nullptr;
    // Cleared so that a release without a new press finds no row.
    m_pressedItem = QPersistentModelIndex();
    if (!m_checkBoxes || !item || item->checkState(0) == m_pressedCheck)
        return;
    clearSelection();
    item->setSelected(true);
    // NoUpdate keeps the selection just made while the focus moves to the same row.
    selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::NoUpdate);
    SendMessage(parentWidget(), WM_REPORT_CHECK_CLICKED, indexOfTopLevelItem(item), m_pressMessage);
}

void CReportCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        // Space is swallowed, so the keyboard neither toggles a check box nor changes the
        // selection with it, and the parent gets no key event.
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
