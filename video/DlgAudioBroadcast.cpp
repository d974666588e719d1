/*
 * Lets the user arrange servers into groups and broadcast the microphone to one group at a time.
 * Rows in both lists carry raw pointers into the model, and selecting a group refills the server
 * list from it. Showing the dialog starts the capture, whose data goes to m_broadcaster; starting
 * a broadcast connects the servers of the shown group. The end of a capture and changes of a link
 * come back as messages to OnMessage. While a group is active, its server list is read and changed
 * under the broadcaster's GroupMutex.
 */
#include "video/DlgAudioBroadcast.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "controls/LocalMessagebox.h"
#include "model/RecGroup.h"
#include "model/TermServer.h"
#include "model/VexoAudioBroadcast.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using Form = AudioBroadcastForm;

// The parent goes last, after the widget's own arguments, as the Qt constructors used here expect.
// The control number set here is what Button() later searches for.
template <typename Widget, typename... Args>
Widget* AddControl(QWidget* parent, int control, const QRect& at, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)..., parent);
    LangNumbers::SetControlNumber(widget, control);
    widget->setGeometry(at);
    return widget;
}

constexpr int kServerRole = Qt::UserRole;

// Reads back the pointer that AddServerRow stored in column 0. The row must not be null, and it
// does not own the server.
CTermServer* RowServer(const QTreeWidgetItem* row) {
    return static_cast<CTermServer*>(row->data(0, kServerRole).value<void*>());
}

// A null item gives a null group, so callers can pass item(0) or currentItem() of an empty list
// directly.
AUDIOBROADCAST_GROUP* ItemGroup(const QListWidgetItem* item) {
    return item ? static_cast<AUDIOBROADCAST_GROUP*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

} // namespace

CDlgAudioBroadcast::CDlgAudioBroadcast(QWidget* parent, std::unique_ptr<IAudioDevice> device, int reconnectMs)
    : CMessageReceiver<CBkDialog>(kDialog, parent), m_audioIn(std::move(device)), m_broadcaster(this, reconnectMs) {
    setWindowTitle(QStringLiteral("音频广播"));
    resize(760, 420);
    // Messages, the group name and the server choice are reached through these function members,
    // so a handler does not depend on a real dialog being opened.
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    m_askGroupName = [this] { return AskGroupName(); };
    m_pickServers = [this] { return PickServers(); };

    AddControl<QGroupBox>(this, Form::kGroupsBox, QRect(10, 8, 180, 360), QStringLiteral("广播组"));
    m_lstGroups = AddControl<QListWidget>(this, Form::kGroupList, QRect(20, 30, 160, 328));
    AddControl<QGroupBox>(this, Form::kServersBox, QRect(200, 8, 550, 360), QStringLiteral("广播服务器"));
    m_lstServers = AddControl<QTreeWidget>(this, Form::kServerList, QRect(210, 30, 530, 328));
    m_lstServers->setColumnCount(4);
    m_lstServers->setRootIsDecorated(false);
    m_lstServers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstServers->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lstServers->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }")); // grid lines
    SetColumnTitles();
    SizeColumns();

    struct ButtonDef {
        int control;
        const char* text;
        QRect at;
        void (CDlgAudioBroadcast::*action)();
    };
    const ButtonDef buttons[] = {
        {Form::kAddGroup, "添加组", QRect(10, 378, 84, 28), &CDlgAudioBroadcast::OnAddGroup},
        {Form::kDeleteGroup, "删除组", QRect(104, 378, 84, 28), &CDlgAudioBroadcast::OnDeleteGroup},
        {Form::kAddServer, "添加服务器", QRect(210, 378, 96, 28), &CDlgAudioBroadcast::OnAddServer},
        {Form::kDeleteServer, "删除服务器", QRect(314, 378, 96, 28), &CDlgAudioBroadcast::OnDeleteServer},
        {Form::kStartMic, "启动麦克风广播", QRect(432, 378, 120, 28), &CDlgAudioBroadcast::OnStartMicBroadcast},
        {Form::kStop, "停止广播", QRect(560, 378, 84, 28), &CDlgAudioBroadcast::OnStopBroadcast},
        {Form::kStartMp3, "启动MP3广播", QRect(652, 378, 98, 28), nullptr},
    };
    for (const ButtonDef& def : buttons) {
        auto* button = AddControl<QPushButton>(this, def.control, def.at, QString::fromUtf8(def.text));
        // In a QDialog an auto-default button can be pressed by the Enter key; switching this off
        // keeps Enter from starting or deleting something.
        button->setAutoDefault(false);
        if (def.action)
            connect(button, &QPushButton::clicked, this, def.action);
    }
    // The button is hidden but must exist: Buttons() and ApplyButtons() use the result of
    // Button(kStartMp3) without a null check. Its null action in the table leaves it unconnected.
    Button(Form::kStartMp3)->hide();
    connect(m_lstGroups, &QListWidget::currentRowChanged, this, &CDlgAudioBroadcast::OnGroupSelChange);

    TranslateDialog(kDialog, this);
    // Receiver and user pointer are set before ShowBroadcast can first start the capture, so the
    // first block already has somewhere to go.
    m_audioIn.m_pfnData = &CAudioBroadcaster::OnAudioData;
    m_audioIn.m_pUser = &m_broadcaster;
    m_audioIn.m_pOwner = this;
    FillGroupList();
    ApplyButtons(Form::Idle());
}

