/*
 * Builds the page that edits SMS alarm settings per camera and hands the edits to CameraSmsForm.
 * Making a camera current in the device tree calls ShowCamera, which fills the switches and splits
 * the phone book over two lists; the arrow buttons move entries between them. Two apply paths, one
 * for switches and recipients and one for the text, both end in ReportApplied. The three trees
 * share one itemChanged handler, so code that fills a tree blocks its signals first. Tree items
 * and m_current hold plain camera pointers, so the cameras must outlive them.
 */
#include "config/DlgSmspduB.h"

#include "alarms/SmspduUser.h"
#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
using DialogControls::Add;
namespace Form = CameraSmsForm;

// Items carry their kind (0 root, 1 group or entry, 2 server, 3 camera) and
// their object or phone-book id.
constexpr int kKindRole = Qt::UserRole;
constexpr int kDataRole = Qt::UserRole + 1;
// Groups and phone-book entries can share 1 because they never meet in one tree: the device tree
// holds groups, the two name lists hold entries. A kind means something only together with its
// tree.
enum { kRootKind = 0, kGroupKind = 1, kEntryKind = 1, kServerKind = 2, kCameraKind = 3 };
// Same order as the captions, control ids and check boxes indexed 0 to 3 below; changing one order
// alone would tie a box to another alarm kind.
constexpr int kKindBits[4] = {Form::kLossBit, Form::kMotionBit, Form::kCoverBit, Form::kInputBit};

// The item joins its parent before its data is set, so the setters here raise itemChanged unless
// the tree's signals are blocked. The paths leading here hold a QSignalBlocker for that reason.
QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, int kind) {
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setData(0, kKindRole, kind);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

void AddGroup(QTreeWidgetItem* parent, const CTermData& group) {
    QTreeWidgetItem* item = AddItem(parent, group.m_strName, kGroupKind);
    for (const auto& sub : group.m_listGroups)
        AddGroup(item, *sub);
    for (const auto& server : group.m_listServers) {
        QTreeWidgetItem* serverItem = AddItem(item, server->m_strName, kServerKind);
        // The pointer is stored as void* and cast back to CTermCamera* later, so readers must
        // check for kCameraKind before they use it.
        for (const auto& camera : server->m_listCameras)
            AddItem(serverItem, camera->m_strName, kCameraKind)
                ->setData(0, kDataRole, QVariant::fromValue<void*>(camera.get()));
        serverItem->setExpanded(true);
    }
    item->setExpanded(true);
}

// Leaves one unticked root, the topLevelItem(0) that MoveTickedUsers and OnApply look for. clear()
// deletes the old items, so no pointer to them may be kept across this call.
QTreeWidgetItem* ResetNameList(QTreeWidget* list) {
    list->clear();
    QTreeWidgetItem* root = AddItem(list->invisibleRootItem(), QStringLiteral("all"), kRootKind);
    root->setExpanded(true);
    return root;
}

void AddEntry(QTreeWidgetItem* root, const SMS_PHONE_USER& user, bool ticked) {
    QTreeWidgetItem* item = AddItem(root, SmsPhoneUser::Name(user), kEntryKind);
    item->setData(0, kDataRole, user.id);
    item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void SetSubtreeCheck(QTreeWidgetItem* item, Qt::CheckState state) {
    for (int i = 0; i < item->childCount(); ++i) {
        item->child(i)->setCheckState(0, state);
        SetSubtreeCheck(item->child(i), state);
    }
}
} // namespace

CDlgSmspduB::CDlgSmspduB(QWidget* parent) : QWidget(parent)
{
    auto tree = [this](int control, const QRect& at) {
        auto* t = Add<QTreeWidget>(this, control, at);
        t->setHeaderHidden(true);
        connect(t, &QTreeWidget::itemChanged, this, &CDlgSmspduB::OnItemChanged);
        return t;
    };
    m_devices = tree(Form::kDeviceTree, QRect(8, 8, 170, 358));
    // The item is null when the tree loses its current item, and a group or server carries no
    // camera; in both cases the camera shown before stays.
    connect(m_devices, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && item->data(0, kKindRole).toInt() == kCameraKind)
            ShowCamera(static_cast<CTermCamera*>(item->data(0, kDataRole).value<void*>()));
    });

    m_enable = Add<QCheckBox>(this, Form::kEnableCheck, QRect(188, 8, 220, 22), QStringLiteral("启用该摄像机短信报警"));
    const char* kinds[4] = {"视频丢失", "视频移动", "视频遮挡", "报警探头"};
    const int alarmControls[4] = {Form::kLossCheck, Form::kMotionCheck, Form::kCoverCheck, Form::kInputCheck};
    for (int i = 0; i < 4; ++i)
        m_alarmChecks[i] = Add<QCheckBox>(this, alarmControls[i], QRect(188 + 90 * i, 34, 88, 22), QString::fromUtf8(kinds[i]));

    Add<QLabel>(this, 0, QRect(188, 60, 120, 20), QStringLiteral("姓名列表"));
    m_names = tree(Form::kNameList, QRect(188, 80, 140, 130));
    Add<QLabel>(this, 0, QRect(412, 60, 120, 20), QStringLiteral("接收者列表"));
    m_recipients = tree(Form::kRecipientList, QRect(412, 80, 140, 130));
    auto button = [this](int control, const QRect& at, const char* text, void (CDlgSmspduB::*handler)()) {
        connect(Add<QPushButton>(this, control, at, QString::fromUtf8(text)), &QPushButton::clicked, this, handler);
    };
    button(Form::kAddButton, QRect(336, 110, 68, 26), ">>", &CDlgSmspduB::OnAddRecipients);
    button(Form::kRemoveButton, QRect(336, 150, 68, 26), "<<", &CDlgSmspduB::OnRemoveRecipients);

    auto* text = Add<QGroupBox>(this, 0, QRect(188, 216, 364, 116), QStringLiteral("短信息内容编辑"));
    const char* tokens[5] = {"接收者(#1)", "服务器名称(#2)", "通道名称(#3)", "报警类型(#4)", "时间(#5)"};
    const int tokenControls[5] = {Form::kReceiverToken, Form::kServerToken, Form::kChannelToken, Form::kKindToken,
                                  Form::kTimeToken};
    // Three tokens to a row: i = 4 gives column 1, row 1, so x = 126 and y = 42.
    for (int i = 0; i < 5; ++i)
        m_tokenChecks[i] = Add<QCheckBox>(text, tokenControls[i], QRect(8 + 118 * (i % 3), 20 + 22 * (i / 3), 116, 20),
                                          QString::fromUtf8(tokens[i]));
    const int typeControls[4] = {Form::kLossType, Form::kMotionType, Form::kCoverType, Form::kInputType};
    for (int i = 0; i < 4; ++i) {
        m_typeChecks[i] = Add<QCheckBox>(text, typeControls[i], QRect(8 + 88 * i, 64, 86, 20), QString::fromUtf8(kinds[i]));
        connect(m_typeChecks[i], &QCheckBox::clicked, this,
                [this, i](bool ticked) { OnTypeClicked(kKindBits[i], ticked); });
    }
    m_text = Add<QLineEdit>(text, Form::kTextEdit, QRect(8, 88, 200, 22));
    connect(Add<QPushButton>(text, Form::kMakeTemplateButton, QRect(214, 86, 70, 26), QStringLiteral("生成模板")),
            &QPushButton::clicked, this, &CDlgSmspduB::OnMakeTemplate);
    connect(Add<QPushButton>(text, Form::kApplyTextButton, QRect(288, 86, 70, 26), QStringLiteral("应用")),
            &QPushButton::clicked, this, &CDlgSmspduB::OnApplyTemplate);
    button(Form::kApplyButton, QRect(472, 338, 80, 28), "应用", &CDlgSmspduB::OnApply);
    resize(560, 374);
    TranslateDialog(kDialog, this);
    FillDeviceTree();
}

