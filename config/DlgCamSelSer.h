#pragma once

#include "controls/BkDialog.h"

#include <functional>
#include <vector>

class CRecGroup;
class CTermCamera;
class QTreeWidget;
class QTreeWidgetItem;

// "选择摄像机": the project, its groups, servers and cameras with check
// boxes, without the cameras the caller already holds (nothing when the
// project has no name). Ticking an item ticks everything below it; OK
// hands back the ticked cameras.
class CDlgCamSelSer : public CBkDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 247;
    enum : int { kOk = 1, kCancel = 2, kTree = 1208 };
    using Held = std::function<bool(const CTermCamera&)>;

    CDlgCamSelSer(const CRecGroup* tree, const Held& held, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return m_tree; }
    // The ticked cameras, in tree order.
    std::vector<CTermCamera*> TickedCameras() const;

private:
    void TickBelow(QTreeWidgetItem* item);

    QTreeWidget* m_tree = nullptr;
};
