/*
 * Edits the decoder group through a tree of decoders and outputs, with a wall canvas beside it
 * where outputs are placed. Tree items carry raw pointers into the group, and KindOf, DecoderOf
 * and OutputOf turn an item back into its object. Clicks and drags go from the tree to the canvas,
 * while the canvas reports an activated window back through SelectOutputItem. The dialogs it opens
 * and the removal of live windows run through replaceable callbacks. Changes reach the group at
 * once, and OnSaveSettings has them written.
 */
#include "tvwall/DlgDecoredSet.h"

#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "controls/LangNumbers.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/DlgDecordResearch.h"
#include "tvwall/DlgDecordSetParam.h"
#include "tvwall/DlgDecoredNameSet.h"
#include "tvwall/TermDecVOut.h"
#include "tvwall/TermDecoder.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

namespace {
constexpr int kKindRole = Qt::UserRole;
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kToolbarHeight = 30;

// One factory shared by all dialogs, empty until SetCanvasFactory is called. The constructor reads
// it, so setting it later does not affect a dialog already built.
DecoderWallCanvasFactory& CanvasFactory() {
    static DecoderWallCanvasFactory factory;
    return factory;
}

QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, int kind, void* data) {
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setData(0, kKindRole, kind);
    // Stored as void*, so it must be read back with value<void*> and cast according to the item's
    // kind.
    item->setData(0, kDataRole, QVariant::fromValue(data));
    return item;
}
} // namespace

void CDlgDecoredSet::SetCanvasFactory(DecoderWallCanvasFactory factory) {
    CanvasFactory() = std::move(factory);
}

void CDlgDecoredSet::RemoveDecoderRules(CDeCoderGroup& group, const CTermDecoder& decoder) {
    auto& rules = group.m_vecAlarmLinks;
    rules.erase(std::remove_if(rules.begin(), rules.end(),
                               [&decoder](const auto& rule) { return rule->strMac == decoder.m_strMac; }),
                rules.end());
}

CDlgDecoredSet::CDlgDecoredSet(CDeCoderGroup& group, QWidget* parent) : QDialog(parent), m_group(group)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Default callbacks, which a caller may replace after construction because they are looked up
    // at the time of use.
    m_confirm = [this](unsigned textId) { return LangMessageBox(textId, MB_OKCANCEL | MB_ICONQUESTION) == IDOK; };
    m_runAdd = [this](CDeCoderGroup& decoders) { return CDlgDecordResearch(decoders, this).exec() == QDialog::Accepted; };
    m_runParameters = [this](CTermDecoder& decoder) { CDlgDecordSetParam::OpenFor(decoder, this); };
    m_runNameSet = [this](CTermDecoder& decoder) {
        CDlgDecoredNameSet dialog(this);
        dialog.SetDecoder(&decoder);
        return dialog.DoModal() == IDOK;
    };
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct {
        int command;
        unsigned text;
        void (CDlgDecoredSet::*handler)();
    } buttons[] = {
        {kAddCommand, 702, &CDlgDecoredSet::OnAddDecoder},
        {kDeleteCommand, 703, &CDlgDecoredSet::OnDeleteItem},
        {kSettingsCommand, 704, &CDlgDecoredSet::OnDecoderSettings},
        {kScrollCommand, 728, nullptr},
        {kSaveCommand, 705, &CDlgDecoredSet::OnSaveSettings},
    };
    for (const auto& button : buttons) {
        if (button.command == kSaveCommand)
            m_toolbar->addSeparator();
        QAction* action = m_toolbar->addAction(GetLangString(button.text));
        LangNumbers::SetCommandNumber(action, button.command);
        if (button.handler) {
            connect(action, &QAction::triggered, this, button.handler);
        } else {
            // The callback is tested on each click, not here, since it is set from outside after
            // the constructor has run.
            connect(action, &QAction::triggered, this, [this] {
                if (m_showScrollPopup)
                    m_showScrollPopup(QCursor::pos());
            });
        }
    }

    m_tree = new QTreeWidget(this);
    LangNumbers::SetControlNumber(m_tree, kTree);
    m_tree->setHeaderHidden(true);
    m_tree->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(233, 233, 233); }"));
    // The viewport, not the tree widget itself, receives the mouse events of the items.
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Only an output that already has a window on the settings canvas can be activated.
        if (KindOf(item) == kOutputKind && m_canvas && OutputOf(item) && OutputOf(item)->m_pSetWnd)
            m_canvas->ActivateOutputWindow(OutputOf(item));
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &CDlgDecoredSet::OnDblClkTree);

    if (CanvasFactory())
        m_canvas = CanvasFactory()(this, [this](CTermDecVOut* output) { SelectOutputItem(output); });
    // Without a canvas an empty widget takes its place, so Layout and the drag code need no
    // special case.
    m_canvasArea = m_canvas ? m_canvas->Widget() : new QWidget(this);
    FillTree();
}

