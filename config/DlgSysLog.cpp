/*
 * Shows the log files as a tree and the selected node's records page by page, with m_view holding
 * the nodes, the selection, the sort order and the current page. A tree item carries just its
 * index into the view's nodes, so a click turns into an index, the view selects it, and ShowPage
 * copies one page of records into the list. Sorting and paging change the view first and then
 * redraw through ShowPage, and UpdatePager sets the buttons from the view's state. After the view
 * is refreshed the tree has to be rebuilt, since the old indices may no longer fit.
 */
#include "config/DlgSysLog.h"

#include "common/CurrentUser.h"
#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "controls/LangNumbers.h"
#include "controls/DialogControls.h"
#include "controls/DialogField.h"
#include "controls/LocalMessagebox.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {
using DialogControls::Add;
// Data role under which a tree item keeps its index into m_view.Nodes(); the index holds until the
// next Refresh.
constexpr int kNodeRole = Qt::UserRole;
constexpr unsigned kNoRightText = 319;
// One width per list column; the loop in BuildControls runs to CSysLogView::kColumns, so this
// array needs at least that many entries.
constexpr int kColumnWidths[] = {160, 260, 60, 94, 180};
} // namespace

CDlgSysLog::CDlgSysLog(CSysLogWriter& writer, QWidget* parent, QString indexFolder)
    : CBkDialog(kDialog, parent), m_view(writer, std::move(indexFolder))
{
    setWindowTitle(QStringLiteral("系统日志"));
    m_askExportPath = [this](const QString& name) {
        return QFileDialog::getSaveFileName(this, QString(), name + QStringLiteral(".txt"),
                                            QStringLiteral("Text Files (*.txt)"));
    };
    m_confirmDelete = [this] {
        // The title is read when the box opens, not here, so it is the one the dialog has after
        // translation.
        return LocalMessageBox(QStringLiteral("确定要删除吗?"), windowTitle(), MB_YESNO | MB_ICONQUESTION, this) == IDYES;
    };
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    // The controls must exist before RefreshTree, which fills the tree, clears the list and sets
    // the pager.
    BuildControls();
    RefreshTree();
}

void CDlgSysLog::BuildControls()
{
    resize(980, 560);
    m_tree = Add<QTreeWidget>(this, kTree, QRect(8, 8, 200, 544));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list = Add<QTreeWidget>(this, kList, QRect(216, 8, 756, 500));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(CSysLogView::Headers());
    for (int column = 0; column < CSysLogView::kColumns; ++column)
        m_list->setColumnWidth(column, kColumnWidths[column]);
    m_list->header()->setSectionsClickable(true);
    m_first = Add<QPushButton>(this, kFirst, QRect(216, 520, 40, 26), QStringLiteral("<<"));
    m_prev = Add<QPushButton>(this, kPrev, QRect(260, 520, 40, 26), QStringLiteral("<"));
    m_next = Add<QPushButton>(this, kNext, QRect(304, 520, 40, 26), QStringLiteral(">"));
    m_last = Add<QPushButton>(this, kLast, QRect(348, 520, 40, 26), QStringLiteral(">>"));
    m_pageEdit = Add<QLineEdit>(this, kPageEdit, QRect(400, 520, 60, 26));
    m_go = Add<QPushButton>(this, kGo, QRect(464, 520, 50, 26), QStringLiteral("跳至"));
    m_pagerLabel = Add<QLabel>(this, kPagerLabel, QRect(530, 520, 300, 26), QStringLiteral("当前0/0 共0条记录"));
    // Qt makes push buttons inside a QDialog auto-default, so Enter in the page box could press
    // one of these; turning that off prevents it.
    for (QPushButton* button : {m_first, m_prev, m_next, m_last, m_go})
        button->setAutoDefault(false);

    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ClickNode(item->data(0, kNodeRole).toInt()); });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right click on an item selects it first, so the command acts on the item under the
        // mouse. On empty space the menu still opens and works on the earlier selection.
        if (QTreeWidgetItem* item = m_tree->itemAt(at))
            ClickNode(item->data(0, kNodeRole).toInt());
        QMenu menu(this);
        const std::pair<int, const char*> commands[] = {
            {kExportCommand, "导出日志"}, {kDeleteCommand, "删除"}, {kRefreshCommand, "刷新"}};
        for (const auto& [command, text] : commands) {
            QAction* action = menu.addAction(QString::fromUtf8(text));
            LangNumbers::SetCommandNumber(action, command);
            connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        }
        // The position comes in viewport coordinates, so it is mapped from the viewport and not
        // from the tree widget. exec waits until the menu closes, which keeps the local menu alive
        // while its action runs.
        menu.exec(m_tree->viewport()->mapToGlobal(at));
    });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_view.SortByColumn(column);
        // A new order changes what each page holds, so the list starts again at the first page.
        ShowPage(0);
    });
    connect(m_first, &QPushButton::clicked, this, [this] {
        // Unlike the other pager buttons, this one also sorts by time before it shows the first
        // page.
        m_view.SortByTime();
        ShowPage(0);
    });
    connect(m_prev, &QPushButton::clicked, this, [this] { ShowPage(m_view.CurrentPage() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { ShowPage(m_view.CurrentPage() + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { ShowPage(m_view.PageCount() - 1); });
    connect(m_go, &QPushButton::clicked, this, [this] {
        const std::optional<int> page = DialogField::ParseInt(m_pageEdit->text());
        // The user counts pages from 1 and the view from 0: typing 3 shows page index 2. Zero, a
        // number above PageCount or text that gives no number is ignored without a message.
        if (page && *page >= 1 && *page <= m_view.PageCount())
            ShowPage(*page - 1);
    });
}

void CDlgSysLog::showEvent(QShowEvent* event)
{
    TranslateDialog(kDialog, this);
    CBkDialog::showEvent(event);
}

void CDlgSysLog::RefreshTree()
{
    m_view.Refresh();
    m_tree->clear();
    m_list->clear();
    std::vector<QTreeWidgetItem*> items;
    for (size_t i = 0; i < m_view.Nodes().size(); ++i) {
        const SYSLOG_NODE& node = m_view.Nodes()[i];
        // A parent is looked up among the items already made, so a node must come after its parent
        // in Nodes(). For example, node 0 with parent -1 becomes a top-level item, and node 1 with
        // parent 0 goes under items[0].
        auto* item = node.parent < 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(items[size_t(node.parent)]);
        item->setText(0, node.text);
        item->setData(0, kNodeRole, int(i));
        items.push_back(item);
    }
    if (!items.empty())
        items.front()->setExpanded(true);
    UpdatePager();
}

QTreeWidgetItem* CDlgSysLog::ItemOf(int node) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, kNodeRole).toInt() == node)
            return *it;
    return nullptr;
}