CDlgAudioBroadcast::~CDlgAudioBroadcast() {
    // The capture ends first: its thread hands blocks to the links.
    m_audioIn.Close();
    m_broadcaster.CloseAll();
}

// Searches the child buttons by control number and gives null when none matches. ApplyButtons and
// Buttons use the result unchecked, so every number they ask for must be in the constructor's
// button table.
QPushButton* CDlgAudioBroadcast::Button(int control) const {
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (LangNumbers::ControlNumber(button) == control)
            return button;
    }
    return nullptr;
}

// The groups are read again even when the dialog is already visible; the rest runs only when it is
// being opened.
void CDlgAudioBroadcast::ShowBroadcast() {
    FillGroupList();
    if (isVisible())
        return;
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    if (m_audioIn.IsOpen() && !m_audioIn.IsRunning())
        m_audioIn.Close(); // still stopping from the last close
    // A capture that is still running is reused. When a start is needed and returns anything but
    // 0, text 373 is shown and the dialog stays hidden.
    if (!m_audioIn.IsRunning() && m_audioIn.Start() != 0) {
        m_showMessage(GetLangString(373));
        return;
    }
    m_bBroadcasting = false;
    ApplyButtons(Form::Idle());
    show();
}

// Ends the broadcast but leaves the capture running, so the next ShowBroadcast finds it running
// and skips the start. closeEvent is the path that stops the capture.
void CDlgAudioBroadcast::accept() {
    OnStopBroadcast();
    hide();
    setResult(QDialog::Accepted);
}

void CDlgAudioBroadcast::reject() {
    OnStopBroadcast();
    hide();
    setResult(QDialog::Rejected);
}

// The capture ends in two steps: Stop here, then Close when WM_AUDIO_INPUT_STOPPED reaches
// OnMessage. If the dialog is shown again before that, ShowBroadcast does the Close itself.
void CDlgAudioBroadcast::closeEvent(QCloseEvent* event) {
    m_broadcaster.Stop();
    m_bBroadcasting = false;
    m_audioIn.Stop();
    CBkDialog::closeEvent(event);
}

// Returns true for the messages handled here and false for the others.
bool CDlgAudioBroadcast::OnMessage(CMessageEvent& message) {
    switch (message.Message()) {
    case WM_AUDIO_INPUT_STOPPED:
        if (!m_audioIn.IsRunning()) // a capture started again meanwhile stays
            m_audioIn.Close();
        return true;
    case WM_BROADCAST_LINK_STATE: {
        auto* server = reinterpret_cast<CTermServer*>(message.WParam());
        if (m_broadcaster.CloseLostLink(server)) {
            // The row can be missing, since the lost server may belong to a group that is not the
            // one shown.
            if (QTreeWidgetItem* row = FindRow(server))
                SetRowStatus(row, Form::kNotConnected);
        }
        return true;
    }
    case WM_BROADCAST_REFRESH:
        FillServerList(m_pCurGroup);
        return true;
    case kReloadLanguage:
        Retranslate();
        return true;
    default:
        return false;
    }
}

void CDlgAudioBroadcast::Retranslate() {
    TranslateDialog(kDialog, this);
    SetColumnTitles();
}

void CDlgAudioBroadcast::SetColumnTitles() {
    QStringList titles;
    for (int text : Form::kColumnTexts)
        titles << GetLangString(unsigned(text));
    m_lstServers->setHeaderLabels(titles);
}

void CDlgAudioBroadcast::SizeColumns() {
    for (int column = 0; column < 4; ++column)
        m_lstServers->setColumnWidth(column, Form::kColumnWidths[column]);
}