CDlgDecoredSet::~CDlgDecoredSet() = default;

int CDlgDecoredSet::DoModal()
{
    TranslateDialog(kDialog, this);
    if (const QScreen* screen = QApplication::primaryScreen())
        setGeometry(screen->geometry().adjusted(40, 40, -40, -40));
    setWindowTitle(GetLangString(kCaptionText));
    if (m_canvas)
        m_canvas->CreateOutputWindows();
    exec();
    // The result of exec is not used: accept is empty, so the dialog closes through reject even
    // after a save, and m_saved alone tells whether one happened.
    return m_saved ? IDOK : IDCANCEL;
}

CDlgDecoredSet::ItemKind CDlgDecoredSet::KindOf(const QTreeWidgetItem* item)
{
    // No item counts as the root kind, so DecoderOf and OutputOf give null for it and callers can
    // pass the current item unchecked.
    return item ? ItemKind(item->data(0, kKindRole).toInt()) : kRootKind;
}

CTermDecoder* CDlgDecoredSet::DecoderOf(const QTreeWidgetItem* item)
{
    // An output belongs to the decoder item above it, so commands on an output reach its decoder.
    if (KindOf(item) == kOutputKind)
        item = item->parent();
    return KindOf(item) == kDecoderKind ? static_cast<CTermDecoder*>(item->data(0, kDataRole).value<void*>()) : nullptr;
}

CTermDecVOut* CDlgDecoredSet::OutputOf(const QTreeWidgetItem* item)
{
    return KindOf(item) == kOutputKind ? static_cast<CTermDecVOut*>(item->data(0, kDataRole).value<void*>()) : nullptr;
}

// Deletes the old items and builds new ones, so no item pointer may be kept across this call. The
// selection is lost as well.
void CDlgDecoredSet::FillTree()
{
    m_tree->clear();
    QTreeWidgetItem* root = AddItem(m_tree->invisibleRootItem(), GetLangString(kRootText), kRootKind, nullptr);
    for (const auto& decoder : m_group.m_listDecoders) {
        QTreeWidgetItem* item = AddItem(root, decoder->m_strName, kDecoderKind, decoder.get());
        for (const auto& output : decoder->m_listOutputs)
            AddItem(item, output->m_strName, kOutputKind, output.get());
        item->setExpanded(true);
    }
    root->setExpanded(true);
}

void CDlgDecoredSet::SelectOutputItem(CTermDecVOut* output)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        // The test for null matters: OutputOf is null for the root and decoder items, so a null
        // output would otherwise match the root.
        if (OutputOf(*it) == output && output) {
            m_tree->setFocus();
            // This does not emit itemClicked, so the canvas is not asked to activate the window
            // again.
            m_tree->setCurrentItem(*it);
            return;
        }
    }
}

void CDlgDecoredSet::OnAddDecoder()
{
    if (m_runAdd(m_group))
        FillTree();
}

