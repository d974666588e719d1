/*
 * Runs a keypad panel that edits numbers in text fields, stores them in a camera and sends PTZ
 * codes through the host. ShowCamera picks the camera by setting m_shown; keys, list commands and
 * the menu button then look it up again through the host, so no camera pointer outlives a tree
 * rebuild. Numbers go into the camera before a send, because PtzControl receives just an id, a
 * code and a parameter. Rows of the list widget match m_arrMatrixPatrol by index, so both must
 * change together. One timer drives the patrols, including those of cameras the panel does not
 * show.
 */
#include "emap_ptz/DlgMTXCtrl.h"

#include "common/GlobalHelpers.h"
#include "controls/LangWidgets.h"
#include "controls/LangMenuResources.h"
#include "controls/LangNumbers.h"
#include "controls/MyFourButton.h"
#include "controls/Skin.h"
#include "controls/SkinLayout.h"
#include "emap_ptz/DlgMatrixName.h"
#include "emap_ptz/MatrixPanelRules.h"
#include "model/TermCamera.h"

#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

using namespace MatrixPanelRules;

namespace {
const QColor kEditBackground(234, 237, 241);
// Same order as kColumnTexts and the cells made in FillList: camera number, name, interval in
// seconds.
constexpr int kColumnWidths[] = {45, 100, 30};
constexpr unsigned kColumnTexts[] = {447, 448, 459};

// The zeros keep the rectangle defined, and empty, where ReadSkinRect writes nothing.
QRect ReadRect(const QString& key, const QString& section = QString())
{
    int x = 0, y = 0, w = 0, h = 0;
    ReadSkinRect(CSkin::LayoutFile(), key, &x, &y, &w, &h, section);
    return QRect(x, y, w, h);
}

// Joins stem, suffix and extension: a stem "a" with "_push" gives "a_push.bmp" or "a_push.BMP".
// The case matters on file systems that tell the two apart.
QString Picture(const MATRIX_KEY& key, const char* suffix, bool lowerCase)
{
    return CSkin::File(key.picture + QString::fromLatin1(suffix) +
                       (lowerCase ? QStringLiteral(".bmp") : QStringLiteral(".BMP")));
}

// The commands sit one level down, in a submenu, because PopupPatrolMenu opens the menu of the
// first action. The numbers attached here are how it maps an action back to a command.
void BuildPatrolMenu(QMenu& menu)
{
    QMenu* popup = menu.addMenu(QString());
    const std::pair<const char*, int> items[] = {
        {"添加", CDlgMTXCtrl::kAdd},         {"删除", CDlgMTXCtrl::kDelete},
        {"编辑", CDlgMTXCtrl::kEdit},        {"选择", CDlgMTXCtrl::kSelect},
        {"开始轮巡", CDlgMTXCtrl::kStart},   {"停止轮巡", CDlgMTXCtrl::kStop},
    };
    for (const auto& [text, command] : items)
        LangNumbers::SetCommandNumber(popup->addAction(QString::fromUtf8(text)), command);
}

// Gives m_menuMode an ordered key: std::set needs a less-than, which std::pair supplies.
std::pair<int, int> IdKey(const PTZ_CAMERA_ID& id)
{
    return {id.nServerId, id.nChannel};
}
} // namespace

// CreateControls must come first, since ReloadSkin and EnableKeys use the controls without null
// checks. The patrol timer is only configured here; PatrolStart starts it.
CDlgMTXCtrl::CDlgMTXCtrl(IPtzPanelHost& host, const IClock& clock, QWidget* parent)
    : CMessageReceiver<QWidget>(parent), m_host(host), m_patrol(clock)
{
    LangNumbers::SetDialogNumber(this, kDialog);
    // Default entry editor, a modal dialog that blocks until closed. Replacing m_runEntry lets a
    // caller supply the answer without a window.
    m_runEntry = [this](CTermCamera& camera, int index) {
        CDlgMatrixName dialog(this);
        dialog.m_saveTree = [this] { m_host.SaveTree(); };
        dialog.SetEntry(&camera, index);
        return dialog.exec() == QDialog::Accepted;
    };
    m_patrolTimer.setInterval(CMatrixPatrol::kTickMs);
    connect(&m_patrolTimer, &QTimer::timeout, this, &CDlgMTXCtrl::OnPatrolTimer);
    CreateControls();
    TranslateDialog(kDialog, this);
    ReloadSkin();
    EnableKeys(true);
}

CDlgMTXCtrl::~CDlgMTXCtrl() = default;