// Rebuilds the list and selects the first group. Without a model or without groups it returns
// early and leaves both lists as they are.
void CDlgAudioBroadcast::FillGroupList() {
    if (!g_pAudioBroadcast || g_pAudioBroadcast->m_arrGroups.empty())
        return;
    {
        // Clearing and selecting would otherwise run OnGroupSelChange in the middle of the
        // rebuild; the current group and the server list are set once, below.
        const QSignalBlocker quiet(m_lstGroups);
        m_lstGroups->clear();
        for (const auto& group : g_pAudioBroadcast->m_arrGroups) {
            auto* item = new QListWidgetItem(group->m_strName, m_lstGroups);
            item->setData(Qt::UserRole, QVariant::fromValue<void*>(group.get()));
        }
        m_lstGroups->setCurrentRow(0);
    }
    m_pCurGroup = ItemGroup(m_lstGroups->item(0));
    FillServerList(m_pCurGroup);
}

void CDlgAudioBroadcast::FillServerList(AUDIOBROADCAST_GROUP* group) {
    m_lstServers->clear();
    // Told before the null check, so the broadcaster also learns that no group is shown.
    m_broadcaster.SetShownGroup(group);
    if (!group)
        return;
    const bool active = group == m_broadcaster.ActiveGroup();
    std::vector<CTermServer*> servers;
    if (active) {
        // Changes to the active group's list are made under this mutex, so it is read under it
        // too. Working on a copy lets the lock go before HasLink is called and the rows are built.
        std::lock_guard lock(m_broadcaster.GroupMutex());
        servers = group->m_arrServers;
    } else {
        servers = group->m_arrServers;
    }
    // A link counts only for the active group: a server that is linked there but also listed in
    // another group shows as not connected in that other group.
    for (CTermServer* server : servers)
        AddServerRow(server, Form::StatusText(active && m_broadcaster.HasLink(server)));
    SizeColumns();
}

// Appends at the end, so the rows keep the order in which the servers are passed in.
void CDlgAudioBroadcast::AddServerRow(CTermServer* server, unsigned status) {
    auto* row = new QTreeWidgetItem(m_lstServers);
    row->setText(0, server->m_strName);
    row->setText(1, server->m_strAddress);
    row->setText(2, QString::number(server->m_wPort));
    row->setData(0, kServerRole, QVariant::fromValue<void*>(server));
    SetRowStatus(row, status);
}

void CDlgAudioBroadcast::SetRowStatus(QTreeWidgetItem* row, unsigned status) {
    row->setText(3, GetLangString(status));
}

// Compares pointers, not names or addresses, and gives null when the server is not in the shown
// list.
QTreeWidgetItem* CDlgAudioBroadcast::FindRow(const CTermServer* server) const {
    for (int i = 0; i < m_lstServers->topLevelItemCount(); ++i) {
        if (RowServer(m_lstServers->topLevelItem(i)) == server)
            return m_lstServers->topLevelItem(i);
    }
    return nullptr;
}

// The enabled flags of the buttons are themselves the stored state: they are read here, changed by
// AfterSelection and written back by ApplyButtons.
AudioBroadcastForm CDlgAudioBroadcast::Buttons() const {
    return AudioBroadcastForm{Button(Form::kStartMic)->isEnabled(), Button(Form::kStop)->isEnabled(),
                              Button(Form::kStartMp3)->isEnabled()};
}

void CDlgAudioBroadcast::ApplyButtons(const AudioBroadcastForm& form) {
    Button(Form::kStartMic)->setEnabled(form.bStartMic);
    Button(Form::kStop)->setEnabled(form.bStop);
    Button(Form::kStartMp3)->setEnabled(form.bStartMp3);
}

// Without the null check, no selection and no active group would compare equal and count as
// active.
bool CDlgAudioBroadcast::ShownIsActive() const {
    return m_pCurGroup && m_pCurGroup == m_broadcaster.ActiveGroup();
}

// Takes GroupMutex itself. Code that already holds it, as in OnDeleteGroup and AddServerToGroup,
// calls Save on the model directly instead.
void CDlgAudioBroadcast::SaveModel() {
    std::lock_guard lock(m_broadcaster.GroupMutex());
    if (g_pAudioBroadcast)
        g_pAudioBroadcast->Save();
}

// Runs on a selection by the user and is called directly by OnAddGroup, which blocks the signal.
// The buttons depend on whether a group is broadcasting and whether it is the one now shown.
void CDlgAudioBroadcast::OnGroupSelChange() {
    m_pCurGroup = ItemGroup(m_lstGroups->currentItem());
    FillServerList(m_pCurGroup);
    const bool anyActive = CAudioBroadcaster::GetActiveBroadcastGroup(g_pAudioBroadcast) != nullptr;
    ApplyButtons(Buttons().AfterSelection(anyActive, ShownIsActive(), m_nMode));
}

