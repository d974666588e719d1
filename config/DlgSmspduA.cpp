/*
 * Edits the modem's port settings and the phone book in a working copy, m_form, which OnApply
 * writes to g_pSmsUsers. List row n stands for entry n of m_form->Rows(): adding, deleting and
 * modifying change the form first and then patch the same rows in the list, while the constructor
 * and OnRestore fill the list anew. The port controls are read into the form only on applying.
 * Messages go through m_showMessage, which the owner sets.
 */
#include "config/DlgSmspduA.h"

#include "controls/LangWidgets.h"
#include "config/CameraSmsForm.h"
#include "controls/DialogControls.h"
#include "model/RecGroup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

namespace {
using DialogControls::Add;
using Form = SmsSettingsForm;

// The order of items matters, since the page exchanges only the selected index with the form and
// not the text.
QComboBox* AddCombo(QWidget* page, int control, int x, int y, const char* label, const QStringList& items) {
    Add<QLabel>(page, 0, QRect(x, y + 3, 60, 20), QString::fromUtf8(label));
    auto* combo = Add<QComboBox>(page, control, QRect(x + 62, y, 90, 24));
    combo->addItems(items);
    return combo;
}
} // namespace

CDlgSmspduA::CDlgSmspduA(std::function<void()> applyModem, QWidget* parent)
    : QWidget(parent), m_applyModem(std::move(applyModem))
{
    auto* port = Add<QGroupBox>(this, 0, QRect(8, 4, 544, 92), QStringLiteral("串口设置"));
    m_port = AddCombo(port, Form::kPortCombo, 10, 22, "串口号", Form::PortTexts());
    m_baud = AddCombo(port, Form::kBaudCombo, 180, 22, "波特率", Form::BaudTexts());
    m_dataBits = AddCombo(port, Form::kDataBitsCombo, 350, 22, "数据位", Form::DataBitsTexts());
    m_stopBits = AddCombo(port, Form::kStopBitsCombo, 10, 56, "停止位", Form::StopBitsTexts());
    m_parity = AddCombo(port, Form::kParityCombo, 180, 56, "校验位", Form::ParityTexts());
    auto digits = [this](QLineEdit* edit) { edit->setValidator(new QIntValidator(0, 999999, edit)); };
    m_interval = Add<QLineEdit>(this, Form::kIntervalEdit, QRect(0, 0, 40, 22));
    m_resend = Add<QLineEdit>(this, Form::kResendEdit, QRect(0, 0, 40, 22));
    // These two fields stay hidden and disabled. They only carry the form's values from
    // ShowPortSettings to ReadPortSettings, which would otherwise have nothing to read.
    for (QLineEdit* hidden : {m_interval, m_resend}) {
        digits(hidden);
        hidden->setEnabled(false);
        hidden->hide();
    }

    m_list = Add<QTreeWidget>(this, Form::kUserList, QRect(8, 104, 360, 262));
    m_list->setRootIsDecorated(false);
    // Several rows can be deleted at once, while OnModifyUser takes just the first one selected.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({GetLangString(Form::kRowColumnText), GetLangString(Form::kNameColumnText),
                             GetLangString(Form::kPhoneColumnText)});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->setStyleSheet(QStringLiteral("QTreeWidget::item { border: 1px solid #d0d0d0; }"));

    Add<QLabel>(this, 0, QRect(380, 108, 40, 22), QStringLiteral("姓名"));
    m_name = Add<QLineEdit>(this, Form::kNameEdit, QRect(424, 106, 128, 24));
    Add<QLabel>(this, 0, QRect(380, 142, 40, 22), QStringLiteral("号码"));
    m_phone = Add<QLineEdit>(this, Form::kPhoneEdit, QRect(424, 140, 128, 24));
    // Allows one leading plus and then digits: +123 can be typed, 12-3 and 1+2 cannot. An empty
    // text matches as well.
    m_phone->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\+?[0-9]*")), m_phone));
    auto button = [this](int control, int x, int y, const char* text, void (CDlgSmspduA::*handler)()) {
        auto* b = Add<QPushButton>(this, control, QRect(x, y, 80, 28), QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    button(Form::kAddButton, 380, 180, "添加", &CDlgSmspduA::OnAddUser);
    button(Form::kDeleteButton, 472, 180, "删除", &CDlgSmspduA::OnDeleteUser);
    button(Form::kModifyButton, 380, 216, "修改", &CDlgSmspduA::OnModifyUser);
    button(Form::kRestoreButton, 472, 216, "还原", &CDlgSmspduA::OnRestore);
    button(Form::kApplyButton, 472, 338, "应用", &CDlgSmspduA::OnApply)->setDefault(true);
    resize(560, 374);
    TranslateDialog(kDialog, this);

    const CSmspduUser none;
    // Without g_pSmsUsers the page starts from an empty book. The form has to exist before the two
    // calls below, which read it.
    m_form = std::make_unique<SmsSettingsForm>(g_pSmsUsers ? *g_pSmsUsers : none);
    FillUserList();
    ShowPortSettings();
}

CDlgSmspduA::~CDlgSmspduA() = default;

void CDlgSmspduA::ShowPortSettings()
{
    m_port->setCurrentIndex(m_form->portIndex);
    m_baud->setCurrentIndex(m_form->baudIndex);
    m_dataBits->setCurrentIndex(m_form->dataBitsIndex);
    m_stopBits->setCurrentIndex(m_form->stopBitsIndex);
    m_parity->setCurrentIndex(m_form->parityIndex);
    m_resend->setText(QString::number(m_form->resend));
    m_interval->setText(QString::number(m_form->interval));
}

void CDlgSmspduA::ReadPortSettings()
{
    m_form->portIndex = m_port->currentIndex();
    m_form->baudIndex = m_baud->currentIndex();
    m_form->dataBitsIndex = m_dataBits->currentIndex();
    m_form->stopBitsIndex = m_stopBits->currentIndex();
    m_form->parityIndex = m_parity->currentIndex();
    // toInt gives 0 for a text that is empty or not a number.
    m_form->resend = m_resend->text().toInt();
    m_form->interval = m_interval->text().toInt();
}

void CDlgSmspduA::FillUserList()
{
    m_list->clear();
    // An item created with the list as its parent is appended to it and owned by it, so the
    // pointer need not be kept.
    for (const SMS_BOOK_ROW& row : m_form->Rows())
        new QTreeWidgetItem(m_list, {row.strNumber, row.strName, row.strPhone});
}

// Goes by selection and not by the current item; the topmost selected row wins, and -1 means none.
int CDlgSmspduA::FirstSelectedRow() const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->isSelected())
            return i;
    }
    return -1;
}