void CDlgMTXCtrl::CreateControls()
{
    for (const MATRIX_KEY& key : Keys()) {
        auto* button = new CMyFourButton();
        button->Create(static_cast<unsigned>(key.id), this,
                       [this](unsigned id, int event, unsigned, QWidget*, int, int) { OnKeyEvent(id, event); });
        m_keys[key.id] = button;
    }
    const auto edit = [this](int id) {
        auto* line = new QLineEdit(this);
        LangNumbers::SetControlNumber(line, id);
        // Admits an optional minus and digits of any length. An empty field and a lone "-" also
        // pass, so Number must cope with both. The validator guards typing and insert(), not
        // setText().
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), line));
        line->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: black; }").arg(kEditBackground.name()));
        return line;
    };
    m_net = edit(kNetEdit);
    m_param = edit(kParamEdit);
    // ShowCamera leaves this field alone, so the parameter carries over from one camera to the
    // next.
    m_param->setText(QStringLiteral("0"));
    m_monitor = edit(kMonitorEdit);
    m_camera = edit(kCameraEdit);
    m_list = new QTreeWidget(this);
    LangNumbers::SetControlNumber(m_list, kPatrolList);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({GetLangString(kColumnTexts[0]), GetLangString(kColumnTexts[1]),
                             GetLangString(kColumnTexts[2])});
    for (int column = 0; column < 3; ++column)
        m_list->setColumnWidth(column, kColumnWidths[column]);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal reports viewport coordinates, which exclude the header; mapping from the list
    // itself would put the menu too high.
    connect(m_list, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupPatrolMenu(m_list->viewport()->mapToGlobal(at)); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnPatrolCommand(kSelect); });
    m_menuButton = new QPushButton(QStringLiteral("矩阵菜单"), this);
    LangNumbers::SetControlNumber(m_menuButton, 1247);
    connect(m_menuButton, &QPushButton::clicked, this, &CDlgMTXCtrl::OnMenuKey);
    ShowMenuKeys(false);
}

// Can run again at any time after CreateControls: it reloads pictures and places and creates no
// control.
void CDlgMTXCtrl::ReloadSkin()
{
    const QRect place = ReadRect(QStringLiteral("treepos"), QStringLiteral("VIDEO_WND"));
    setGeometry(place);
    // Scaled once here to the panel's size, so paintEvent can draw it unscaled.
    m_face = QPixmap(CSkin::File(QStringLiteral("mtxctrlface.bmp")))
                 .scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const MATRIX_KEY& key : Keys()) {
        const QRect rect = ReadRect(key.skinKey);
        CMyFourButton* button = m_keys[key.id];
        // The third picture is left empty. The disabled one takes the upper-case extension
        // whatever lowerCaseBmp says.
        button->LoadBitmaps(Picture(key, "", key.lowerCaseBmp), Picture(key, "_push", key.lowerCaseBmp), QString(),
                            Picture(key, "_dis", false), rect.width(), rect.height());
        button->MoveTo(rect.x(), rect.y());
    }
    m_net->setGeometry(ReadRect(QStringLiteral("mtx_netaddr")));
    m_camera->setGeometry(ReadRect(QStringLiteral("mtx_camnum")));
    m_monitor->setGeometry(ReadRect(QStringLiteral("mtx_monnum")));
    m_param->setGeometry(ReadRect(QStringLiteral("mtx_num")));
    m_list->setGeometry(ReadRect(QStringLiteral("mtx_list")));
    m_menuButton->setGeometry(ReadRect(QStringLiteral("mtx_menubtn")));
    update();
}

// Asking for true is not enough: the user right must also be exactly 1. It is read on each call,
// so a changed right shows only after the next one. The number fields stay enabled either way.
void CDlgMTXCtrl::EnableKeys(bool enable)
{
    const bool on = enable && GetUserRight(kPtzRight) == 1;
    for (const auto& [id, key] : m_keys)
        key->setEnabled(on);
    m_menuButton->setEnabled(on);
    m_list->setEnabled(on);
}

bool CDlgMTXCtrl::OnMessage(CMessageEvent& message)
{
    if (message.Message() != kReloadLanguage)
        return false;
    TranslateDialog(kDialog, this);
    // The headers come from language numbers, so they are set by hand here, as in CreateControls.
    for (int column = 0; column < 3; ++column)
        m_list->headerItem()->setText(column, GetLangString(kColumnTexts[column]));
    update();
    return true;
}