void CDlgAudioBroadcast::OnAddGroup() {
    const std::optional<QString> name = m_askGroupName();
    // A cancelled, empty or already used name ends here without a message.
    if (!name || name->isEmpty() || !g_pAudioBroadcast || g_pAudioBroadcast->HasGroupName(*name))
        return;
    auto group = std::make_unique<AUDIOBROADCAST_GROUP>();
    group->m_strName = *name;
    AUDIOBROADCAST_GROUP* added = group.get();
    // Ownership passes only on success: when the model refuses the group, the unique_ptr still
    // holds it and deletes it on return.
    if (!g_pAudioBroadcast->AddGroup(group.get()))
        return;
    (void)group.release(); // the model owns it now
    SaveModel();
    auto* item = new QListWidgetItem(*name, m_lstGroups);
    item->setData(Qt::UserRole, QVariant::fromValue<void*>(added));
    {
        // Blocked so that the selection change is handled once, by the direct call below.
        const QSignalBlocker quiet(m_lstGroups);
        m_lstGroups->setCurrentItem(item);
    }
    OnGroupSelChange();
}

void CDlgAudioBroadcast::OnDeleteGroup() {
    QListWidgetItem* item = m_lstGroups->currentItem();
    AUDIOBROADCAST_GROUP* group = ItemGroup(item);
    if (!group) {
        m_showMessage(GetLangString(526));
        return;
    }
    // The broadcast must end before the group leaves the model, or it would go on for a group that
    // has been removed.
    if (group == m_broadcaster.ActiveGroup())
        OnStopBroadcast();
    {
        std::lock_guard lock(m_broadcaster.GroupMutex());
        g_pAudioBroadcast->RemoveGroup(group);
        g_pAudioBroadcast->Save();
    }
    {
        const QSignalBlocker quiet(m_lstGroups);
        delete item;
        // Row -1 means no selection. With the list empty, ItemGroup then gives null and
        // FillServerList just clears the servers.
        m_lstGroups->setCurrentRow(m_lstGroups->count() > 0 ? 0 : -1);
    }
    m_pCurGroup = ItemGroup(m_lstGroups->item(0));
    FillServerList(m_pCurGroup);
}

void CDlgAudioBroadcast::OnAddServer() {
    if (!m_lstGroups->currentItem() || !m_pCurGroup)
        return;
    // The decision rests on the number of rows now shown, before the picker opens; a refusal
    // carries its own text.
    if (const std::optional<QString> refusal = Form::AddServerRefusal(m_lstServers->topLevelItemCount())) {
        m_showMessage(*refusal);
        return;
    }
    // Refused servers are collected into one text, so picking several gives at most one message.
    QString errors;
    for (CTermServer* server : m_pickServers())
        AddServerToGroup(server, errors);
    if (!errors.isEmpty())
        m_showMessage(errors);
    SizeColumns();
}

// Adds one server to the shown group and saves at once. A refusal by the model adds a line to
// errors, made of the server's name and text 374, and no row.
void CDlgAudioBroadcast::AddServerToGroup(CTermServer* server, QString& errors) {
    if (!server || !g_pAudioBroadcast)
        return;
    bool added = false;
    {
        std::lock_guard lock(m_broadcaster.GroupMutex());
        added = g_pAudioBroadcast->AddServerToGroup(server, m_pCurGroup);
        if (added)
            g_pAudioBroadcast->Save();
    }
    if (!added) {
        errors += server->m_strName + QLatin1Char(' ') + GetLangString(374) + QLatin1Char('\n');
        return;
    }
    AddServerRow(server, Form::kNotConnected);
    // Mode 1 is the microphone broadcast. A server added to the group on air is connected at once,
    // after the lock is released; its row was added just before, so FindRow has one to return.
    if (m_bBroadcasting && m_nMode == 1 && ShownIsActive() && m_broadcaster.ConnectAdded(server))
        SetRowStatus(FindRow(server), Form::kConnected);
}

