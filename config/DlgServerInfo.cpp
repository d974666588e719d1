/*
 * Edits a copy of one address book record through a table that ties a control number and a label
 * to a member of ServerInfoForm. The constructor walks the table to build and fill the fields, and
 * accept walks it again to read them, so both work on the same set.
 */
#include "config/DlgServerInfo.h"

#include "controls/LangWidgets.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
struct EDIT {
    int control;
    const char* label;
    // A pointer to member lets one loop reach the matching string in whichever form object it is
    // applied to.
    QString ServerInfoForm::*value;
};
constexpr EDIT kEdits[] = {
    {ServerInfoForm::kNameEdit, "名称:", &ServerInfoForm::strName},
    {ServerInfoForm::kAddressEdit, "服务器地址:", &ServerInfoForm::strAddress},
    {ServerInfoForm::kPortEdit, "服务器端口:", &ServerInfoForm::strPort},
    {ServerInfoForm::kUserEdit, "用户名:", &ServerInfoForm::strUser},
    {ServerInfoForm::kPasswordEdit, "密码:", &ServerInfoForm::strPassword},
};
} // namespace

CDlgServerInfo::CDlgServerInfo(const SERVER_ADDR_INFO& record, QWidget* parent)
    : CBkDialog(kDialog, parent), m_record(record)
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("服务器参数"));
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    const ServerInfoForm form = ServerInfoForm::FromRecord(record);
    int y = 16;
    for (const EDIT& edit : kEdits) {
        Add<QLabel>(this, 0, QRect(16, y, 90, 24), QString::fromUtf8(edit.label));
        auto* line = Add<QLineEdit>(this, edit.control, QRect(106, y, 200, 24), form.*edit.value);
        if (edit.control == ServerInfoForm::kPasswordEdit)
            line->setEchoMode(QLineEdit::Password);
        // Limits typing to whole numbers up to 99999. An empty field is merely incomplete to the
        // validator, so it can still reach Check.
        if (edit.control == ServerInfoForm::kPortEdit)
            line->setValidator(new QIntValidator(0, 99999, line));
        y += 32;
    }
    // The five rows have moved y from 16 to 176, so the buttons stand at 184 and the dialog is 228
    // high.
    auto* ok = Add<QPushButton>(this, kOk, QRect(106, y + 8, 90, 28), QStringLiteral("确定"));
    auto* cancel = Add<QPushButton>(this, kCancel, QRect(216, y + 8, 90, 28), QStringLiteral("取消"));
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CDlgServerInfo::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgServerInfo::reject);
    resize(330, y + 52);
    TranslateDialog(kDialog, this);
}

void CDlgServerInfo::accept()
{
    // Fills a fresh form and leaves m_record alone, so after a refused entry Record still returns
    // the earlier values.
    ServerInfoForm form;
    for (const EDIT& edit : kEdits)
        form.*edit.value = DialogControls::Find<QLineEdit>(this, edit.control)->text();
    if (const std::optional<FIELD_ERROR> error = form.Check()) {
        m_showMessage(error->strMessage);
        DialogControls::Find<QLineEdit>(this, error->nControl)->setFocus();
        return;
    }
    m_record = form.ToRecord();
    CBkDialog::accept();
}