// Without a valid camera the panel forgets m_shown and shows zeros, which leaves the sending keys
// without a target. Otherwise the fields are loaded from the camera, replacing whatever was typed.
void CDlgMTXCtrl::ShowCamera(const CTermCamera* camera)
{
    const PTZ_CAMERA_ID id = PTZ_CAMERA_ID::Of(camera);
    if (!camera || !id.IsValid()) {
        m_list->clear();
        m_bListFilled = false;
        m_shown = {};
        for (QLineEdit* edit : {m_camera, m_monitor, m_net})
            edit->setText(QStringLiteral("0"));
        ShowMenuKeys(false);
        return;
    }
    // Showing the same camera again keeps the rows. Code that changes its patrol list must
    // therefore call FillList or clear m_bListFilled.
    if (id != m_shown || !m_bListFilled)
        FillList(*camera);
    // Must precede SelectPatrolRow, which finds the camera through m_shown.
    m_shown = id;
    // m_nPtzSpeed holds the matrix camera number in this panel: after a switch to 12 it is 12, and
    // the field shows "12".
    SetCameraText(camera->m_nPtzSpeed);
    SelectPatrolRow(camera->m_nPtzSpeed);
    // Menu mode is remembered per camera, so coming back to one restores its keys, provided it
    // still has a channel.
    ShowMenuKeys(m_host.HasChannel(id) && m_menuMode.count(IdKey(id)));
    m_monitor->setText(QString::number(camera->m_nMatrixMonitor));
    m_net->setText(QString::number(camera->m_nMatrixNet));
}

// Rows follow the order of m_arrMatrixPatrol, which lets a row number index it. Clearing also
// drops the selection, so callers select again where they need to.
void CDlgMTXCtrl::FillList(const CTermCamera& camera)
{
    m_list->clear();
    for (const MATRIX_PATROL_ITEM& item : camera.m_arrMatrixPatrol)
        m_list->addTopLevelItem(new QTreeWidgetItem(
            {QString::number(item.nCamera), item.strName, QString::number(item.nIntervalSecs)}));
    m_bListFilled = true;
}

// m_shown stays; the cleared m_bListFilled makes the next ShowCamera refill the list even for the
// same id.
void CDlgMTXCtrl::OnTreeReloaded()
{
    m_patrol.Clear();
    m_patrolTimer.stop();
    m_menuMode.clear();
    m_bListFilled = false;
}

// The menu keys and the pair of menu button and list replace each other; keys outside IsMenuKey
// stay as they are.
void CDlgMTXCtrl::ShowMenuKeys(bool show)
{
    for (const auto& [id, key] : m_keys) {
        if (IsMenuKey(id))
            key->setVisible(show);
    }
    m_menuButton->setVisible(!show);
    m_list->setVisible(!show);
}

CTermCamera* CDlgMTXCtrl::ChannelCamera() const
{
    return m_shown.IsValid() && m_host.HasChannel(m_shown) ? m_host.FindCamera(m_shown) : nullptr;
}

// cameraNumber goes into m_nPtzSpeed, the field ShowCamera reads it back from. Call this before
// sending.
void CDlgMTXCtrl::StoreNumbers(CTermCamera& camera, int cameraNumber) const
{
    camera.m_nPtzSpeed = cameraNumber;
    camera.m_nMatrixMonitor = Number(m_monitor->text());
    camera.m_nMatrixNet = Number(m_net->text());
}

void CDlgMTXCtrl::Send(int code, int param)
{
    m_host.PtzControl(m_shown, code, param);
    if (m_setRepeat)
        m_setRepeat(code, param);
}

// Takes the camera as an argument because a patrol may switch one other than m_shown. Only the
// first code of the pair is reported to m_setRepeat.
void CDlgMTXCtrl::SendSwitch(const PTZ_CAMERA_ID& camera)
{
    m_host.PtzControl(camera, kSwitchCode, 0);
    m_host.PtzControl(camera, kSwitchNetCode, 0);
    if (m_setRepeat)
        m_setRepeat(kSwitchCode, 0);
}

// With the cursor at the end, the next digit key appends: "12" and then 3 gives "123".
void CDlgMTXCtrl::SetCameraText(int number)
{
    m_camera->setText(QString::number(number));
    m_camera->setCursorPosition(static_cast<int>(m_camera->text().size()));
}

