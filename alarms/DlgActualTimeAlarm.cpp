/*
 * Shows incoming alarms in a list and lets an operator acknowledge them. OnMessage puts each
 * arriving alarm into m_model, which the tree view displays, and the two acknowledging buttons
 * change the same model through Acknowledge. The constructor creates the controls first, since
 * translating, filling and laying out all work on them. Layout then runs again on each resize.
 */
#include "alarms/DlgActualTimeAlarm.h"

#include "common/Clock.h"
#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "controls/Skin.h"
#include "controls/SkinLayout.h"
#include "model/SysParam.h"
#include "model/UserData.h"
#include "model/UserGroup.h"
#include "video/ChannelMessages.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>

namespace {

constexpr int kListId = 1270;
constexpr int kOperatorsId = 1274;
constexpr int kRestoreId = 4;
constexpr int kHandledId = 1275;
constexpr int kLetPassId = 1087;
// Needs an entry for every column of the model, as CreateControls indexes it up to kColumns.
constexpr int kColumnWidths[] = {260, 150, 90};
constexpr int kButtonRow = 25;

QPushButton* MakeButton(QWidget* parent, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    LangNumbers::SetControlNumber(button, id);
    return button;
}

} // namespace

CDlgActualTimeAlarm::CDlgActualTimeAlarm(QWidget* parent) : CMessageReceiver<QDialog>(parent) {
    setWindowFlags(Qt::Widget); // a panel inside the main window
    LangNumbers::SetDialogNumber(this, kDialogId);
    CreateControls();
    TranslateDialog(kDialogId, this);
    FillOperators();
    // Until this is set, resizeEvent leaves Layout alone, whose control pointers are null before
    // CreateControls.
    m_initialised = true;
    Layout();
}

void CDlgActualTimeAlarm::CreateControls() {
    m_list = new QTreeView(this);
    LangNumbers::SetControlNumber(m_list, kListId);
    // Has to come before the column widths: without a model the header has no sections to size.
    // The view does not take ownership of the model.
    m_list->setModel(&m_model);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                                         "border-bottom: 1px solid #d0d0d0; }")); // grid lines
    m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->header()->setStretchLastSection(false);
    for (int column = 0; column < CAlarmListModel::kColumns; ++column)
        m_list->setColumnWidth(column, kColumnWidths[column]);

    m_operators = new QComboBox(this);
    LangNumbers::SetControlNumber(m_operators, kOperatorsId);
    m_restore = MakeButton(this, kRestoreId, QStringLiteral("窗口还原"));
    m_handled = MakeButton(this, kHandledId, QStringLiteral("处理"));
    m_letPass = MakeButton(this, kLetPassId, QStringLiteral("放行"));

    connect(m_restore, &QPushButton::clicked, this, [this] { RestorePlace(); });
    connect(m_handled, &QPushButton::clicked, this, [this] { Acknowledge(CAlarmListModel::kTextHandled); });
    connect(m_letPass, &QPushButton::clicked, this, [this] { Acknowledge(CAlarmListModel::kTextLetPass); });
}

void CDlgActualTimeAlarm::FillOperators() {
    m_operators->clear();
    if (!g_pUserGroup)
        return;
    for (const auto& user : g_pUserGroup->m_listUsers)
        m_operators->addItem(user->m_strName);
    SelectCurrentUser();
}

void CDlgActualTimeAlarm::SelectCurrentUser() {
    const QString name = g_pUserGroup ? g_pUserGroup->m_strLastUser : QString();
    // findText gives -1 when no name matches, which setCurrentIndex takes as no selection.
    m_operators->setCurrentIndex(m_operators->findText(name, Qt::MatchStartsWith));
}

void CDlgActualTimeAlarm::RestorePlace() {
    int x = 0, y = 0, w = 0, h = 0;
    ReadSkinRect(CSkin::LayoutFile(), QStringLiteral("actualtimealarm"), &x, &y, &w, &h);
    // The coordinates are relative to the parent, as the panel is a child widget. A change of size
    // leads to Layout through resizeEvent.
    setGeometry(x, y, w, h);
    update();
}

bool CDlgActualTimeAlarm::OnMessage(CMessageEvent& message) {
    if (message.Message() != WM_ALARM_LIST_ADD)
        return false;
    // The payload is released at the end of this statement, so the model is handed the item by
    // reference only for the call. The message counts as handled even without a payload.
    if (const auto item = message.TakePayload<ALARM_LIST_ITEM>())
        m_model.Add(*item, DefaultClock().LocalNow(), g_pSysParam ? g_pSysParam->ACTUALNUM : 0);
    return true;
}

void CDlgActualTimeAlarm::Acknowledge(unsigned textId) {
    // With no row selected, -1 is passed on and the case is left to the model.
    m_model.Acknowledge(FirstSelectedRow(), textId, m_operators->currentText());
}

int CDlgActualTimeAlarm::FirstSelectedRow() const {
    int first = -1;
    // The selected rows come in no guaranteed order, so the topmost is searched for: rows 5 and 2
    // give 2.
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

void CDlgActualTimeAlarm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_initialised)
        Layout();
}

void CDlgActualTimeAlarm::Layout() {
    const QRect client = rect();
    // QRect::bottom() is top + height - 1, hence the + 1. At a height of 200, y is 199 + 1 - 25 =
    // 175, and the list gets the 175 pixels above the button row.
    const int y = client.bottom() + 1 - kButtonRow;
    m_list->setGeometry(client.left(), client.top(), client.width(), y - client.top());
    m_restore->setGeometry(client.right() + 1 - 90, y + 2, 90, 24);
    m_operators->setGeometry(client.left() + 1, y + 2, 100, 24);
    m_handled->setGeometry(client.left() + 110, y + 2, 60, 24);
    m_letPass->setGeometry(client.left() + 180, y + 2, 60, 24);
}

// A press on a free spot of the surface drags the panel.
void CDlgActualTimeAlarm::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->position().toPoint();
    QDialog::mousePressEvent(event);
}

void CDlgActualTimeAlarm::mouseMoveEvent(QMouseEvent* event) {
    // Mouse moves report the held buttons in buttons(), while button() is empty for them.
    if (event->buttons() & Qt::LeftButton)
        move(mapToParent(event->position().toPoint()) - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}