CDlgSmspduB::~CDlgSmspduB() = default;

void CDlgSmspduB::FillDeviceTree()
{
    const QSignalBlocker quiet(m_devices);
    m_devices->clear();
    if (!g_pRecGroup)
        return;
    QTreeWidgetItem* root = AddItem(m_devices->invisibleRootItem(), g_pRecGroup->m_strName, kRootKind);
    for (const auto& group : g_pRecGroup->m_listGroups)
        AddGroup(root, *group);
    root->setExpanded(true);
}

// A null camera keeps the present one. The text edit and the type ticks aren't touched, so they
// carry over from the camera shown before until a type box is ticked again.
void CDlgSmspduB::ShowCamera(CTermCamera* camera)
{
    if (!camera)
        return;
    m_current = camera;
    const QSignalBlocker quietNames(m_names);
    const QSignalBlocker quietRecipients(m_recipients);
    QTreeWidgetItem* names = ResetNameList(m_names);
    QTreeWidgetItem* recipients = ResetNameList(m_recipients);
    const CSmspduUser none;
    const Form::SHOWN shown = Form::Show(*camera, g_pSmsUsers ? *g_pSmsUsers : none);
    m_enable->setChecked(shown.checks.enabled);
    const bool kinds[4] = {shown.checks.loss, shown.checks.motion, shown.checks.cover, shown.checks.input};
    for (int i = 0; i < 4; ++i)
        m_alarmChecks[i]->setChecked(kinds[i]);
    for (const SMS_PHONE_USER& user : shown.recipients)
        AddEntry(recipients, user, false);
    for (const SMS_PHONE_USER& user : shown.names)
        AddEntry(names, user, false);
}

// A tick reaches every descendant; an untick also unticks every ticked
// ancestor.
void CDlgSmspduB::OnItemChanged(QTreeWidgetItem* item)
{
    // setCheckState below raises itemChanged again before it returns. Without this guard,
    // unticking camera A would untick its server, and the server's own run of this handler would
    // then untick camera B beside it.
    if (m_propagating)
        return;
    m_propagating = true;
    const Qt::CheckState state = item->checkState(0);
    SetSubtreeCheck(item, state);
    // With cameras A and B ticked under a ticked server, unticking A leaves B ticked and the
    // server unticked. Ticking A again doesn't bring back the server's tick.
    if (state == Qt::Unchecked) {
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            up->setCheckState(0, Qt::Unchecked);
    }
    m_propagating = false;
}

