/*
 * Offers the camera tree with check boxes and returns the cameras that were ticked. The
 * constructor builds project, groups, servers and cameras from top to bottom, asking the held
 * predicate about each camera. A tick is passed down by TickBelow(), never up, so a parent's box
 * says nothing certain about its children. TickedCameras() therefore looks at camera rows alone.
 */
#include "config/DlgCamSelSer.h"

#include "common/Lang.h"
#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
// Holds the camera pointer on camera rows. Other rows leave it unset, which reads back as null and
// tells them apart.
constexpr int kCameraRole = Qt::UserRole;

QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text)
{
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

void AddServer(QTreeWidgetItem* parent, const CTermServer& server, const CDlgCamSelSer::Held& held)
{
    QTreeWidgetItem* item = AddItem(parent, server.m_strName);
    // A held camera gets no row, but its server does, even if that leaves the server empty.
    for (const auto& camera : server.m_listCameras) {
        // The row stores a plain pointer; the server's list still owns the camera, so the tree
        // must outlive the use of the result.
        if (!held(*camera))
            AddItem(item, camera->m_strName)->setData(0, kCameraRole, QVariant::fromValue<void*>(camera.get()));
    }
    item->setExpanded(true);
}

// Recurses through the subgroups first and then adds the group's own servers. Only groups directly
// under the project start expanded; nested ones pass false and start collapsed.
void AddGroup(QTreeWidgetItem* parent, const CTermData& group, const CDlgCamSelSer::Held& held, bool expand)
{
    QTreeWidgetItem* item = AddItem(parent, group.m_strName);
    for (const auto& sub : group.m_listGroups)
        AddGroup(item, *sub, held, false);
    for (const auto& server : group.m_listServers)
        AddServer(item, *server, held);
    item->setExpanded(expand);
}
} // namespace

CDlgCamSelSer::CDlgCamSelSer(const CRecGroup* tree, const Held& held, QWidget* parent) : CBkDialog(kDialog, parent)
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("选择摄像机"));
    m_tree = Add<QTreeWidget>(this, kTree, QRect(10, 10, 280, 340));
    m_tree->setHeaderHidden(true);
    m_tree->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(192, 192, 192); }"));
    // A null or unnamed project leaves the tree empty, so OK then returns no cameras.
    if (tree && !tree->m_strName.isEmpty()) {
        auto* project = new QTreeWidgetItem(m_tree, QStringList{tree->m_strName});
        project->setCheckState(0, Qt::Unchecked);
        for (const auto& group : tree->m_listGroups)
            AddGroup(project, *group, held, true);
        project->setExpanded(true);
    }
    // Connected after the tree is built, because setting the first check states would otherwise
    // call TickBelow() for the new items.
    connect(m_tree, &QTreeWidget::itemChanged, this, &CDlgCamSelSer::TickBelow);
    auto* ok = Add<QPushButton>(this, kOk, QRect(70, 360, 90, 28), QStringLiteral("确定"));
    auto* cancel = Add<QPushButton>(this, kCancel, QRect(180, 360, 90, 28), QStringLiteral("取消"));
    connect(ok, &QPushButton::clicked, this, &CDlgCamSelSer::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgCamSelSer::reject);
    resize(300, 400);
    TranslateDialog(kDialog, this);
}

void CDlgCamSelSer::TickBelow(QTreeWidgetItem* item)
{
    // setCheckState() below would emit itemChanged again and re-enter this method for each child.
    const QSignalBlocker block(m_tree);
    m_tree->setCurrentItem(item);
    const Qt::CheckState state = item->checkState(0);
    QTreeWidgetItemIterator it(item);
    // The iterator walks on in tree order past the item's subtree, so each row is tested by
    // climbing its parents. Ticking server A with cameras 1 and 2 sets both; the next row, server
    // B, climbs to null without meeting A and ends the loop.
    for (++it; *it; ++it) {
        QTreeWidgetItem* below = *it;
        QTreeWidgetItem* up = below->parent();
        while (up && up != item)
            up = up->parent();
        if (!up)
            break;
        below->setCheckState(0, state);
    }
}

std::vector<CTermCamera*> CDlgCamSelSer::TickedCameras() const
{
    std::vector<CTermCamera*> cameras;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        auto* camera = static_cast<CTermCamera*>((*it)->data(0, kCameraRole).value<void*>());
        // A ticked group or server has no camera pointer and is dropped here; its cameras count
        // through their own ticks.
        if (camera && (*it)->childCount() == 0 && (*it)->checkState(0) == Qt::Checked)
            cameras.push_back(camera);
    }
    return cameras;
}
