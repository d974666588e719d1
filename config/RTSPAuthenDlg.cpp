/*
 * Prompts for a user name and password in a modal dialog. Ask keeps the dialog on the stack and
 * copies both texts out before it is destroyed. Only OnConfirm accepts, so credentials returned by
 * Ask are never empty.
 */
#include "config/RTSPAuthenDlg.h"

#include "controls/DialogControls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CRTSPAuthenDlg::CRTSPAuthenDlg(QWidget* parent) : QDialog(parent)
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("用户认证"));
    (new QLabel(QStringLiteral("用户名:"), this))->setGeometry(10, 12, 70, 22);
    m_user = Add<QLineEdit>(this, kUser, QRect(80, 10, 170, 24));
    (new QLabel(QStringLiteral("密  码:"), this))->setGeometry(10, 44, 70, 22);
    m_password = Add<QLineEdit>(this, kPassword, QRect(80, 42, 170, 24));
    m_password->setEchoMode(QLineEdit::Password);
    auto* confirm = Add<QPushButton>(this, kConfirm, QRect(170, 76, 80, 28), QStringLiteral("确认"));
    // Keeps Enter in an edit from pressing this button, leaving the key to keyPressEvent.
    confirm->setAutoDefault(false);
    connect(confirm, &QPushButton::clicked, this, &CRTSPAuthenDlg::OnConfirm);
    resize(260, 114);
}

std::optional<StreamAddForm::CREDENTIALS> CRTSPAuthenDlg::Ask(QWidget* parent)
{
    CRTSPAuthenDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return StreamAddForm::CREDENTIALS{dialog.User(), dialog.Password()};
}

void CRTSPAuthenDlg::OnConfirm()
{
    // With either field empty the dialog simply stays open and the stored texts are untouched.
    if (m_user->text().isEmpty() || m_password->text().isEmpty())
        return;
    m_strUser = m_user->text();
    m_strPassword = m_password->text();
    accept();
}

void CRTSPAuthenDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    // Swallowed because QDialog would otherwise reject the dialog on Escape.
    case Qt::Key_Escape:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