// Digits, stepping and clearing change only the text and work without a camera. The keys after
// them need one with a channel.
void CDlgMTXCtrl::OnKeyEvent(unsigned id, int event)
{
    if (event != 2)
        return;
    const int key = static_cast<int>(id);
    if (key >= kFirstDigit && key < kFirstDigit + 10) {
        // Inserts at the cursor and replaces selected text; id kFirstDigit + 7 inserts "7".
        m_camera->insert(QString::number(key - kFirstDigit));
        return;
    }
    if (key == kPrev || key == kNext) {
        SetCameraText(Number(key == kPrev ? Prev(m_camera->text()) : Next(m_camera->text())));
        return;
    }
    if (key == kDel) {
        m_camera->clear();
        return;
    }
    CTermCamera* camera = ChannelCamera();
    if (!camera)
        return;
    const int number = Number(m_camera->text());
    // Enter sends the switch pair, not a single code from KeyCommand, so it returns before that
    // lookup.
    if (key == kEnter) {
        StoreNumbers(*camera, number);
        SendSwitch(m_shown);
        SelectPatrolRow(number);
        return;
    }
    // No return here: the panel leaves menu mode first, then the key's own code is still looked up
    // and sent below.
    if (key == kMenuLeave) {
        ShowMenuKeys(false);
        m_menuMode.erase(IdKey(m_shown));
    }
    const std::optional<MATRIX_SEND> send = KeyCommand(key, Number(m_param->text()));
    // A key without a command neither stores the numbers nor sends.
    if (!send)
        return;
    StoreNumbers(*camera, number);
    Send(send->code, send->param);
    SelectPatrolRow(number);
}

void CDlgMTXCtrl::OnMenuKey()
{
    // Comes before the camera check, so the menu keys appear even when there is nothing to send
    // to.
    ShowMenuKeys(true);
    CTermCamera* camera = ChannelCamera();
    if (!camera)
        return;
    const int number = Number(m_camera->text());
    StoreNumbers(*camera, number);
    // Lets ShowCamera bring the menu keys back after another camera was shown; the kMenuLeave key
    // removes the entry.
    m_menuMode.insert(IdKey(m_shown));
    Send(kMenuOnCode, Number(m_param->text()));
    SelectPatrolRow(number);
}

// Needs no channel, unlike ChannelCamera. Without a match the selection stays. With duplicates the
// last one wins: for cameras 5, 8, 5 the number 5 ends on row 2.
void CDlgMTXCtrl::SelectPatrolRow(int number)
{
    const CTermCamera* camera = m_shown.IsValid() ? m_host.FindCamera(m_shown) : nullptr;
    if (!camera)
        return;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        // Compares the stored entry, not the cell text, and checks the size because the widget may
        // hold more rows than the camera's list.
        if (row < static_cast<int>(camera->m_arrMatrixPatrol.size()) &&
            camera->m_arrMatrixPatrol[static_cast<size_t>(row)].nCamera == number)
            m_list->setCurrentItem(m_list->topLevelItem(row));
    }
}

int CDlgMTXCtrl::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
}

// Start and stop exclude each other, and start needs at least one row.
std::set<int> CDlgMTXCtrl::EnabledPatrolCommands() const
{
    if (!ChannelCamera())
        return {};
    std::set<int> enabled = {kAdd};
    if (SelectedRow() >= 0)
        enabled.insert({kDelete, kEdit, kSelect});
    if (m_patrol.Runs(m_shown.nServerId, m_shown.nChannel))
        enabled.insert(kStop);
    else if (m_list->topLevelItemCount() > 0)
        enabled.insert(kStart);
    return enabled;
}

void CDlgMTXCtrl::PopupPatrolMenu(const QPoint& at)
{
    // The static runs the registration once, at the first popup, and must do so before
    // LoadLangMenu asks for the menu. The comma expression only supplies a value to initialise it.
    static const bool registered = (CLangMenuResources::Register(kPatrolMenu, BuildPatrolMenu), true);
    (void)registered;
    std::unique_ptr<QMenu> menu = LoadLangMenu(kPatrolMenu);
    if (!menu || menu->actions().isEmpty() || !menu->actions().first()->menu())
        return;
    QMenu* popup = menu->actions().first()->menu();
    const std::set<int> enabled = EnabledPatrolCommands();
    for (QAction* action : popup->actions())
        action->setEnabled(enabled.count(LangNumbers::CommandNumber(action)) > 0);
    // exec returns null when the menu is dismissed. It runs an event loop meanwhile, so
    // OnPatrolCommand looks the camera up again.
    if (const QAction* chosen = popup->exec(at))
        OnPatrolCommand(LangNumbers::CommandNumber(chosen));
}

// Double clicks and outside callers arrive here without the menu's enabling, so the conditions are
// checked again here and in the handlers.
void CDlgMTXCtrl::OnPatrolCommand(int command)
{
    if (!ChannelCamera())
        return;
    switch (command) {
    case kAdd:
        PatrolEntry(-1);
        break;
    case kEdit:
        if (SelectedRow() >= 0)
            PatrolEntry(SelectedRow());
        break;
    case kDelete:
        PatrolDelete();
        break;
    case kSelect:
        PatrolSelect();
        break;
    case kStart:
        PatrolStart();
        break;
    case kStop:
        PatrolStop();
        break;
    default:
        break;
    }
}