void CDlgAudioBroadcast::OnDeleteServer() {
    const QList<QTreeWidgetItem*> selected = m_lstServers->selectedItems();
    if (selected.isEmpty()) {
        m_showMessage(GetLangString(372));
        return;
    }
    // The rows are gathered before any is deleted, because a deletion shifts the later indexes:
    // with rows 0, 1 and 2, deleting row 0 moves row 1 to 0, and a walk going on at 1 would skip
    // it.
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < m_lstServers->topLevelItemCount(); ++i) {
        if (m_lstServers->topLevelItem(i)->isSelected())
            rows.push_back(m_lstServers->topLevelItem(i));
    }
    const bool live = m_bBroadcasting && ShownIsActive();
    for (QTreeWidgetItem* row : rows) {
        CTermServer* server = RowServer(row);
        if (live) {
            // The link is closed while the server is still in the group; only the removal itself
            // runs under the lock.
            m_broadcaster.CloseLink(server);
            std::lock_guard lock(m_broadcaster.GroupMutex());
            g_pAudioBroadcast->RemoveServerFromGroup(server, m_pCurGroup);
        } else {
            g_pAudioBroadcast->RemoveServerFromGroup(server, m_pCurGroup);
        }
        delete row;
    }
    // One save after the loop covers all removed servers.
    SaveModel();
}

// Does nothing without a selected group or while any group is already broadcasting.
void CDlgAudioBroadcast::OnStartMicBroadcast() {
    if (!m_lstGroups->currentItem() || !m_pCurGroup ||
        CAudioBroadcaster::GetActiveBroadcastGroup(g_pAudioBroadcast))
        return;
    m_bBroadcasting = true;
    m_nMode = 1;
    // Taken from the rows rather than the model, so that an index in servers is also a row number.
    std::vector<CTermServer*> servers;
    for (int i = 0; i < m_lstServers->topLevelItemCount(); ++i)
        servers.push_back(RowServer(m_lstServers->topLevelItem(i)));
    const std::vector<bool> linked = m_broadcaster.ConnectGroup(m_pCurGroup, servers);
    // linked answers in the order of servers: with true, false, true, rows 0 and 2 change to
    // connected and row 1 keeps its text.
    for (size_t i = 0; i < linked.size(); ++i) {
        if (linked[i])
            SetRowStatus(m_lstServers->topLevelItem(int(i)), Form::kConnected);
    }
    // Set even when no server could be linked, so the broadcast has to be stopped before another
    // can start.
    ApplyButtons(Form::Broadcasting());
}

// Shared by the stop button, accept, reject and the deletion of the active group. Every shown row
// is reset, whichever group is on display.
void CDlgAudioBroadcast::OnStopBroadcast() {
    m_broadcaster.Stop();
    m_bBroadcasting = false;
    for (int i = 0; i < m_lstServers->topLevelItemCount(); ++i)
        SetRowStatus(m_lstServers->topLevelItem(i), Form::kNotConnected);
    ApplyButtons(Form::Idle());
}

// Cancel gives nullopt, OK the trimmed name. A name of blanks only becomes empty, which OnAddGroup
// ignores.
std::optional<QString> CDlgAudioBroadcast::AskGroupName() {
    bool ok = false;
    const QString name = QInputDialog::getText(this, windowTitle(), QStringLiteral("广播组"), QLineEdit::Normal,
                                               QString(), &ok);
    return ok ? std::optional<QString>(name.trimmed()) : std::nullopt;
}

// Shows a modal list of the servers in g_pRecGroup with check boxes. The returned pointers still
// belong to that tree; without one the list is empty.
std::vector<CTermServer*> CDlgAudioBroadcast::PickServers() {
    QDialog picker(this);
    picker.setWindowTitle(windowTitle());
    auto* layout = new QVBoxLayout(&picker);
    auto* list = new QListWidget(&picker);
    layout->addWidget(list);
    if (g_pRecGroup) {
        g_pRecGroup->WalkServers(CTermData::WalkOrder::ServersFirst, [list](CTermServer& server) {
            auto* item = new QListWidgetItem(server.m_strName, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setData(Qt::UserRole, QVariant::fromValue<void*>(&server));
            return false;
        });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
    layout->addWidget(buttons);
    std::vector<CTermServer*> ticked;
    connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
    // The lambda refers to locals of this function, which holds because exec() returns before they
    // go out of scope. OK with nothing ticked shows text 119 and keeps the picker open.
    connect(buttons, &QDialogButtonBox::accepted, &picker, [&] {
        ticked.clear();
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                ticked.push_back(static_cast<CTermServer*>(list->item(i)->data(Qt::UserRole).value<void*>()));
        }
        if (ticked.empty())
            m_showMessage(GetLangString(119));
        else
            picker.accept();
    });
    // A cancel gives an empty vector, so the loop in OnAddServer has nothing to add.
    return picker.exec() == QDialog::Accepted ? ticked : std::vector<CTermServer*>();
}
