/*
 * Edits the patrol loop of one decoding channel as rows of camera and dwell time. Start reads the
 * loop from the decoder into m_form, and RenderRows builds the list from it. Between renders the
 * list holds the newest dwell texts and m_form the row order, so a method that changes the rows
 * first calls ReadDwells, then changes m_form, then renders again. Nothing reaches the decoder
 * before accept, which writes the whole form at once.
 */
#include "tvwall/DlgDecLoopSet.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "common/TextCodec.h"
#include "controls/MyListCtrl.h"
#include "controls/MySpinButton.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Text : unsigned {
    kChannelColumnText = 314, // "通道"
    kDwellColumnText = 717,   // "停留时间(秒)"
};
enum ImageKind { kRootItem = 0, kGroupItem = 1, kServerItem = 2, kCameraItem = 3 };
constexpr int kKindRole = Qt::UserRole;
// Holds a bare CTermCamera pointer owned by the device tree, so that tree must outlive the dialog.
// Only camera items carry it.
constexpr int kCameraRole = Qt::UserRole + 1;

// With a null parent the item belongs to no tree until the caller adds it, as FillTree does for
// the root.
QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, const QString& text, int kind)
{
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kKindRole, kind);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

// Works depth first: subgroups with all they contain come before the group's own servers. A
// disabled camera gets no item, so it can't be ticked or added, while a server whose cameras are
// all disabled still appears, without children.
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

// Visits cameras below the item in tree order, but not the item itself; callers start at top-level
// items, which are not cameras.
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
    m_pList = new CMyListCtrl(this);
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({GetLangString(kChannelColumnText), GetLangString(kDwellColumnText)});
    m_pList->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    m_pList->setColumnWidth(0, 155);
    m_pList->setColumnWidth(1, 95);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setAllColumnsShowFocus(true);
    // Through IListEditOwner the list can reach the hidden dwell edit and report which row is
    // being edited.
    m_pList->SetOwner(this);
    LangNumbers::SetControlNumber(m_pList, kList);
    m_pDwellEdit = new QLineEdit(this);
    m_pDwellEdit->hide();
    LangNumbers::SetControlNumber(m_pDwellEdit, kDwellEdit);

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
    // textEdited fires for typing only, not for setText, so TypeDwell can rewrite the text without
    // calling itself.
    connect(m_pDwellEdit, &QLineEdit::textEdited, this, &CDlgDecLoopSet::TypeDwell);
    connect(m_pDwellEdit, &QLineEdit::editingFinished, this, &CDlgDecLoopSet::FinishDwellEdit);
}

void CDlgDecLoopSet::FillTree(const CRecGroup* tree)
{
    if (!tree || tree->m_strName.isEmpty())
        return;
    // Setting check states and adding items would otherwise fire itemChanged and run Tick while
    // the tree is being built.
    const QSignalBlocker block(m_pTree);
    QTreeWidgetItem* root = NewItem(nullptr, tree->m_strName, kRootItem);
    m_pTree->addTopLevelItem(root);
    for (const auto& group : tree->m_listGroups)
        AddGroup(NewItem(root, group->m_strName, kGroupItem), *group);
    m_pTree->expandAll();
}

// Copies the new state to everything below the item and leaves its parents alone. Unticking one
// camera of a ticked server therefore leaves the server ticked, which does no harm because
// AddTicked looks at camera items only. Signals are blocked so that each setCheckState here does
// not start another Tick.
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

// -1 stands for no connection, both when the channel has no decoder and when the decoder's own
// handle is -1.
int CDlgDecLoopSet::Handle() const
{
    return m_channel.m_pOwner ? m_channel.m_pOwner->m_nHandle : -1;
}

