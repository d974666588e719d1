/*
 * Shows a device tree and returns the server picked from it. The constructor copies the names into
 * items, each tagged with its kind, and server items also carry a pointer to the live object. Both
 * OK and a double click end in Take, which stores the result and closes the dialog.
 */
#include "config/DlgSelServer.h"

#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"
#include "model/RecGroup.h"
#include "model/TermData.h"
#include "model/TermServer.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {
enum Kind { kProject, kGroup, kServer };
constexpr int kKindRole = Qt::UserRole;
constexpr int kServerRole = Qt::UserRole + 1;

QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, Kind kind)
{
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setData(0, kKindRole, kind);
    return item;
}

void AddGroup(QTreeWidgetItem* parent, const CTermData& group)
{
    QTreeWidgetItem* item = AddItem(parent, group.m_strName, kGroup);
    // Subgroups come first and recurse, so the servers of a group stand below its nested groups.
    for (const auto& sub : group.m_listGroups)
        AddGroup(item, *sub);
    // The item does not own the server: the pointer is good only as long as the tree keeps the
    // object. It is stored as void* and has to be read back as void*.
    for (const auto& server : group.m_listServers)
        AddItem(item, server->m_strName, kServer)->setData(0, kServerRole, QVariant::fromValue<void*>(server.get()));
    item->setExpanded(true);
}
} // namespace

CDlgSelServer::CDlgSelServer(const CRecGroup* tree, QWidget* parent) : CBkDialog(kDialog, parent)
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("服务器选择"));
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    m_tree = Add<QTreeWidget>(this, kTree, QRect(10, 10, 260, 320));
    m_tree->setHeaderHidden(true);
    m_tree->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(192, 192, 192); }"));
    // With no tree or an unnamed project the list stays empty, and OK can then only show the
    // message.
    if (tree && !tree->m_strName.isEmpty()) {
        auto* project = new QTreeWidgetItem(m_tree, QStringList{tree->m_strName});
        project->setData(0, kKindRole, kProject);
        for (const auto& group : tree->m_listGroups)
            AddGroup(project, *group);
        project->setExpanded(true);
    }
    // A double click on the project or a group is ignored here and just expands or collapses it.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item->data(0, kKindRole).toInt() == kServer)
            Take(item);
    });
    auto* ok = Add<QPushButton>(this, kOk, QRect(60, 340, 90, 28), QStringLiteral("确定"));
    auto* cancel = Add<QPushButton>(this, kCancel, QRect(170, 340, 90, 28), QStringLiteral("取消"));
    connect(ok, &QPushButton::clicked, this, &CDlgSelServer::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgSelServer::reject);
    resize(280, 380);
    TranslateDialog(kDialog, this);
}

void CDlgSelServer::Take(QTreeWidgetItem* item)
{
    m_pServer = static_cast<CTermServer*>(item->data(0, kServerRole).value<void*>());
    m_strName = m_pServer->m_strName;
    // Calls the base class directly, because this class's accept would call Take again without
    // end.
    CBkDialog::accept();
}

void CDlgSelServer::accept()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || item->data(0, kKindRole).toInt() != kServer) {
        m_showMessage(GetLangString(kNoServerText));
        return;
    }
    Take(item);
}
