#include "tvwall/DlgDecLoopSet.h"

#include "common/Lang.h"
#include "common/LangNumbers.h"
#include "common/TextCodec.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "tvwall/DecoderNotice.h"
#include "tvwall/DlgDecoderUpdateLoop.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/TermDecoder.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

namespace {

enum Text : unsigned {
    kChannelColumnText = 314, // "通道"
    kDwellColumnText = 717,   // "停留时间(秒)"
};
enum ImageKind { kRootItem = 0, kGroupItem = 1, kServerItem = 2, kCameraItem = 3 };
constexpr int kKindRole = Qt::UserRole;
constexpr int kCameraRole = Qt::UserRole + 1;

QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, const QString& text, int kind)
{
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kKindRole, kind);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

void AddGroup(QTreeWidgetItem* parent, const CTermData& group)
{
    for (const auto& sub : group.m_listGroups)
        AddGroup(NewItem(parent, sub->m_strName, kGroupItem), *sub);
    for (const auto& server : group.m_listServers) {
        QTreeWidgetItem* serverItem = NewItem(parent, server->m_strName, kServerItem);
        for (const auto& camera : server->m_listCameras) {
            if (camera->m_bDisabled)
                continue;
            QTreeWidgetItem* item = NewItem(serverItem, camera->m_strName, kCameraItem);
            item->setData(0, kCameraRole, QVariant::fromValue(static_cast<void*>(camera.get())));
        }
    }
}

void ForEachCamera(QTreeWidgetItem* item, const std::function<void(QTreeWidgetItem*)>& visit)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (child->data(0, kKindRole).toInt() == kCameraItem)
            visit(child);
        ForEachCamera(child, visit);
    }
}

} // namespace

CDlgDecLoopSet::CDlgDecLoopSet(CTermDecChan& channel, const CRecGroup* tree, QWidget* parent)
    : QDialog(parent), m_channel(channel)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("轮巡设置"));
    m_form.nChannel = channel.m_nIndex;
    BuildControls();
    FillTree(tree);
    TranslateDialog(kDialog, this);
}

void CDlgDecLoopSet::BuildControls()
{
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    LangNumbers::SetControlNumber(m_pTree, kTree);
    m_pList = new QTableWidget(0, 2, this);
    m_pList->setHorizontalHeaderLabels({GetLangString(kChannelColumnText), GetLangString(kDwellColumnText)});
    m_pList->setColumnWidth(0, 155);
    m_pList->setColumnWidth(1, 95);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->verticalHeader()->setDefaultSectionSize(20);
    m_pList->verticalHeader()->hide();
    m_pList->setEditTriggers(QAbstractItemView::DoubleClicked);
    LangNumbers::SetControlNumber(m_pList, kList);

    const auto button = [this](const char* text, int control) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        LangNumbers::SetControlNumber(b, control);
        return b;
    };
    QPushButton* add = button("添加>>", kAdd);
    QPushButton* remove = button("删除<<", kDelete);
    QPushButton* up = button("上移", kUp);
    QPushButton* down = button("下移", kDown);
    QPushButton* update = button("升级轮巡", kUpdate);
    QPushButton* ok = button("确定", 1);
    QPushButton* cancel = button("取消", 2);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(up);
    bottom->addWidget(down);
    bottom->addWidget(update);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pTree, 0, 0);
    grid->addLayout(middle, 0, 1);
    grid->addWidget(m_pList, 0, 2);
    grid->addLayout(bottom, 1, 0, 1, 3);
    resize(620, 380);

    connect(add, &QPushButton::clicked, this, &CDlgDecLoopSet::AddTicked);
    connect(remove, &QPushButton::clicked, this, &CDlgDecLoopSet::DeleteSelected);
    connect(up, &QPushButton::clicked, this, [this] { Move(true); });
    connect(down, &QPushButton::clicked, this, [this] { Move(false); });
    connect(ok, &QPushButton::clicked, this, &CDlgDecLoopSet::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgDecLoopSet::reject);
    connect(update, &QPushButton::clicked, this, [this] {
        CDlgDecoderUpdateLoop dialog(m_channel, this);
        dialog.exec();
    });
    connect(m_pTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        Tick(item, item->checkState(0));
    });
    connect(m_pList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 1)
            SetDwell(item->row(), item->text());
    });
}

