/*
 * Edits the remote file service's switch, port and login and the local download speed through a
 * FileServiceForm copy. The constructor fills the controls from it, Check reads them back and
 * validates, and Store writes the copy out, so Check has to run before Store.
 */
#include "config/DlgSysFileServer.h"

#include "controls/DialogControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
using DialogControls::Add;
} // namespace

CDlgSysFileServer::CDlgSysFileServer(const CSysParam& params, QWidget* parent)
    : CSysSetupPage(kDialog, parent), m_form(FileServiceForm::Load(params))
{
    using Form = FileServiceForm;
    auto* remote = Add<QGroupBox>(this, 1475, QRect(8, 8, 570, 180), QStringLiteral("远程文件服务设置"));
    m_enable = Add<QCheckBox>(remote, Form::kEnableCheck, QRect(12, 22, 200, 22), QStringLiteral("启动远程文件服务:"));
    auto edit = [](QWidget* parent, int control, int y, const char* label, const QString& text) {
        Add<QLabel>(parent, 0, QRect(12, y, 120, 22), QString::fromUtf8(label));
        return Add<QLineEdit>(parent, control, QRect(136, y, 150, 22), text);
    };
    m_port = edit(remote, Form::kPortEdit, 50, "服务端口:", m_form.strPort);
    m_user = edit(remote, Form::kUserEdit, 78, "用户名:", m_form.strUser);
    m_password = edit(remote, Form::kPasswordEdit, 106, "密码:", m_form.strPassword);
    m_password->setEchoMode(QLineEdit::Password);
    // setMaxLength also cuts text already in the edit, so a longer loaded value is shortened here.
    for (QLineEdit* text : {m_user, m_password})
        text->setMaxLength(Form::kMaxText);
    Add<QLabel>(remote, 1477, QRect(12, 140, 500, 22), QStringLiteral("注:用户名为空,则任何用户都不能登录!"));
    auto* local = Add<QGroupBox>(this, 1476, QRect(8, 196, 570, 70), QStringLiteral("本地文件服务设置"));
    m_speed = edit(local, Form::kSpeedEdit, 28, "下载文件速度:", m_form.strSpeed);
    Add<QLabel>(local, 1479, QRect(292, 28, 40, 22), QStringLiteral("KB  "));
    m_enable->setChecked(m_form.enabled);
    // Connected after setChecked, so the first state raises no call; EnableControls is run by hand
    // below to cover both on and off.
    connect(m_enable, &QCheckBox::toggled, this, &CDlgSysFileServer::EnableControls);
    EnableControls();
}

// The speed edit is left out because it belongs to the local service, which this switch doesn't
// govern.
void CDlgSysFileServer::EnableControls()
{
    for (QLineEdit* edit : {m_port, m_user, m_password})
        edit->setEnabled(m_enable->isChecked());
}

// Disabled edits are read too, so port and login survive while the service is off.
void CDlgSysFileServer::ReadControls()
{
    m_form.enabled = m_enable->isChecked();
    m_form.strPort = m_port->text();
    m_form.strUser = m_user->text();
    m_form.strPassword = m_password->text();
    m_form.strSpeed = m_speed->text();
}

std::optional<FIELD_ERROR> CDlgSysFileServer::Check()
{
    ReadControls();
    return m_form.Check();
}

void CDlgSysFileServer::Store(CSysParam& params, SETUP_CHANGES& changes)
{
    bool changed = false;
    m_form.ApplyTo(params, &changed);
    // Only ever raises the flag: if it was already true, an unchanged form leaves it true.
    changes.services = changes.services || changed;
    // The warning comes after the values are applied and doesn't hold them back.
    if (const QString warning = m_form.Warning(); !warning.isEmpty())
        m_showMessage(warning);
}
