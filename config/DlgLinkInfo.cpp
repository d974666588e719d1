/*
 * Shows connection messages in a read-only text box that is refilled from a bounded buffer at each
 * append, and empties both when OK hides the window.
 */
#include "config/DlgLinkInfo.h"

#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"

#include <QPlainTextEdit>
#include <QPushButton>

CDlgLinkInfo* g_pDlgLinkInfo = nullptr;

CDlgLinkInfo::CDlgLinkInfo(QWidget* parent) : CBkDialog(kDialog, parent)
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("连接信息"));
    m_edit = Add<QPlainTextEdit>(this, kText, QRect(8, 8, 384, 250));
    m_edit->setReadOnly(true);
    auto* ok = Add<QPushButton>(this, kOk, QRect(8, 266, 384, 28), QStringLiteral("确定"));
    connect(ok, &QPushButton::clicked, this, &CDlgLinkInfo::accept);
    resize(400, 302);
    TranslateDialog(kDialog, this);
    move(200, 200);
}

CDlgLinkInfo::~CDlgLinkInfo()
{
    // Compares with this so that destroying one window does not clear a pointer that already names
    // another.
    if (g_pDlgLinkInfo == this)
        g_pDlgLinkInfo = nullptr;
}

void CDlgLinkInfo::AppendInfo(const QString& text)
{
    m_text.Append(text);
    m_edit->setPlainText(m_text.Text());
}

void CDlgLinkInfo::accept()
{
    m_text.Clear();
    m_edit->clear();
    hide();
}
