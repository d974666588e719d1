/*
 * An event filter on the tree's viewport turns press, move and release into a drag. OnPress
 * remembers the item, OnMove starts the drag once the pointer has travelled far enough, and
 * OnRelease offers the item to the drop handlers. Begin and End pair the override cursor with
 * m_dragging.
 */
#include "app/tree/TreeItemDrag.h"

#include "app/mainwindow/PreviewPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>

namespace {

// The item's icon and text as the cursor of the drag.
QCursor DragCursor(const QTreeWidgetItem& item, const QFont& font) {
    const QString text = item.text(0);
    const QFontMetrics metrics(font);
    // The text starts at 20, after the 16-pixel icon and its margins, and 4 pixels follow it. A
    // font 13 high gives a picture 20 high with the icon at y 2.
    const QSize size(metrics.horizontalAdvance(text) + 24, std::max(metrics.height(), 16) + 4);
    QPixmap picture(size);
    picture.fill(QColor(1, 40, 68, 200));
    QPainter painter(&picture);
    painter.drawPixmap(2, (size.height() - 16) / 2, item.icon(0).pixmap(16, 16));
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(QRect(20, 0, size.width() - 20, size.height()), Qt::AlignVCenter, text);
    return QCursor(picture, 0, 0);
}

} // namespace

CTreeItemDrag::CTreeItemDrag(QTreeWidget& tree, CPreviewPlacement& placement) : m_tree(tree), m_placement(placement) {
    // Mouse events of an item view arrive at its viewport, so a filter on the tree itself would
    // miss them.
    m_tree.viewport()->installEventFilter(this);
}

CTreeItemDrag::~CTreeItemDrag() {
    End();
}

bool CTreeItemDrag::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        OnPress(static_cast<QMouseEvent&>(*event));
        return false;
    case QEvent::MouseMove:
        return OnMove(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
        return OnRelease(static_cast<QMouseEvent&>(*event));
    default:
        return false;
    }
}

void CTreeItemDrag::OnPress(const QMouseEvent& event) {
    // Any new press cancels a running drag: after a right press, the left release no longer drops
    // anything.
    End();
    m_pressed = QPersistentModelIndex();
    if (event.button() != Qt::LeftButton)
        return;
    const QPoint at = event.position().toPoint();
    // A persistent index follows its row when others move and turns invalid when the row is
    // removed. Empty space gives an invalid index, which OnMove ignores.
    m_pressed = m_tree.indexAt(at);
    m_pressAt = at;
}

bool CTreeItemDrag::OnMove(const QMouseEvent& event) {
    if (m_dragging)
        return true;
    if (!(event.buttons() & Qt::LeftButton) || !m_pressed.isValid())
        return false;
    if ((event.position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return false;
    QTreeWidgetItem* item = m_tree.itemFromIndex(m_pressed);
    if (!item || !m_placement.CanStartDrag(item)) {
        // Forgetting the item means the placement is asked once per press, not at each further
        // move.
        m_pressed = QPersistentModelIndex();
        return false;
    }
    Begin();
    return true;
}

bool CTreeItemDrag::OnRelease(const QMouseEvent& event) {
    if (!m_dragging || event.button() != Qt::LeftButton)
        return false;
    // The tree may have been rebuilt meanwhile: the index is then invalid.
    QTreeWidgetItem* item = m_pressed.isValid() ? m_tree.itemFromIndex(m_pressed) : nullptr;
    // The cursor is restored before the drop handlers run, so nothing they do happens under the
    // drag picture.
    End();
    m_pressed = QPersistentModelIndex();
    const QPoint global = event.globalPosition().toPoint();
    if (item && ((m_cameraDrop && m_cameraDrop(item, global)) || m_placement.Drop(item, global)))
        m_tree.setCurrentItem(item);
    return true;
}

void CTreeItemDrag::Begin() {
    m_dragging = true;
    QTreeWidgetItem* item = m_tree.itemFromIndex(m_pressed);
    QApplication::setOverrideCursor(DragCursor(*item, m_tree.font()));
}

void CTreeItemDrag::End() {
    // Override cursors form a stack, so a restore without a matching Begin could remove someone
    // else's.
    if (!m_dragging)
        return;
    m_dragging = false;
    QApplication::restoreOverrideCursor();
}
