/*
 * Adds decoders to a group, either from typed fields or from the answers to a network search.
 * Answers enter through the static OnDeviceFound, which posts them to the dialog registered in
 * g_pReceiver; event then turns each into a list row. m_items owns the answers, while the rows and
 * m_pRemembered only point into it, so they must be cleared together. Single and batch adding both
 * end in AddDecoder, which hands a decoder to the group only after a test connection has read its
 * parameters.
 */
#include "tvwall/DlgDecordResearch.h"

#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "common/MessageEvent.h"
#include "common/TextCodec.h"
#include "controls/DialogControls.h"
#include "platform/prowdle/Prowdle.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/DecoderSearchItem.h"
#include "tvwall/DlgDecoderCntTip.h"
#include "tvwall/DlgDecoredNameSet.h"
#include "tvwall/TermDecoder.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <mutex>

namespace {
using Form = DecoderResearchForm;
constexpr int kSearchAWindowMs = 1000;
constexpr int kSearchBWindowMs = 300;
constexpr unsigned kColumnTexts[] = {154, 155, 156, 157};
constexpr int kColumnWidths[] = {86, 106, 116, 50};
constexpr int kItemRole = Qt::UserRole;
constexpr unsigned kUserText = 298;
constexpr int kNarrowWidth = 300;
constexpr int kWideWidth = 700;

// The search callback has no dialog argument, so the receiver has to be global. The mutex covers
// the callback arriving on another thread than the dialog's.
std::mutex g_receiverMutex;
CDlgDecordResearch* g_pReceiver = nullptr; // under g_receiverMutex
} // namespace

CDlgDecordResearch::CDlgDecordResearch(CDeCoderGroup& group, QWidget* parent) : QDialog(parent), m_group(group)
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("解码器搜索"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_showMessage = [this](const QString& text) {
        auto box = CreateLangMessageBox(0, MB_OK, this);
        box->setText(text);
        box->exec();
    };
    m_modifyDevice = [this](DECODER_SEARCH_ITEM& item) {
        CDlgDecoredNameSet dialog(this);
        dialog.SetSearchItem(&item);
        dialog.DoModal();
    };
    // Makes one label and edit pair in the left column and returns the edit; label number 0 is
    // passed where the label is never looked up again.
    auto edit = [this](int control, int label, int y, const QString& text) {
        Add<QLabel>(this, label, QRect(10, y + 3, 80, 20), text);
        return Add<QLineEdit>(this, control, QRect(92, y, 190, 24));
    };
    m_name = edit(Form::kNameEdit, 0, 10, QStringLiteral("名称"));
    m_address = edit(Form::kAddressEdit, 0, 40, QStringLiteral("IP地址"));
    m_port = edit(Form::kPortEdit, 0, 70, QStringLiteral("端口"));
    m_user = edit(Form::kUserEdit, Form::kUserLabel, 100, QStringLiteral("用户名"));
    m_password = edit(Form::kPasswordEdit, 0, 130, QStringLiteral("密码"));
    m_password->setEchoMode(QLineEdit::Password);
    // Filters the port as it is typed. setText does not emit textEdited, so the correction does
    // not call this handler again; it does move the cursor, which is put at the end.
    connect(m_port, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString text = Form::PortText(typed);
        if (text != typed) {
            m_port->setText(text);
            m_port->setCursorPosition(int(text.size()));
        }
    });
    const struct {
        int control;
        QRect at;
        const char* text;
        void (CDlgDecordResearch::*handler)();
    } buttons[] = {
        {IDOK, QRect(10, 170, 84, 28), "确定", &CDlgDecordResearch::accept},
        {IDCANCEL, QRect(104, 170, 84, 28), "取消", &CDlgDecordResearch::reject},
        {Form::kSearchButton, QRect(198, 170, 84, 28), "搜索", &CDlgDecordResearch::OnSearch},
        {Form::kResearchButton, QRect(300, 300, 90, 28), "重新搜索", &CDlgDecordResearch::OnResearch},
        {Form::kSelectAllButton, QRect(396, 300, 90, 28), "全部选择", &CDlgDecordResearch::OnSelectAll},
        {Form::kClearButton, QRect(492, 300, 90, 28), "清除选择", &CDlgDecordResearch::OnClearSelection},
        {Form::kBatchAddButton, QRect(300, 334, 90, 28), "批量添加", &CDlgDecordResearch::OnBatchAdd},
        {Form::kModifyButton, QRect(396, 334, 90, 28), "修改选中", &CDlgDecordResearch::OnModifySelected},
    };
    for (const auto& button : buttons) {
        auto* push = Add<QPushButton>(this, button.control, button.at, QString::fromUtf8(button.text));
        // Only the OK button may become the default, so Enter in a field confirms the dialog
        // instead of pressing whichever other button last had the focus.
        push->setAutoDefault(button.control == IDOK);
        connect(push, &QPushButton::clicked, this, button.handler);
    }
    m_list = Add<QTreeWidget>(this, Form::kResultList, QRect(300, 10, 390, 280));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    QStringList headers;
    for (unsigned text : kColumnTexts)
        headers << GetLangString(text);
    m_list->setHeaderLabels(headers);
    for (int i = 0; i < 4; ++i)
        m_list->setColumnWidth(i, kColumnWidths[i]);
    // A double click takes name, address and port from the row and remembers its answer, so that a
    // following accept builds on that answer and not on the typed fields alone.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
        m_form.strName = row->text(0);
        m_form.strAddress = row->text(1);
        m_form.strPort = QString::number(row->text(3).toInt());
        m_pRemembered = static_cast<DECODER_SEARCH_ITEM*>(row->data(0, kItemRole).value<void*>());
        ShowFields();
    });
    TranslateDialog(kDialog, this);
    // Done after TranslateDialog, which could otherwise replace this text again.
    if (auto* label = DialogControls::Find<QLabel>(this, Form::kUserLabel))
        label->setText(GetLangString(kUserText));
    ShowFields();
    ShowList(false);
}

