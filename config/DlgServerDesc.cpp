/*
 * Takes a server's name, address, port and login, and closes on OK only when ServerDescForm
 * accepts them. The constructor fills the fields from m_form; OK copies them all back with Read,
 * runs m_form.Accept and then either reports the error or ends the dialog.
 */
#include "config/DlgServerDesc.h"

#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kLabelWidth = 90;
constexpr int kEditWidth = 220;
constexpr int kRowHeight = 32;
constexpr int kTop = 16;
} // namespace

CDlgServerDesc::CDlgServerDesc(const ServerDescForm& form, QWidget* parent)
    : CBkDialog(kDialog, parent), m_form(form)
{
    using DialogControls::Add;
    setWindowTitle(m_form.nMode == ServerDescForm::kEdit ? GetLangString(kEditCaptionText)
                                                         : QStringLiteral("添加服务器"));
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    // AddEdit sets the maximum length before setText runs, so a longer stored value is cut, and
    // Read later puts the cut text into the form. A stored port of 123456 would show, and be read
    // back, as 12345.
    AddEdit(ServerDescForm::kNameEdit, kTop, QStringLiteral("服务器名称:"), ServerDescForm::kMaxName)
        ->setText(m_form.strName);
    AddEdit(ServerDescForm::kAddressEdit, kTop + kRowHeight, QStringLiteral("服务器地址:"), m_form.AddressLimit())
        ->setText(m_form.strAddress);
    AddEdit(ServerDescForm::kPortEdit, kTop + 2 * kRowHeight, QStringLiteral("数据端口:"), 5)
        ->setText(m_form.strPort);
    AddEdit(ServerDescForm::kUserEdit, kTop + 3 * kRowHeight, QStringLiteral("用户名:"), ServerDescForm::kMaxLogin)
        ->setText(m_form.strUser);
    QLineEdit* password =
        AddEdit(ServerDescForm::kPasswordEdit, kTop + 4 * kRowHeight, QStringLiteral("密码:"), ServerDescForm::kMaxLogin);
    password->setEchoMode(QLineEdit::Password);
    password->setText(m_form.strPassword);
    // Five rows of 32 starting at 16 end at 176, and the gap of 8 puts the buttons at 184; the
    // dialog becomes 350 by 228.
    const int buttons = kTop + 5 * kRowHeight + 8;
    auto* ok = Add<QPushButton>(this, kOk, QRect(118, buttons, 90, 28), QStringLiteral("确定"));
    auto* cancel = Add<QPushButton>(this, kCancel, QRect(224, buttons, 90, 28), QStringLiteral("取消"));
    ok->setDefault(true);
    // Keeps Enter on OK: an auto-default Cancel would become the default button as soon as it had
    // the focus.
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CDlgServerDesc::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgServerDesc::reject);
    resize(kLabelWidth + kEditWidth + 40, buttons + 44);
    TranslateDialog(kDialog, this);
}

QLineEdit* CDlgServerDesc::AddEdit(int control, int y, const QString& label, int maxLength)
{
    using DialogControls::Add;
    Add<QLabel>(this, 0, QRect(16, y, kLabelWidth, 24), label);
    auto* edit = Add<QLineEdit>(this, control, QRect(16 + kLabelWidth, y, kEditWidth, 24));
    edit->setMaxLength(maxLength);
    return edit;
}

void CDlgServerDesc::Read()
{
    using DialogControls::Find;
    m_form.strName = Find<QLineEdit>(this, ServerDescForm::kNameEdit)->text();
    m_form.strAddress = Find<QLineEdit>(this, ServerDescForm::kAddressEdit)->text();
    m_form.strPort = Find<QLineEdit>(this, ServerDescForm::kPortEdit)->text();
    m_form.strUser = Find<QLineEdit>(this, ServerDescForm::kUserEdit)->text();
    m_form.strPassword = Find<QLineEdit>(this, ServerDescForm::kPasswordEdit)->text();
}

void CDlgServerDesc::accept()
{
    // Read comes before the check, so m_form keeps the typed values even when they are refused and
    // the dialog is then cancelled.
    Read();
    if (const std::optional<FIELD_ERROR> error = m_form.Accept()) {
        m_showMessage(error->strMessage);
        // When no edit with the error's number is found, the message alone is shown and the focus
        // stays where it is.
        if (auto* edit = DialogControls::Find<QLineEdit>(this, error->nControl)) {
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    CBkDialog::accept();
}
