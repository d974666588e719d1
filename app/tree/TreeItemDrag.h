#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>

#include <functional>

class CPreviewPlacement;
class QMouseEvent;
class QTreeWidget;
class QTreeWidgetItem;

// Dragging a device-tree item onto a preview cell. A left-button drag that
// starts on an item the placement lets go (CPreviewPlacement::CanStartDrag)
// shows the item at the cursor; where the button comes up the placement
// drops it, and a placed item becomes the tree's selection.
// The tree sees no mouse move or release of a running drag. GUI thread only.
class CTreeItemDrag : public QObject {
public:
    CTreeItemDrag(QTreeWidget& tree, CPreviewPlacement& placement);
    ~CTreeItemDrag() override;

    // Tried before the placement: true when it took the dropped item.
    using CameraDrop = std::function<bool(QTreeWidgetItem* item, const QPoint& global)>;
    void SetCameraDrop(CameraDrop drop) { m_cameraDrop = std::move(drop); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPress(const QMouseEvent& event);
    // True when the move belongs to a running drag.
    bool OnMove(const QMouseEvent& event);
    // True when the release ended a drag.
    bool OnRelease(const QMouseEvent& event);
    void Begin();
    void End();

    QTreeWidget& m_tree;
    CPreviewPlacement& m_placement;
    QPersistentModelIndex m_pressed;
    QPoint m_pressAt;
    bool m_dragging = false;
    CameraDrop m_cameraDrop;
};