CDlgDecordResearch::~CDlgDecordResearch()
{
    // Taking the lock waits for a callback in progress, so no answer is posted to a dialog being
    // destroyed. The comparison leaves the registration alone if another dialog has taken it over.
    std::lock_guard lock(g_receiverMutex);
    if (g_pReceiver == this)
        g_pReceiver = nullptr;
}

void CDlgDecordResearch::OnDeviceFound(int type, const char* name, const char* address, const uint8_t* mac,
                                       int secondPort, int port, const char* subnetMask, const char* gateway,
                                       const char* searchText, const char* dns, int thirdPort, int searchValue)
{
    if (type != PROWDLE_DEVICE_DECODER)
        return;
    // Held until the message is posted, so the receiver cannot disappear between the test and the
    // post. No widget is touched here; the row is made later, in the dialog's own event handling.
    std::lock_guard lock(g_receiverMutex);
    if (!g_pReceiver)
        return;
    auto item = std::make_unique<DECODER_SEARCH_ITEM>(DECODER_SEARCH_ITEM::FromAnswer(
        name, address, mac, secondPort, port, subnetMask, gateway, searchText, dns, thirdPort, searchValue));
    PostMessage(g_pReceiver, WM_DECODER_FOUND, 0, 0, std::move(item));
}

bool CDlgDecordResearch::event(QEvent* event)
{
    if (event->type() != CMessageEvent::EventType())
        return QDialog::event(event);
    auto* message = static_cast<CMessageEvent*>(event);
    if (message->Message() == WM_DECODER_FOUND) {
        // The payload moves from the message to this dialog; if there is none, no row is made.
        if (std::unique_ptr<DECODER_SEARCH_ITEM> item = message->TakePayload<DECODER_SEARCH_ITEM>())
            AppendRow(std::move(item));
    }
    return true;
}

// Inserted at the top, then the list is sorted by address text.
void CDlgDecordResearch::AppendRow(std::unique_ptr<DECODER_SEARCH_ITEM> item)
{
    auto* row = new QTreeWidgetItem({TextCodec::DecodeField(item->szName, sizeof item->szName),
                                     TextCodec::DecodeField(item->szAddress, sizeof item->szAddress),
                                     CTermDecoder::FormatMac(item->byMac), QString::number(item->wPort)});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Unchecked);
    // The row stores a bare pointer. It stays valid when m_items grows, because moving a
    // unique_ptr does not move the object it owns.
    row->setData(0, kItemRole, QVariant::fromValue<void*>(item.get()));
    m_items.push_back(std::move(item));
    m_list->insertTopLevelItem(0, row);
    // The order is that of characters, not of numbers: of two otherwise equal addresses, the one
    // ending in 10 comes before the one ending in 9.
    m_list->sortItems(1, Qt::AscendingOrder);
}

// Rows and the remembered pointer go first, and only then are the answers they refer to freed.
void CDlgDecordResearch::ClearList()
{
    m_list->clear();
    m_pRemembered = nullptr;
    m_items.clear();
}

// The dialog receives answers from its first search on, never those of a
// search another dialog started before.
void CDlgDecordResearch::StartSearch()
{
    ClearList();
    {
        // The inner scope releases the mutex before the searches start. OnDeviceFound locks the
        // same mutex, so a search that called it directly from this thread would otherwise block.
        std::lock_guard lock(g_receiverMutex);
        g_pReceiver = this;
    }
    ProwdleSearchA(kSearchAWindowMs, &CDlgDecordResearch::OnDeviceFound, 0);
    ProwdleSearchB(kSearchBWindowMs, &CDlgDecordResearch::OnDeviceFound, 0);
}

