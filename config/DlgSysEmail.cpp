/*
 * Edits the alarm mail account through an EmailForm copy of the settings. The constructor loads
 * the copy and Render puts it into the controls; ReadControls brings typed values back before a
 * check or a test mail. Store writes the copy, not the controls, so Check must run first for the
 * latest typing to be stored.
 */
#include "config/DlgSysEmail.h"

#include "controls/LangMessageBox.h"
#include "controls/CheckableGroupBox.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using DialogControls::Add;
} // namespace

CDlgSysEmail::CDlgSysEmail(const CSysParam& params, QWidget* parent)
    : CSysSetupPage(kDialog, parent), m_form(EmailForm::Load(params))
{
    using Form = EmailForm;
    m_showTestResult = [this](bool sent, const QString& text) {
        LocalMessageBox(text, QStringLiteral("Email Test"), sent ? MB_ICONINFORMATION : MB_ICONERROR, this);
    };
    // Taken while the page is being built, when the window that opened it can still be the active
    // one. With no active window the title stays empty.
    if (QWidget* main = QApplication::activeWindow())
        m_mainTitle = main->windowTitle();
    m_group = Add<CCheckableGroupBox>(this, Form::kEnableGroup, QRect(8, 8, 570, 400), QStringLiteral("启用报警发送邮件"));
    m_group->SetTitleStyle(CCheckableGroupBox::BS_AUTOCHECKBOX);
    // Label and edit become children of m_group, so the group must exist before the first call.
    auto edit = [this](int control, int y, const char* label, int width = 260) {
        Add<QLabel>(m_group, 0, QRect(12, y, 140, 22), QString::fromUtf8(label));
        return Add<QLineEdit>(m_group, control, QRect(156, y, width, 22));
    };
    m_server = edit(Form::kServerEdit, 30, "SMTP 服务器:");
    m_port = edit(Form::kPortEdit, 58, "SMTP 端口:", 80);
    m_user = edit(Form::kUserEdit, 86, "用户名:");
    m_user->setMaxLength(Form::kMaxAccount);
    m_needPassword = Add<QCheckBox>(m_group, Form::kNeedPasswordCheck, QRect(156, 114, 260, 22),
                                    QStringLiteral("SMTP 服务器需要密码"));
    m_password = edit(Form::kPasswordEdit, 142, "密码:");
    m_password->setMaxLength(Form::kMaxAccount);
    m_password->setEchoMode(QLineEdit::Password);
    m_to = edit(Form::kToEdit, 170, "发送到:", 380);
    Add<QLabel>(m_group, 1483, QRect(156, 194, 300, 20), QStringLiteral("多个邮箱用逗号(,)分开"));
    m_cc = edit(Form::kCcEdit, 218, "抄送:", 380);
    m_subject = edit(Form::kSubjectEdit, 246, "邮件标题:", 380);
    m_interval = edit(Form::kIntervalEdit, 274, "报警邮件间隔时间:", 60);
    Add<QLabel>(m_group, 1487, QRect(222, 274, 100, 22), QStringLiteral("(1-60 分)"));
    auto* test = Add<QPushButton>(m_group, Form::kTestButton, QRect(156, 310, 80, 26), QStringLiteral("测试"));
    connect(m_needPassword, &QCheckBox::toggled, m_password, &QLineEdit::setEnabled);
    connect(test, &QPushButton::clicked, this, &CDlgSysEmail::OnTestMail);
    // Comes last because Render writes to the controls made above.
    Render();
}

void CDlgSysEmail::Render()
{
    m_server->setText(m_form.strServer);
    m_port->setText(m_form.strPort);
    m_user->setText(m_form.strUser);
    m_needPassword->setChecked(m_form.needPassword);
    m_password->setText(m_form.strPassword);
    m_to->setText(m_form.strTo);
    m_cc->setText(m_form.strCc);
    m_subject->setText(m_form.strSubject);
    m_interval->setText(m_form.strInterval);
    m_group->SetCheck(m_form.enabled ? 1 : 0);
    // Must follow setChecked, whose toggled signal enables the password edit by the check box
    // alone. With needPassword true and enabled false, that signal enables the edit and this line
    // disables it again.
    m_password->setEnabled(m_form.enabled && m_form.needPassword);
}

void CDlgSysEmail::ReadControls()
{
    m_form.enabled = m_group->GetCheck() == 1;
    m_form.strServer = m_server->text();
    m_form.strPort = m_port->text();
    m_form.strUser = m_user->text();
    m_form.needPassword = m_needPassword->isChecked();
    m_form.strPassword = m_password->text();
    m_form.strTo = m_to->text();
    m_form.strCc = m_cc->text();
    m_form.strSubject = m_subject->text();
    m_form.strInterval = m_interval->text();
}

// Works on the values as typed and changes only m_form, not the stored parameters. A bad server
// empties the server edit and goes to m_showMessage; other outcomes, sent or failed, go to
// m_showTestResult.
void CDlgSysEmail::OnTestMail()
{
    ReadControls();
    const EmailForm::TEST_RESULT result = m_form.SendTestMail(m_mainTitle);
    if (result.badServer) {
        m_server->clear();
        m_showMessage(result.text);
        return;
    }
    m_showTestResult(result.sent, result.text);
}

std::optional<FIELD_ERROR> CDlgSysEmail::Check()
{
    ReadControls();
    return m_form.Check();
}

// Leaves SETUP_CHANGES alone, so a new mail account flags no change to the caller.
void CDlgSysEmail::Store(CSysParam& params, SETUP_CHANGES&) { m_form.ApplyTo(params); }
