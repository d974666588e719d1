/*
 * Moves alarm sources between a tree of unlinked and a tree of linked ones for a single rule. The
 * data lives in m_form; each tree item carries the address of its ALARM_LINK_NODE, and the widgets
 * only mirror the nodes. A tick goes to the form first and is then copied back to the items, while
 * adding and removing rebuild both trees. The rule itself changes only in accept.
 */
#include "tvwall/DlgDecodeAlarm.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "model/RecGroup.h"
#include "tvwall/DeCoderGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The address is valid only while the form keeps that node, so the trees must be rebuilt after
// nodes have moved. The result is writable although ShowTree takes a const node; that is allowed
// because the roots are plain members of m_form.
ALARM_LINK_NODE* NodeOf(const QTreeWidgetItem* item)
{
    return reinterpret_cast<ALARM_LINK_NODE*>(item->data(0, Qt::UserRole).value<quintptr>());
}

void AddItems(QTreeWidgetItem& parent, const ALARM_LINK_NODE& node)
{
    for (const auto& child : node.children) {
        auto* item = new QTreeWidgetItem(&parent, {child->text});
        item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(child.get())));
        item->setCheckState(0, child->checked ? Qt::Checked : Qt::Unchecked);
        AddItems(*item, *child);
        // Levels above the cameras start open; cameras and anything deeper start closed.
        item->setExpanded(child->level < ALARM_LINK_NODE::kCamera);
    }
}

} // namespace

// The rule is kept by pointer and read again in accept, so it must outlive the dialog.
CDlgDecodeAlarm::CDlgDecodeAlarm(const DECODER_ALARM_LINK* edited, QWidget* parent)
    : QDialog(parent), m_pEdited(edited)
{
    LangNumbers::SetDialogNumber(this, kDialog);
    m_pLeft = new QTreeWidget(this);
    m_pRight = new QTreeWidget(this);
    LangNumbers::SetControlNumber(m_pLeft, kLeftTree);
    LangNumbers::SetControlNumber(m_pRight, kRightTree);
    for (QTreeWidget* tree : {m_pLeft, m_pRight}) {
        tree->setHeaderHidden(true);
        connect(tree, &QTreeWidget::itemChanged, this, &CDlgDecodeAlarm::OnItemChanged);
    }
    auto* add = new QPushButton(QStringLiteral("添加>>"), this);
    auto* remove = new QPushButton(QStringLiteral("删除<<"), this);
    LangNumbers::SetControlNumber(add, kAddButton);
    LangNumbers::SetControlNumber(remove, kRemoveButton);
    connect(add, &QPushButton::clicked, this, &CDlgDecodeAlarm::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CDlgDecodeAlarm::OnRemove);
    m_pEnlarge = new QCheckBox(QStringLiteral("单画面放大"), this);
    LangNumbers::SetControlNumber(m_pEnlarge, kEnlargeBox);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    LangNumbers::SetControlNumber(ok, 1);
    LangNumbers::SetControlNumber(cancel, 2);
    connect(ok, &QPushButton::clicked, this, &CDlgDecodeAlarm::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgDecodeAlarm::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pLeft, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->addWidget(m_pRight, 0, 2);
    layout->addWidget(m_pEnlarge, 1, 0);
    layout->addWidget(ok, 1, 1);
    layout->addWidget(cancel, 1, 2, Qt::AlignLeft);
    TranslateDialog(kDialog, this);
    // If either group or the rule is null, nothing is loaded and the trees show the form's initial
    // roots.
    if (g_pRecGroup && g_pDecoderGroup && m_pEdited)
        m_form.Load(*g_pRecGroup, *g_pDecoderGroup, *m_pEdited);
    m_pEnlarge->setChecked(m_form.enlarge);
    Show();
    resize(620, 420);
}

void CDlgDecodeAlarm::ShowTree(QTreeWidget& tree, const ALARM_LINK_NODE& root)
{
    tree.clear();
    auto* item = new QTreeWidgetItem(&tree, {root.text});
    item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(&root)));
    item->setCheckState(0, root.checked ? Qt::Checked : Qt::Unchecked);
    AddItems(*item, root);
    item->setExpanded(true);
}

void CDlgDecodeAlarm::Show()
{
    // Creating items and setting their check states fires itemChanged; the flag makes
    // OnItemChanged ignore those calls, so only the user's ticks reach the form.
    m_bShowing = true;
    ShowTree(*m_pLeft, m_form.left);
    ShowTree(*m_pRight, m_form.right);
    m_bShowing = false;
}

// The check boxes follow the form's rule; the trees are shown anew with
// their items' expansion kept where the items stay.
void CDlgDecodeAlarm::OnItemChanged(QTreeWidgetItem* item)
{
    if (m_bShowing)
        return;
    ALARM_LINK_NODE* node = NodeOf(item);
    // itemChanged reports any change of an item's data, so a state equal to the node's means there
    // is no new tick to handle.
    if (!node || node->checked == (item->checkState(0) == Qt::Checked))
        return;
    ALARM_LINK_FORM::SetCheck(*node, item->checkState(0) == Qt::Checked);
    m_bShowing = true;
    QTreeWidget* tree = item->treeWidget();
    // SetCheck may have changed other nodes too, so every item of this tree is set from its node.
    // The flag stays up meanwhile, or each correction would come back here as a new tick.
    std::function<void(QTreeWidgetItem*)> sync = [&](QTreeWidgetItem* shown) {
        if (const ALARM_LINK_NODE* shownNode = NodeOf(shown))
            shown->setCheckState(0, shownNode->checked ? Qt::Checked : Qt::Unchecked);
        for (int i = 0; i < shown->childCount(); ++i)
            sync(shown->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        sync(tree->topLevelItem(i));
    tree->setCurrentItem(item);
    m_bShowing = false;
}

void CDlgDecodeAlarm::OnAdd()
{
    // The form may move nodes here, so Show follows at once to replace items that hold old
    // addresses. The rebuild also resets which branches are open.
    m_form.AddTicked();
    Show();
}

void CDlgDecodeAlarm::OnRemove()
{
    m_form.RemoveTicked();
    Show();
}

void CDlgDecodeAlarm::accept()
{
    // The box is not connected to the form, so its state is picked up only now. Cancel leaves the
    // rule as it was.
    m_form.enlarge = m_pEnlarge->isChecked();
    if (g_pDecoderGroup && m_pEdited)
        m_form.Apply(*g_pDecoderGroup, *m_pEdited);
    QDialog::accept();
}