void CDlgDecLoopSet::FillTree(const CRecGroup* tree)
{
    if (!tree || tree->m_strName.isEmpty())
        return;
    const QSignalBlocker block(m_pTree);
    QTreeWidgetItem* root = NewItem(nullptr, tree->m_strName, kRootItem);
    m_pTree->addTopLevelItem(root);
    for (const auto& group : tree->m_listGroups)
        AddGroup(NewItem(root, group->m_strName, kGroupItem), *group);
    m_pTree->expandAll();
}

void CDlgDecLoopSet::Tick(QTreeWidgetItem* item, Qt::CheckState state)
{
    const QSignalBlocker block(m_pTree);
    std::function<void(QTreeWidgetItem*)> below = [&](QTreeWidgetItem* parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            parent->child(i)->setCheckState(0, state);
            below(parent->child(i));
        }
    };
    m_pTree->setCurrentItem(item);
    below(item);
}

void CDlgDecLoopSet::OpenFor(CTermDecChan& channel, QWidget* parent)
{
    CDlgDecLoopSet dialog(channel, g_pRecGroup, parent);
    if (dialog.Start())
        dialog.exec();
}

int CDlgDecLoopSet::Handle() const
{
    return m_channel.m_pOwner ? m_channel.m_pOwner->m_nHandle : -1;
}

bool CDlgDecLoopSet::Start()
{
    if (Handle() != -1) {
        std::optional<DecoderLoopForm> read = DecoderLoopForm::Read(Handle(), m_channel.m_nIndex);
        if (!read) {
            DecoderNotice::Show(DecoderLoopForm::kReadFailed);
            return false;
        }
        m_form = *read;
    }
    RenderRows();
    return true;
}

void CDlgDecLoopSet::RenderRows(int selected)
{
    const QSignalBlocker block(m_pList);
    m_pList->setRowCount(int(m_form.rows.size()));
    for (int row = 0; row < int(m_form.rows.size()); ++row) {
        const DecoderLoopForm::Row& r = m_form.rows[size_t(row)];
        auto* text = new QTableWidgetItem(
            TextCodec::DecodeField(r.entry.szDisplayText, int(sizeof r.entry.szDisplayText)));
        text->setFlags(text->flags() & ~Qt::ItemIsEditable);
        auto* dwell = new QTableWidgetItem(r.strDwell);
        dwell->setTextAlignment(Qt::AlignCenter);
        m_pList->setItem(row, 0, text);
        m_pList->setItem(row, 1, dwell);
    }
    if (selected >= 0)
        m_pList->selectRow(selected);
}

void CDlgDecLoopSet::AddTicked()
{
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
        ForEachCamera(m_pTree->topLevelItem(i), [this](QTreeWidgetItem* item) {
            if (item->checkState(0) == Qt::Checked)
                m_form.Add(*static_cast<const CTermCamera*>(item->data(0, kCameraRole).value<void*>()));
        });
    RenderRows();
}

void CDlgDecLoopSet::DeleteSelected()
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_pList->selectionModel()->selectedRows())
        rows.push_back(index.row());
    m_form.Remove(rows);
    RenderRows();
}

void CDlgDecLoopSet::Move(bool up)
{
    const QModelIndexList selected = m_pList->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int row = selected.last().row();
    RenderRows(up ? m_form.MoveUp(row) : m_form.MoveDown(row));
}

void CDlgDecLoopSet::SetDwell(int row, const QString& text)
{
    if (row < 0 || row >= int(m_form.rows.size()))
        return;
    m_form.rows[size_t(row)].strDwell = DecoderLoopForm::DwellOnLeave(DecoderLoopForm::FilterDwell(text));
    RenderRows(row);
}

void CDlgDecLoopSet::accept()
{
    if (Handle() == -1) {
        QDialog::accept();
        return;
    }
    if (const unsigned failed = m_form.Write(Handle())) {
        DecoderNotice::Show(failed);
        return;
    }
    QDialog::accept();
}