void CDlgDecordResearch::ShowList(bool shown)
{
    m_listShown = shown;
    m_list->setVisible(shown);
    for (int control : {Form::kResearchButton, Form::kSelectAllButton, Form::kClearButton, Form::kBatchAddButton,
                        Form::kModifyButton})
        DialogControls::Find(this, control)->setVisible(shown);
    setFixedSize(shown ? kWideWidth : kNarrowWidth, 372);
}

// Works as a toggle: opening the list starts a fresh search, closing it only narrows the dialog.
// The registration remains, so late answers still add rows to the hidden list.
void CDlgDecordResearch::OnSearch()
{
    ShowList(!m_listShown);
    if (m_listShown)
        StartSearch();
}

void CDlgDecordResearch::OnResearch()
{
    StartSearch();
}

int CDlgDecordResearch::RowCount() const
{
    return m_list->topLevelItemCount();
}

// Gives null for a row that does not exist. The pointer remains owned by m_items and is valid
// until the next ClearList.
DECODER_SEARCH_ITEM* CDlgDecordResearch::RowItem(int row) const
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? static_cast<DECODER_SEARCH_ITEM*>(item->data(0, kItemRole).value<void*>()) : nullptr;
}

void CDlgDecordResearch::OnSelectAll()
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void CDlgDecordResearch::OnClearSelection()
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void CDlgDecordResearch::ReadFields()
{
    m_form.strName = m_name->text();
    m_form.strAddress = m_address->text();
    m_form.strPort = m_port->text();
    m_form.strUser = m_user->text();
    m_form.strPassword = m_password->text();
}

void CDlgDecordResearch::ShowFields()
{
    m_name->setText(m_form.strName);
    m_address->setText(m_form.strAddress);
    m_port->setText(m_form.strPort);
    m_user->setText(m_form.strUser);
    m_password->setText(m_form.strPassword);
}

void CDlgDecordResearch::ShowError(const FIELD_ERROR& error)
{
    DialogControls::ShowFieldError(this, error, m_showMessage);
}

void CDlgDecordResearch::OnModifySelected()
{
    QTreeWidgetItem* row = m_list->currentItem();
    // Qt can keep a current row that is not selected, so both conditions are tested before
    // anything is modified.
    if (!row || !row->isSelected())
        return;
    // Remembered as well, so a later accept uses the answer that was just modified.
    m_pRemembered = static_cast<DECODER_SEARCH_ITEM*>(row->data(0, kItemRole).value<void*>());
    m_modifyDevice(*m_pRemembered);
}

// The fields are checked against the group before anything changes. A remembered answer is then
// overwritten with them, so that the typed values win over those found by the search. AddDecoder
// reports its own failures, and the dialog closes whatever its result.
void CDlgDecordResearch::accept()
{
    ReadFields();
    if (const auto error = m_form.CheckManual(m_group))
        return ShowError(*error);
    if (m_pRemembered)
        m_form.OverwriteItem(*m_pRemembered);
    AddDecoder(m_pRemembered);
    QDialog::accept();
}

void CDlgDecordResearch::OnBatchAdd()
{
    ReadFields();
    // The ticked answers are collected before the first is added. Adding runs modal dialogs,
    // during which late answers can insert rows and sort the list again, so row numbers would not
    // stay reliable; the pointers do.
    std::vector<DECODER_SEARCH_ITEM*> ticked;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked.push_back(RowItem(i));
    }
    if (const auto error = m_form.CheckBatch(int(ticked.size())))
        return ShowError(*error);
    // Each answer gets its own connection attempt, and one that fails or is refused does not stop
    // the rest.
    for (DECODER_SEARCH_ITEM* item : ticked)
        AddDecoder(item);
    QDialog::accept();
}

// Takes null for a decoder described by the fields alone, which then skips the item check. In a
// batch the check runs anew for each answer and so sees the group as the earlier ones left it.
void CDlgDecordResearch::AddDecoder(DECODER_SEARCH_ITEM* item)
{
    if (item) {
        if (const auto refused = Form::CheckItem(m_group, *item))
            return m_showMessage(GetLangString(*refused));
    }
    // Owned here until the connection succeeds; on failure or cancellation the decoder is
    // destroyed on return and the group stays unchanged. The tip dialog is declared later and is
    // therefore destroyed first.
    std::unique_ptr<CTermDecoder> decoder = m_form.MakeDecoder(item);
    CDlgDecoderCntTip tip(this);
    tip.SetDecoder(decoder.get());
    if (tip.DoModal() == IDOK)
        m_group.AddDecoder(std::move(decoder));
    else
        m_showMessage(GetLangString(Form::kConnectFailedText));
}