// With several types ticked, the edit shows the text of the one ticked last; an untick leaves the
// edit alone.
void CDlgSmspduB::OnTypeClicked(int kindBit, bool ticked)
{
    if (ticked && m_current)
        m_text->setText(Form::StoredText(*m_current, kindBit));
}

std::vector<CTermCamera*> CDlgSmspduB::TickedCameras() const
{
    std::vector<CTermCamera*> cameras;
    // Ticked groups and servers are passed over, as their tick has already reached the cameras
    // below them.
    for (QTreeWidgetItemIterator it(m_devices, QTreeWidgetItemIterator::Checked); *it; ++it) {
        if ((*it)->data(0, kKindRole).toInt() == kCameraKind)
            cameras.push_back(static_cast<CTermCamera*>((*it)->data(0, kDataRole).value<void*>()));
    }
    return cameras;
}

int CDlgSmspduB::TypeBits() const
{
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= m_typeChecks[i]->isChecked() ? kKindBits[i] : 0;
    return bits;
}

// Ticked entries leave the source and arrive ticked under the
// destination's root, looked up in the book again; a ticked root is only
// unticked.
void CDlgSmspduB::MoveTickedUsers(QTreeWidget* from, QTreeWidget* to)
{
    // Unticking the root in the loop would otherwise run OnItemChanged, which unticks the entries
    // below it before the iterator gets there, and they would not move.
    const QSignalBlocker quietFrom(from);
    const QSignalBlocker quietTo(to);
    std::vector<int32_t> ids;
    for (QTreeWidgetItemIterator it(from, QTreeWidgetItemIterator::Checked); *it;) {
        // Steps on before the item may be deleted, so the iterator doesn't stand on a deleted
        // item.
        QTreeWidgetItem* item = *it++;
        if (item->data(0, kKindRole).toInt() == kEntryKind && item->parent()) {
            ids.push_back(item->data(0, kDataRole).toInt());
            delete item;
        } else {
            item->setCheckState(0, Qt::Unchecked);
        }
    }
    QTreeWidgetItem* root = to->topLevelItem(0);
    if (!root || !g_pSmsUsers)
        return;
    // The walk visits later siblings first.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        SMS_PHONE_USER user{};
        if (g_pSmsUsers->GetUserById(*id, &user))
            AddEntry(root, user, true);
    }
    root->setExpanded(true);
}

void CDlgSmspduB::OnAddRecipients() { MoveTickedUsers(m_names, m_recipients); }

void CDlgSmspduB::OnRemoveRecipients() { MoveTickedUsers(m_recipients, m_names); }

// Replaces whatever the edit holds; the text reaches the cameras only through OnApplyTemplate.
void CDlgSmspduB::OnMakeTemplate()
{
    const int tokenBits[5] = {Form::kReceiverBit, Form::kServerBit, Form::kChannelBit, Form::kKindBit, Form::kTimeBit};
    int bits = 0;
    for (int i = 0; i < 5; ++i)
        bits |= m_tokenChecks[i]->isChecked() ? tokenBits[i] : 0;
    m_text->setText(Form::MakeTemplate(bits));
}

// The error is the id of a language string, and with one nothing is saved. Otherwise the whole
// tree is saved, and a null g_pRecGroup counts as a failed save. m_showMessage must be set
// beforehand, since calling an empty std::function throws.
void CDlgSmspduB::ReportApplied(const std::optional<unsigned>& error)
{
    if (error)
        return m_showMessage(GetLangString(*error));
    const bool saved = g_pRecGroup && g_pRecGroup->Save();
    m_showMessage(GetLangString(saved ? Form::kAppliedText : Form::kSaveFailedText));
}

void CDlgSmspduB::OnApplyTemplate()
{
    const std::vector<CTermCamera*> targets = Form::Targets(TickedCameras(), m_current);
    ReportApplied(Form::ApplyText(targets, m_text->text(), TypeBits()));
}

void CDlgSmspduB::OnApply()
{
    std::vector<int32_t> recipients;
    // The list has no root until a camera has been shown, and the recipients then stay empty. Each
    // entry under the root counts, ticked or not.
    if (QTreeWidgetItem* root = m_recipients->topLevelItem(0)) {
        for (int i = root->childCount() - 1; i >= 0; --i) // in walk order, the last first
            recipients.push_back(root->child(i)->data(0, kDataRole).toInt());
    }
    // Filled by position, so the order enabled, loss, motion, cover, input must match the members
    // of CAMERA_SMS_CHECKS.
    const CAMERA_SMS_CHECKS checks{m_enable->isChecked(), m_alarmChecks[0]->isChecked(), m_alarmChecks[1]->isChecked(),
                                   m_alarmChecks[2]->isChecked(), m_alarmChecks[3]->isChecked()};
    ReportApplied(Form::ApplyAlarm(Form::Targets(TickedCameras(), m_current), checks, recipients));
}
