/*
 * Keeps an up-down control for each row on top of a tree widget and lets the number in column 1 be
 * stepped or edited. A control's id is 1000 plus its index in m_spinButtons, and that index is the
 * row, so controls belong to positions and not to items. After inserting, deleting, scrolling or a
 * layout change they are all placed again. A control steps its row through StepRow; a double click
 * opens the owner's edit box over the cell.
 */
#include "controls/MyListCtrl.h"

#include "controls/ListEditOwner.h"
#include "controls/MySpinButton.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

namespace {
constexpr int kEditColumn = 1;
constexpr int kEditTextLimit = 127;
} // namespace

CMyListCtrl::CMyListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setSectionsMovable(false);
}

int CMyListCtrl::InsertSpinRow(int item, const QString& text) {
    // An index out of range is moved to the nearest end: -1 inserts at the top, a too large one
    // appends.
    const int row = std::clamp(item, 0, topLevelItemCount());
    insertTopLevelItem(row, new QTreeWidgetItem(QStringList(text)));
    // The new control always serves the last row: with three present it gets id 1003 and row 3,
    // even if the item went in at row 0. Its parent is the viewport, whose coordinates
    // visualItemRect uses.
    auto* spin = new CMySpinButton(this, kFirstSpinId + static_cast<int>(m_spinButtons.size()), viewport());
    m_spinButtons.push_back(spin);
    // A child added to a window already on screen stays hidden until shown.
    spin->show();
    PlaceSpinButtons();
    return row;
}

void CMyListCtrl::DeleteRow(int row) {
    // Of three rows, deleting row 0 removes control 1002; 1000 and 1001 then serve the two rows
    // left.
    if (row >= 0 && row < static_cast<int>(m_spinButtons.size())) {
        delete m_spinButtons.back();
        m_spinButtons.pop_back();
    }
    delete takeTopLevelItem(row);
    PlaceSpinButtons();
}

void CMyListCtrl::StepRow(int spinId, int delta) {
    QTreeWidgetItem* item = topLevelItem(spinId - kFirstSpinId);
    if (!item)
        return;
    // An empty or non-numeric text counts as 0.
    const int value = item->text(kEditColumn).trimmed().toInt();
    // Each direction checks just the end it moves towards: 5 stays 5 going down, 1800 stays 1800
    // going up.
    const int stepped = delta < 0 ? std::max(value - 1, kMinimumSeconds) : std::min(value + 1, kMaximumSeconds);
    item->setText(kEditColumn, QString::number(stepped));
}

CMySpinButton* CMyListCtrl::SpinButton(int row) const {
    return row >= 0 && row < static_cast<int>(m_spinButtons.size()) ? m_spinButtons[row] : nullptr;
}

void CMyListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    QLineEdit* edit = m_owner ? m_owner->InplaceEdit() : nullptr;
    if (!index.isValid() || index.column() != kEditColumn || !edit)
        return;
    const int row = index.row();
    const QRect cell = visualRect(index);
    // The edit box may have another parent than the list, so the cell's corner is converted
    // through screen coordinates.
    const QPoint global = viewport()->mapToGlobal(cell.topLeft());
    const QPoint inParent = edit->parentWidget() ? edit->parentWidget()->mapFromGlobal(global) : global;
    edit->setText(topLevelItem(row)->text(kEditColumn).left(kEditTextLimit));
    edit->setGeometry(QRect(inParent, cell.size()));
    edit->show();
    edit->raise();
    edit->end(false);
    edit->setFocus();
    // Disables the control of the edited row, which also stops its repeat, and enables the others,
    // including one disabled by an earlier edit.
    for (size_t i = 0; i < m_spinButtons.size(); ++i)
        m_spinButtons[i]->setEnabled(static_cast<int>(i) != row);
    m_owner->SetEditingRow(row);
}

void CMyListCtrl::scrollContentsBy(int dx, int dy) {
    // Scroll first, so that the row rectangles read afterwards are the new ones.
    QTreeWidget::scrollContentsBy(dx, dy);
    PlaceSpinButtons();
}

void CMyListCtrl::updateGeometries() {
    QTreeWidget::updateGeometries();
    PlaceSpinButtons();
}

void CMyListCtrl::PlaceSpinButtons() {
    for (CMySpinButton* spin : m_spinButtons)
        PlaceSpinButton(spin, spin->Id() - kFirstSpinId);
}

// Beside its row, 20 pixels wide and 10 from the right end; collapsed while
// the row is scrolled out of the top.
void CMyListCtrl::PlaceSpinButton(CMySpinButton* spin, int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    const QRect bounds = item ? visualItemRect(item) : QRect();
    if (!item || bounds.top() < 0) {
        spin->setGeometry(0, 0, 0, 0);
        return;
    }
    // With a right edge of 299 the control spans x 269 to 289.
    spin->setGeometry(QRect(QPoint(bounds.right() - 30, bounds.top()), QPoint(bounds.right() - 10, bounds.bottom())));
}