bool CDlgDecLoopSet::Start()
{
    // Without a connection nothing is read and the dialog still opens, with the form as the
    // constructor left it. A failed read returns false, and OpenFor then does not show the dialog.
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

// Throws away all rows and builds them again from m_form, so dwell texts not yet taken over by
// ReadDwells are lost. An index outside the list, such as the default -1, selects no row.
void CDlgDecLoopSet::RenderRows(int selected)
{
    // Removing from the bottom keeps the indexes of the remaining rows unchanged.
    while (m_pList->topLevelItemCount() > 0)
        m_pList->DeleteRow(m_pList->topLevelItemCount() - 1);
    for (const DecoderLoopForm::Row& row : m_form.rows) {
        const int index = m_pList->InsertSpinRow(m_pList->topLevelItemCount(),
            TextCodec::DecodeField(row.entry.szDisplayText, int(sizeof row.entry.szDisplayText)));
        QTreeWidgetItem* item = m_pList->topLevelItem(index);
        item->setText(1, row.strDwell);
        item->setTextAlignment(1, Qt::AlignCenter);
    }
    if (selected >= 0 && selected < m_pList->topLevelItemCount())
        m_pList->setCurrentItem(m_pList->topLevelItem(selected));
}

// Pairs list rows and form rows by index, so it must run before the form is reordered. If row 2
// was stepped to 15 and row 0 is then deleted, the 15 has to be in the form first to move up to
// row 1 with its camera. The double bound covers lists of different length.
void CDlgDecLoopSet::ReadDwells()
{
    for (int row = 0; row < int(m_form.rows.size()) && row < m_pList->topLevelItemCount(); ++row)
        m_form.rows[size_t(row)].strDwell = m_pList->topLevelItem(row)->text(1);
}

void CDlgDecLoopSet::AddTicked()
{
    ReadDwells();
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
        ForEachCamera(m_pTree->topLevelItem(i), [this](QTreeWidgetItem* item) {
            // The ticks are not cleared, so pressing the button again offers the same cameras to
            // m_form.Add once more.
            if (item->checkState(0) == Qt::Checked)
                m_form.Add(*static_cast<const CTermCamera*>(item->data(0, kCameraRole).value<void*>()));
        });
    RenderRows();
}

void CDlgDecLoopSet::DeleteSelected()
{
    ReadDwells();
    // All indexes are taken before anything is removed, since each refers to the list as it is
    // now. They come in the order of the selection, which need not be ascending.
    std::vector<int> rows;
    for (QTreeWidgetItem* item : m_pList->selectedItems())
        rows.push_back(m_pList->indexOfTopLevelItem(item));
    m_form.Remove(rows);
    RenderRows();
}

void CDlgDecLoopSet::Move(bool up)
{
    // With no current row the index is -1 and nothing moves.
    const int row = m_pList->indexOfTopLevelItem(m_pList->currentItem());
    if (row < 0)
        return;
    ReadDwells();
    // The form returns the row's index after the move, and rendering selects it, so repeated
    // presses keep moving the same camera.
    RenderRows(up ? m_form.MoveUp(row) : m_form.MoveDown(row));
}

void CDlgDecLoopSet::TypeDwell(const QString& text)
{
    // Filters the whole text after each keystroke, which puts the cursor at the end even when the
    // user typed in the middle.
    m_pDwellEdit->setText(DecoderLoopForm::FilterDwell(text));
    m_pDwellEdit->end(false);
}

void CDlgDecLoopSet::FinishDwellEdit()
{
    m_pDwellEdit->hide();
    // editingFinished can come twice, on Return and again when hiding takes the focus away. The
    // first pass to get through sets m_nEditingRow to -1, for which topLevelItem gives null, so
    // the other one stops here.
    QTreeWidgetItem* item = m_pList->topLevelItem(m_nEditingRow);
    if (!item)
        return;
    if (CMySpinButton* spin = m_pList->SpinButton(m_nEditingRow))
        spin->setEnabled(true);
    item->setText(1, DecoderLoopForm::DwellOnLeave(m_pDwellEdit->text()));
    m_nEditingRow = -1;
}

void CDlgDecLoopSet::accept()
{
    if (Handle() == -1) {
        QDialog::accept();
        return;
    }
    ReadDwells();
    // Write returns 0 on success, otherwise the number of the notice to show. On failure the
    // dialog stays open with its rows, so the user can try again.
    if (const unsigned failed = m_form.Write(Handle())) {
        DecoderNotice::Show(failed);
        return;
    }
    QDialog::accept();
}