// Takes an output off the settings canvas and off the live wall. Each pointer is cleared after its
// removal step, because that step is given the output with the pointer still in place.
void CDlgDecoredSet::RemoveOutputWindows(CTermDecVOut& output)
{
    if (output.m_pSetWnd && m_canvas)
        m_canvas->RemoveOutputWindow(&output);
    output.m_pSetWnd = nullptr;
    if (output.m_pRunWnd && m_removeRunWindow)
        m_removeRunWindow(output);
    output.m_pRunWnd = nullptr;
}

void CDlgDecoredSet::OnDeleteItem()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (KindOf(item) == kDecoderKind) {
        if (!m_confirm(kDeleteDecoderText))
            return;
        // Fetched before the item is deleted, since the pointer is stored in the item.
        CTermDecoder* decoder = DecoderOf(item);
        delete item;
        RemoveDecoderRules(m_group, *decoder);
        for (const auto& output : decoder->m_listOutputs)
            RemoveOutputWindows(*output);
        // Comes last, because the rule and window steps above still read the decoder's MAC text
        // and outputs.
        m_group.RemoveDecoder(decoder);
    } else if (CTermDecVOut* output = OutputOf(item); output && output->m_pSetWnd) {
        if (!m_confirm(kDeleteOutputText))
            return;
        RemoveOutputWindows(*output);
        output->m_bPlaced = 0;
    }
}

void CDlgDecoredSet::OnDecoderSettings()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    // Moves up to the decoder's item, so that the new name below is written there and not on the
    // output.
    if (KindOf(item) == kOutputKind)
        item = item->parent();
    CTermDecoder* decoder = DecoderOf(item);
    if (!decoder || !m_runParameters)
        return;
    m_runParameters(*decoder);
    item->setText(0, decoder->m_strName);
    if (m_canvas)
        m_canvas->CreateOutputWindows();
}

void CDlgDecoredSet::OnSaveSettings()
{
    m_saved = true;
    // The canvas goes first, so that any layout it stores in the group is part of what Save
    // writes.
    if (m_canvas)
        m_canvas->SaveLayout();
    m_group.Save();
}

void CDlgDecoredSet::OnDblClkTree()
{
    CTermDecoder* decoder = DecoderOf(m_tree->currentItem());
    if (decoder && m_runNameSet(*decoder))
        FillTree();
}

// Discards the canvas's new windows only. Deletions and other changes already made to the group
// are not undone.
void CDlgDecoredSet::reject()
{
    if (m_canvas)
        m_canvas->DiscardNewWindows();
    QDialog::reject();
}

// A press on an output item starts a drag; its release over the canvas
// places the output there.
bool CDlgDecoredSet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_tree->viewport())
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        QTreeWidgetItem* item = m_tree->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // A press on the root, a decoder or empty space clears the drag.
        m_dragged = OutputOf(item) ? item : nullptr;
    } else if (event->type() == QEvent::MouseButtonRelease && m_dragged) {
        // Qt keeps sending the mouse to the viewport while the button is down, so the release
        // arrives even over the canvas. Global coordinates make the two widgets comparable.
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The drag is cleared before the drop runs, so it cannot be handled twice.
        QTreeWidgetItem* item = std::exchange(m_dragged, nullptr);
        const QRect canvas(m_canvasArea->mapToGlobal(QPoint(0, 0)), m_canvasArea->size());
        if (canvas.contains(at) && m_canvas && OutputOf(item))
            m_canvas->DropOutput(at, OutputOf(item));
        // Selects the dragged item again, as moving over the tree may have selected another one.
        m_tree->setCurrentItem(item);
    }
    // Passed on, so the tree still sees its normal clicks.
    return QDialog::eventFilter(watched, event);
}

void CDlgDecoredSet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Layout();
}

void CDlgDecoredSet::Layout()
{
    const int width = this->width();
    const int height = this->height() - kToolbarHeight;
    m_toolbar->setGeometry(0, 0, width, kToolbarHeight);
    m_tree->setGeometry(0, kToolbarHeight, width / 6, height);
    // The canvas takes the rest of the division: at a width of 1840 the tree gets 306 and the
    // canvas 1534, without a gap.
    m_canvasArea->setGeometry(width / 6, kToolbarHeight, width - width / 6, height);
}
