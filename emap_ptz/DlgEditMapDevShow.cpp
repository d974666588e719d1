/*
 * Builds a check-box tree of groups, servers and the devices that EMapEditing::Pickable allows for
 * one type, and reports the ticked devices. The constructor fills the tree recursively;
 * OnItemChanged then carries a tick downwards, and Checked reads the result from the rows
 * themselves, so it must be called while the dialog exists.
 */
#include "emap_ptz/DlgEditMapDevShow.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "controls/DialogControls.h"
#include "emap_ptz/EMapEditing.h"
#include "emap_ptz/EMapTreeItems.h"
#include "model/RecGroup.h"
#include "model/TermData.h"
#include "model/TermServer.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
// Only device rows carry these two values. Groups and servers have neither, which is how Checked
// tells a device from a group without children.
constexpr int kServerRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;
constexpr int kDeviceImage = 3;

unsigned CaptionText(int type)
{
    switch (type) {
    case 1: return 238;
    case 3: return 239;
    case 4: return 240;
    default: return 0;
    }
}

QTreeWidgetItem* NewItem(QTreeWidgetItem& parent, const QString& label)
{
    auto* item = new QTreeWidgetItem(&parent, {label});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The flag alone draws no check box; Qt shows one once a check state has been set.
    item->setCheckState(0, Qt::Unchecked);
    return item;
}
} // namespace

CDlgEditMapDevShow::CDlgEditMapDevShow(int type, const CRecGroup& devices, const CVexoEMapGroup& emap,
                                       QWidget* parent)
    : QDialog(parent), m_nType(type), m_emap(emap)
{
    using DialogControls::Add;
    LangNumbers::SetDialogNumber(this, kDialog);
    setWindowTitle(QStringLiteral("选择设备"));
    resize(300, 420);
    m_tree = Add<QTreeWidget>(this, kTree, QRect(8, 8, 284, 364));
    m_tree->setHeaderHidden(true);
    auto* ok = Add<QPushButton>(this, 1, QRect(130, 382, 76, 26), QStringLiteral("确定"));
    auto* cancel = Add<QPushButton>(this, 2, QRect(214, 382, 76, 26), QStringLiteral("取消"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateDialog(kDialog, this);
    // Set after TranslateDialog so that the caption for the type wins. Type 3 gives text 239; an
    // unlisted type such as 2 gives 0 and keeps the general title.
    if (const unsigned caption = CaptionText(type))
        setWindowTitle(GetLangString(caption));
    if (!devices.m_strName.isEmpty()) {
        auto* root = new QTreeWidgetItem(m_tree, {devices.m_strName});
        root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
        root->setCheckState(0, Qt::Unchecked);
        for (const auto& group : devices.m_listGroups) {
            QTreeWidgetItem* item = NewItem(*root, group->m_strName);
            FillGroup(*group, *item);
            item->setExpanded(true);
        }
        root->setExpanded(true);
    }
    // Connected last, so the check states set while filling do not run OnItemChanged.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnItemChanged(item); });
}

void CDlgEditMapDevShow::FillGroup(const CTermData& group, QTreeWidgetItem& item)
{
    for (const auto& sub : group.m_listGroups) {
        QTreeWidgetItem* subItem = NewItem(item, sub->m_strName);
        FillGroup(*sub, *subItem);
        subItem->setExpanded(true);
    }
    for (const auto& server : group.m_listServers) {
        const std::vector<EMapEditing::PICK_ENTRY> entries = EMapEditing::Pickable(*server, m_nType, m_emap);
        // A server with nothing to pick gets no row, while a group keeps its row even when it is
        // empty.
        if (entries.empty())
            continue;
        QTreeWidgetItem* serverItem = NewItem(item, server->m_strName);
        for (const EMapEditing::PICK_ENTRY& entry : entries) {
            QTreeWidgetItem* device = NewItem(*serverItem, entry.label);
            device->setIcon(0, EMapTreeItems::Icon(kDeviceImage));
            // The row stores a bare pointer without owning the server, so the device tree must
            // stay unchanged until the picked entries have been used.
            device->setData(0, kServerRole, QVariant::fromValue(reinterpret_cast<quintptr>(server.get())));
            device->setData(0, kNumberRole, entry.number);
        }
        serverItem->setExpanded(true);
    }
}

// A ticked group or server ticks everything below it.
void CDlgEditMapDevShow::OnItemChanged(QTreeWidgetItem* item)
{
    // A change on a row without children has nothing to pass on. m_bTicking stops the
    // setCheckState calls below from starting the walk again for each row they change; clearing a
    // tick spreads the same way.
    if (m_bTicking || item->childCount() == 0)
        return;
    m_bTicking = true;
    const Qt::CheckState state = item->checkState(0);
    std::function<void(QTreeWidgetItem*)> tick = [&](QTreeWidgetItem* parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            parent->child(i)->setCheckState(0, state);
            tick(parent->child(i));
        }
    };
    tick(item);
    m_bTicking = false;
}

std::vector<CDlgEditMapDevShow::PICKED> CDlgEditMapDevShow::Checked() const
{
    std::vector<PICKED> picked;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        if (item->childCount() == 0 && item->checkState(0) == Qt::Checked && item->data(0, kServerRole).isValid())
            picked.push_back({reinterpret_cast<CTermServer*>(item->data(0, kServerRole).value<quintptr>()),
                              item->data(0, kNumberRole).toInt()});
    }
    return picked;
}