// Clears the list and updates the pager before asking for page 0, because ShowPage returns early
// when there are no records. A node without records thus ends with an empty list and a matching
// pager.
void CDlgSysLog::ClickNode(int node)
{
    m_list->clear();
    if (QTreeWidgetItem* item = ItemOf(node))
        m_tree->setCurrentItem(item);
    m_view.Select(node);
    UpdatePager();
    ShowPage(0);
}

void CDlgSysLog::ShowPage(int page)
{
    const std::vector<SYSLOG_RECORD> records = m_view.Page(page);
    // No records means nothing to turn to: the rows and the pager stay as they are.
    if (records.empty())
        return;
    m_list->clear();
    for (const SYSLOG_RECORD& record : records)
        new QTreeWidgetItem(m_list, CSysLogView::Cells(record));
    UpdatePager();
}

// Also overwrites the page box with the shown page, so a number typed there but not yet used is
// lost on a page change.
void CDlgSysLog::UpdatePager()
{
    const SYSLOG_PAGER pager = m_view.Pager();
    m_first->setEnabled(pager.first);
    m_prev->setEnabled(pager.prev);
    m_next->setEnabled(pager.next);
    m_last->setEnabled(pager.last);
    m_go->setEnabled(pager.go);
    m_pageEdit->setEnabled(pager.go);
    m_pageEdit->setText(QString::number(pager.shownPage));
    m_pagerLabel->setText(pager.label);
}

void CDlgSysLog::OnCommand(int command)
{
    switch (command) {
    case kExportCommand:
        Export();
        break;
    case kDeleteCommand:
        Delete();
        break;
    case kRefreshCommand:
        RefreshTree();
        break;
    default:
        break;
    }
}

void CDlgSysLog::Export()
{
    // A negative selection means that no node is chosen; the command then ends silently. A
    // cancelled file dialog does the same, and just a failed export gives a message.
    if (m_view.Selected() < 0)
        return;
    const QString path = m_askExportPath(m_view.DefaultExportName());
    if (path.isEmpty())
        return;
    if (!m_view.Export(path))
        m_showMessage(QStringLiteral("导出日志失败: %1").arg(path));
}

void CDlgSysLog::Delete()
{
    m_list->clear();
    if (m_view.Selected() < 0)
        return;
    // The right is checked before the question, so a user without it is told so and never asked to
    // confirm.
    if (!CSysLogView::MayDelete(g_CurUser)) {
        m_showMessage(GetLangString(kNoRightText));
        return;
    }
    if (!m_confirmDelete())
        return;
    m_view.DeleteSelected();
    // Deleting changes the nodes, so the tree is rebuilt to give its items fresh indices.
    RefreshTree();
}