void CDlgSmspduA::ShowError(const FIELD_ERROR& error)
{
    DialogControls::ShowFieldError(this, error, m_showMessage);
}

void CDlgSmspduA::OnAddUser()
{
    // Asked for at each add and not kept, so the value follows the tree as it is now.
    const int32_t reserved = CameraSmsForm::LargestNamedId(g_pRecGroup);
    if (auto error = m_form->Add(m_name->text(), m_phone->text(), reserved))
        return ShowError(*error);
    // Relies on the form appending the new entry. Only this row is added to the list, so the other
    // items and their selection stay.
    const SMS_BOOK_ROW& row = m_form->Rows().back();
    new QTreeWidgetItem(m_list, {row.strNumber, row.strName, row.strPhone});
}

void CDlgSmspduA::OnDeleteUser()
{
    std::vector<int> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->isSelected())
            rows.push_back(i);
    }
    m_form->Delete(rows);
    // Runs from the back because each removal moves up the rows after it: with rows 1 and 3,
    // taking 1 first would turn 3 into 2. takeTopLevelItem gives up ownership, so the item is
    // deleted here.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        delete m_list->takeTopLevelItem(*it);
}

void CDlgSmspduA::OnModifyUser()
{
    const int row = FirstSelectedRow();
    // The row is -1 when nothing is selected. Modify has to refuse that, since the lines below use
    // the row as an index.
    if (auto error = m_form->Modify(row, m_name->text(), m_phone->text()))
        return ShowError(*error);
    const SMS_BOOK_ROW& shown = m_form->Rows()[size_t(row)];
    // Column 0 keeps its number; a change here touches the name and the phone only.
    m_list->topLevelItem(row)->setText(1, shown.strName);
    m_list->topLevelItem(row)->setText(2, shown.strPhone);
}

void CDlgSmspduA::OnRestore()
{
    // With no shared book the form stays as it is and is just listed again. The port controls are
    // not refilled in either case.
    if (g_pSmsUsers)
        m_form->Restore(*g_pSmsUsers);
    FillUserList();
}

void CDlgSmspduA::OnApply()
{
    if (!g_pSmsUsers)
        return;
    // The port controls have no change handlers, so the form holds their earlier values until this
    // call; it has to come before Apply.
    ReadPortSettings();
    const SmsSettingsForm::APPLY_RESULT result = m_form->Apply(*g_pSmsUsers);
    if (result.error)
        return ShowError(*result.error);
    // Runs only after Apply succeeded, so the callback finds the new settings in place, and before
    // the message, so that a box waiting for an answer does not hold it up.
    if (m_applyModem)
        m_applyModem();
    m_showMessage(GetLangString(result.textId));
}