// A cancelled dialog leaves the list alone. After OK the refill has lost the selection, so an
// edited row is selected again; a new entry, index -1, is not.
void CDlgMTXCtrl::PatrolEntry(int index)
{
    CTermCamera* camera = ChannelCamera();
    if (!camera || !m_runEntry(*camera, index))
        return;
    FillList(*camera);
    if (index >= 0 && index < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(index));
}

void CDlgMTXCtrl::PatrolDelete()
{
    CTermCamera* camera = ChannelCamera();
    const int row = SelectedRow();
    // The row must exist in the camera's list too, since it indexes both.
    if (!camera || row < 0 || row >= static_cast<int>(camera->m_arrMatrixPatrol.size()))
        return;
    camera->m_arrMatrixPatrol.erase(camera->m_arrMatrixPatrol.begin() + row);
    // takeTopLevelItem hands over ownership of the item, so it has to be deleted here.
    delete m_list->takeTopLevelItem(row);
    m_host.SaveTree();
}

void CDlgMTXCtrl::PatrolSelect()
{
    CTermCamera* camera = ChannelCamera();
    const int row = SelectedRow();
    if (!camera || row < 0 || row >= static_cast<int>(camera->m_arrMatrixPatrol.size()))
        return;
    const int number = camera->m_arrMatrixPatrol[static_cast<size_t>(row)].nCamera;
    // Stored before SendSwitch, as in StoreNumbers, but read with ShortNumber.
    camera->m_nMatrixMonitor = ShortNumber(m_monitor->text());
    camera->m_nMatrixNet = ShortNumber(m_net->text());
    camera->m_nPtzSpeed = number;
    SendSwitch(m_shown);
    SetCameraText(number);
}

// When Start refuses, the numbers and the timer stay untouched.
void CDlgMTXCtrl::PatrolStart()
{
    CTermCamera* camera = ChannelCamera();
    if (!camera || m_list->topLevelItemCount() == 0 || !m_patrol.Start(*camera, m_shown.nServerId))
        return;
    camera->m_nMatrixMonitor = ShortNumber(m_monitor->text());
    camera->m_nMatrixNet = ShortNumber(m_net->text());
    // Restarting an active timer would begin its interval anew and delay the patrols already
    // running.
    if (!m_patrolTimer.isActive())
        m_patrolTimer.start();
}

// Other cameras may still be on patrol, so the shared timer stops only when none needs it.
void CDlgMTXCtrl::PatrolStop()
{
    m_patrol.Stop(m_shown.nServerId, m_shown.nChannel);
    if (!m_patrol.TimerNeeded())
        m_patrolTimer.stop();
}

// Poll decides which switches are due; this method supplies the lookups and carries them out. A
// camera without a channel is reported to it as null.
void CDlgMTXCtrl::OnPatrolTimer()
{
    const auto find = [this](int serverId, int channel) -> CTermCamera* {
        const PTZ_CAMERA_ID id{serverId, channel};
        return m_host.HasChannel(id) ? m_host.FindCamera(id) : nullptr;
    };
    // Shown here means visible in a cell, which is not the same as being the panel's m_shown.
    const auto shown = [this](const CTermCamera& camera) {
        return m_host.IsShownInCell(PTZ_CAMERA_ID::Of(&camera));
    };
    for (const CMatrixPatrol::SEND& send : m_patrol.Poll(find, shown)) {
        const PTZ_CAMERA_ID id{send.nServerId, send.nChannel};
        if (CTermCamera* camera = m_host.FindCamera(id))
            camera->m_nPtzSpeed = send.nCamera;
        SendSwitch(id);
        // With camera (1, 3) on the panel, a patrol switch of (1, 5) to 20 is stored and sent, but
        // the field keeps its text.
        if (id == m_shown)
            SetCameraText(send.nCamera);
    }
}

QLineEdit* CDlgMTXCtrl::Edit(int id) const
{
    switch (id) {
    case kCameraEdit:
        return m_camera;
    case kMonitorEdit:
        return m_monitor;
    case kParamEdit:
        return m_param;
    case kNetEdit:
        return m_net;
    default:
        return nullptr;
    }
}

// Uses find because operator[] would add a null button for an unknown id, which EnableKeys would
// then dereference.
CMyFourButton* CDlgMTXCtrl::Key(int id) const
{
    const auto found = m_keys.find(id);
    return found != m_keys.end() ? found->second : nullptr;
}

void CDlgMTXCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_face);
}
