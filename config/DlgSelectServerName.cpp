/*
 * Shows an address book loaded in the constructor, lets the user change it and returns one record
 * of it. List row n stands for record n of m_book: adding, editing and deleting change the book
 * first and then refill the list, and lookups use an item's index as the record index. A click, a
 * double click or the select button copies a record into m_chosen, and done writes the book
 * whatever the result.
 */
#include "config/DlgSelectServerName.h"

#include "controls/LangWidgets.h"
#include "config/DlgServerInfo.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"

#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
constexpr unsigned kEditNoneText = 436;
constexpr unsigned kDeleteNoneText = 372;
constexpr unsigned kSelectNoneText = 437;
constexpr struct {
    unsigned text;
    int width;
} kColumns[] = {{431, 90}, {432, 150}, {433, 90}, {434, 120}};
} // namespace

CDlgSelectServerName::CDlgSelectServerName(QWidget* parent) : CBkDialog(kDialog, parent)
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("选择服务器"));
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    m_runServerInfo = [this](const SERVER_ADDR_INFO& record) -> std::optional<SERVER_ADDR_INFO> {
        CDlgServerInfo dialog(record, this);
        // An empty result means the record dialog was cancelled; OnAdd and OnEdit then leave the
        // book and the list as they are.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.Record();
    };
    m_list = Add<QTreeWidget>(this, kList, QRect(10, 10, 470, 260));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    QStringList headers;
    for (int column = 0; column < int(std::size(kColumns)); ++column) {
        headers << GetLangString(kColumns[column].text);
        m_list->setColumnWidth(column, kColumns[column].width);
    }
    m_list->setHeaderLabels(headers);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A plain click already fills m_chosen, so the caller has to go by the dialog's result to
        // tell a choice from a cancel.
        m_chosen = m_book.Records()[size_t(m_list->indexOfTopLevelItem(item))];
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        m_chosen = m_book.Records()[size_t(m_list->indexOfTopLevelItem(item))];
        accept();
    });
    const struct {
        int control;
        const char* text;
        void (CDlgSelectServerName::*slot)();
    } buttons[] = {
        {kAdd, "添加", &CDlgSelectServerName::OnAdd},
        {kEdit, "编辑", &CDlgSelectServerName::OnEdit},
        {kDelete, "删除", &CDlgSelectServerName::OnDelete},
        {kSelect, "选择", &CDlgSelectServerName::OnSelect},
    };
    int x = 10;
    for (const auto& button : buttons) {
        auto* push = Add<QPushButton>(this, button.control, QRect(x, 282, 90, 28), QString::fromUtf8(button.text));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the list
        // would then press one of them.
        push->setAutoDefault(false);
        connect(push, &QPushButton::clicked, this, button.slot);
        x += 100;
    }
    resize(490, 322);
    TranslateDialog(kDialog, this);
    m_bLoaded = m_book.Load();
    Refill();
}

void CDlgSelectServerName::showEvent(QShowEvent* event)
{
    CBkDialog::showEvent(event);
    if (m_bShown || m_bLoaded)
        return;
    m_bShown = true;
    // The zero timer puts the message off until the event loop runs again, so the box opens after
    // the show event and not inside it.
    QTimer::singleShot(0, this, [this] {
        m_showMessage(QStringLiteral("服务器地址簿文件已损坏,已另存为 %1。").arg(m_book.DamagedCopy()));
    });
}

void CDlgSelectServerName::Refill()
{
    m_list->clear();
    for (const SERVER_ADDR_INFO& record : m_book.Records())
        m_list->addTopLevelItem(new QTreeWidgetItem(
            QStringList{record.Name(), record.Address(), QString::number(record.nPort), record.User()}));
}

int CDlgSelectServerName::SelectedRow() const
{
    // An item can be current without being selected, so both are tested; -1 means that no row can
    // be used.
    QTreeWidgetItem* item = m_list->currentItem();
    return item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1;
}

void CDlgSelectServerName::NoSelection(unsigned text)
{
    m_showMessage(GetLangString(text));
    m_list->setFocus();
}

void CDlgSelectServerName::OnAdd()
{
    if (const std::optional<SERVER_ADDR_INFO> record = m_runServerInfo(SERVER_ADDR_INFO())) {
        m_book.Add(*record);
        Refill();
    }
}

void CDlgSelectServerName::OnEdit()
{
    const int row = SelectedRow();
    if (row < 0)
        return NoSelection(kEditNoneText);
    if (const std::optional<SERVER_ADDR_INFO> record = m_runServerInfo(m_book.Records()[size_t(row)])) {
        m_book.Replace(row, *record);
        Refill();
        // Refill has destroyed the old items and the selection with them, so the edited row is
        // made current again at its old index.
        m_list->setCurrentItem(m_list->topLevelItem(row));
    }
}

void CDlgSelectServerName::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0)
        return NoSelection(kDeleteNoneText);
    m_book.Remove(row);
    Refill();
}

// The selected row, however it was selected.
void CDlgSelectServerName::OnSelect()
{
    const int row = SelectedRow();
    if (row < 0)
        return NoSelection(kSelectNoneText);
    m_chosen = m_book.Records()[size_t(row)];
    accept();
}

void CDlgSelectServerName::done(int result)
{
    // Accepting and rejecting a QDialog both end in done, so additions, edits and deletions are
    // saved even after a cancel.
    m_book.Save();
    CBkDialog::done(result);
}
