/*
 * Edits the user list through a UserListForm, with a list of names, the name and password fields
 * and a grid of right boxes. Adding and modifying copy the controls into the form, let it act and
 * redraw the controls from it; picking and deleting skip the copying. The form works on the
 * CUserGroup given to the page, so changes are made there before OK. SaveFiles() makes them
 * lasting, and destroying the page reloads the list from its file.
 */
#include "config/DlgSysUser.h"

#include "common/Lang.h"
#include "controls/DialogControls.h"
#include "model/UserGroup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
using DialogControls::Add;
constexpr unsigned kDeleteQuestionText = 165;
// Indexed by right number, which also picks the check box and the flag in the form. Number 0 has
// no box, so the loops over rights start at 1.
const char* const kRightTexts[UserListForm::kRights] = {
    "", "服务器分配", "服务器远程设置", "资料查询", "服务器状态监视", "电子地图", "轮循监视",
    "云镜控制", "抓拍", "本地录像", "服务器远程录像", "摄像机设置", "管理预览和图像", "系统参数设置",
};
} // namespace

CDlgSysUser::CDlgSysUser(CUserGroup& users, CURRENT_USER& current, QString path, QWidget* parent)
    : CSysSetupPage(kDialog, parent), m_users(users), m_form(users, current), m_path(std::move(path))
{
    BuildControls();
    Render();
}

// Drops additions, changes and deletions that were not saved, as after Cancel; after a successful
// save it reads the saved list back. The CUserGroup must therefore outlive the page.
CDlgSysUser::~CDlgSysUser() { m_users.Load(m_path); }

void CDlgSysUser::BuildControls()
{
    m_list = Add<QListWidget>(this, UserListForm::kList, QRect(12, 12, 220, 380));
    m_list->setViewMode(QListView::IconMode);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    Add<QLabel>(this, 0, QRect(244, 12, 80, 22), QStringLiteral("用户名:"));
    m_name = Add<QLineEdit>(this, UserListForm::kNameEdit, QRect(330, 12, 150, 22));
    Add<QLabel>(this, 0, QRect(244, 40, 80, 22), QStringLiteral("密码:"));
    m_password = Add<QLineEdit>(this, UserListForm::kPasswordEdit, QRect(330, 40, 150, 22));
    Add<QLabel>(this, 0, QRect(244, 68, 80, 22), QStringLiteral("确认密码:"));
    m_confirm = Add<QLineEdit>(this, UserListForm::kConfirmEdit, QRect(330, 68, 150, 22));
    for (QLineEdit* edit : {m_name, m_password, m_confirm})
        edit->setMaxLength(UserListForm::kMaxText);
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm->setEchoMode(QLineEdit::Password);
    auto* group = Add<QGroupBox>(this, 1415, QRect(244, 100, 340, 250), QStringLiteral("用户权限"));
    for (int right = 1; right < UserListForm::kRights; ++right) {
        const int column = (right - 1) % 2;
        const int line = (right - 1) / 2;
        m_rights[size_t(right)] = Add<QCheckBox>(group, UserListForm::RightBox(right),
                                                 QRect(10 + 165 * column, 22 + 30 * line, 160, 22),
                                                 QString::fromUtf8(kRightTexts[right]));
    }
    Add<QLabel>(this, 1417, QRect(244, 356, 300, 22), QStringLiteral("注:第一个用户为管理员"));
    m_add = Add<QPushButton>(this, UserListForm::kAddButton, QRect(244, 384, 70, 26), QStringLiteral("添加"));
    m_modify = Add<QPushButton>(this, UserListForm::kModifyButton, QRect(324, 384, 70, 26), QStringLiteral("修改"));
    m_delete = Add<QPushButton>(this, UserListForm::kDeleteButton, QRect(404, 384, 70, 26), QStringLiteral("删除"));
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ClickRow(m_list->row(item)); });
    connect(m_add, &QPushButton::clicked, this, &CDlgSysUser::OnAdd);
    connect(m_modify, &QPushButton::clicked, this, &CDlgSysUser::OnModify);
    connect(m_delete, &QPushButton::clicked, this, &CDlgSysUser::OnDelete);
}

void CDlgSysUser::ReadControls()
{
    m_form.strName = m_name->text();
    m_form.strPassword = m_password->text();
    m_form.strConfirm = m_confirm->text();
    for (int right = 1; right < UserListForm::kRights; ++right)
        m_form.rights[size_t(right)] = m_rights[size_t(right)]->isChecked();
}

void CDlgSysUser::Render()
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (int row = 0; row < m_form.RowCount(); ++row)
        m_list->addItem(m_form.RowName(row));
    // A selection outside the rows, such as -1, leaves the refilled list without a current row.
    if (m_form.selected >= 0 && m_form.selected < m_list->count())
        m_list->setCurrentRow(m_form.selected);
    m_name->setText(m_form.strName);
    m_password->setText(m_form.strPassword);
    m_confirm->setText(m_form.strConfirm);
    const UserListForm::ENABLED enabled = m_form.Enabled();
    m_name->setEnabled(enabled.nameEdit);
    m_password->setEnabled(enabled.passwordEdits);
    m_confirm->setEnabled(enabled.passwordEdits);
    m_add->setEnabled(enabled.add);
    m_modify->setEnabled(enabled.modify);
    m_delete->setEnabled(enabled.remove);
    for (int right = 1; right < UserListForm::kRights; ++right) {
        m_rights[size_t(right)]->setChecked(m_form.rights[size_t(right)]);
        m_rights[size_t(right)]->setEnabled(enabled.rights);
    }
}

// Redraws first, so that the enabled states are settled before the focus moves: a disabled control
// would not take it.
void CDlgSysUser::ShowError(const FIELD_ERROR& error)
{
    Render();
    m_showMessage(error.strMessage);
    if (QWidget* control = DialogControls::Find(this, error.nControl))
        control->setFocus();
}

void CDlgSysUser::ClickRow(int row)
{
    // The controls are not read first, so text typed but not yet added or applied is replaced by
    // the form's values.
    m_form.Pick(row);
    Render();
}

void CDlgSysUser::OnAdd()
{
    // The form works from its own copy of the fields, which has to be refreshed before Add().
    ReadControls();
    if (auto error = m_form.Add())
        return ShowError(*error);
    Render();
}

void CDlgSysUser::OnModify()
{
    ReadControls();
    bool ownChanged = false;
    if (auto error = m_form.Modify(&ownChanged))
        return ShowError(*error);
    // The password fields are emptied after a successful change; clearing the form is enough,
    // because Render() copies it into the edits.
    m_form.strPassword.clear();
    m_form.strConfirm.clear();
    Render();
    // When Modify() reports ownChanged, the list is written at once without waiting for OK, so the
    // reload in the destructor brings the change back even after Cancel.
    if (ownChanged && !m_users.Save(m_path))
        m_showMessage(QStringLiteral("保存失败: userlist.dat"));
}

void CDlgSysUser::OnDelete()
{
    // The selection is tested first, so no question appears with nothing picked; a no leaves the
    // list and the fields as they are.
    if (m_form.selected < 0 || !m_ask(GetLangString(kDeleteQuestionText)))
        return;
    if (auto error = m_form.Delete())
        return ShowError(*error);
    Render();
}

QStringList CDlgSysUser::SaveFiles()
{
    // Has to run before the page is destroyed; the destructor would otherwise reload the old file
    // over the edits.
    if (m_users.Save(m_path))
        return {};
    return {QStringLiteral("userlist.dat")};
}
