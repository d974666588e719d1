/*
 * Searches for streams from a chosen local address, lists them and ends with one chosen stream.
 * The form holds the found rows, the list only mirrors them, and a list index is used directly as
 * a form row. A double click either takes a row at once or first asks for credentials and logs in.
 * The address and search controls are disabled while addresses are gathered, a search runs or a
 * login is tried.
 */
#include "config/SearchRTSPDlg.h"

#include "controls/LangWidgets.h"
#include "config/RTSPAuthenDlg.h"
#include "controls/DialogControls.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
// In column order, not by number: the same order in which Refill supplies its cells.
constexpr unsigned kColumnTexts[] = {969, 966, 967, 968};
}

CSearchRTSPDlg::CSearchRTSPDlg(QWidget* parent) : QDialog(parent)
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("检索"));
    // Held as a function so that the prompt can be replaced without changing OnDblclkRow.
    m_runAuthen = [this] { return CRTSPAuthenDlg::Ask(this); };
    (new QLabel(QStringLiteral("指定一个本机IP:"), this))->setGeometry(10, 12, 110, 22);
    m_address = Add<QComboBox>(this, kLocalAddress, QRect(120, 10, 180, 24));
    m_search = Add<QPushButton>(this, kSearch, QRect(310, 8, 80, 28), QStringLiteral("检索"));
    m_search->setAutoDefault(false);
    connect(m_search, &QPushButton::clicked, this, &CSearchRTSPDlg::OnSearch);
    m_list = Add<QTreeWidget>(this, kList, QRect(10, 44, 560, 300));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setMouseTracking(true);
    QStringList headers;
    for (unsigned text : kColumnTexts)
        headers << GetLangString(text);
    m_list->setHeaderLabels(headers);
    m_list->header()->setDefaultAlignment(Qt::AlignCenter);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item->isSelected())
            OnDblclkRow(m_list->indexOfTopLevelItem(item));
    });
    resize(580, 354);
    TranslateDialog(kDialog, this);
    AutoSizeColumns(m_list);
    // The controls stay disabled until the address list is filled. The zero timer puts that off
    // until the event loop runs, and it is dropped if the dialog is destroyed first.
    SetSearching(true);
    QTimer::singleShot(0, this, &CSearchRTSPDlg::OnFillLocalAddresses);
}

// Shared with CSearchAutoDlg. Each column is fitted afresh before 5 pixels are added, so a fitted
// width of 80 becomes 85 however often this runs. Updates are off meanwhile to avoid a repaint per
// column.
void CSearchRTSPDlg::AutoSizeColumns(QTreeWidget* list)
{
    list->setUpdatesEnabled(false);
    for (int column = 0; column < list->columnCount(); ++column) {
        // Takes the wider of the content and the header.
        list->resizeColumnToContents(column);
        list->setColumnWidth(column, list->columnWidth(column) + 5);
    }
    list->setUpdatesEnabled(true);
}

void CSearchRTSPDlg::SetSearching(bool searching)
{
    m_address->setEnabled(!searching);
    m_search->setEnabled(!searching);
}

void CSearchRTSPDlg::OnFillLocalAddresses()
{
    m_address->clear();
    m_address->addItems(CStreamDiscoveryForm::LocalAddresses());
    if (m_address->count() > 0)
        m_address->setCurrentIndex(0);
    SetSearching(false);
}

void CSearchRTSPDlg::OnSearch()
{
    SetSearching(true);
    // The rows are read straight after this call, so the search has to be complete when it
    // returns.
    m_form.Search(m_address->currentText());
    Refill();
    SetSearching(false);
}

// Rebuilds the whole list in form order, which OnDblclkRow depends on. A row that still needs a
// login shows a notice in place of its URL.
void CSearchRTSPDlg::Refill()
{
    m_list->clear();
    int number = 0;
    for (const CStreamDiscoveryForm::ROW& row : m_form.Rows()) {
        auto* item = new QTreeWidgetItem(
            m_list, {QString::number(++number), row.strAddress, row.strName,
                     row.bNeedsLogin ? GetLangString(CStreamDiscoveryForm::kNeedsLoginText) : row.strUrl});
        for (int column = 0; column < item->columnCount(); ++column)
            item->setTextAlignment(column, Qt::AlignCenter);
    }
    AutoSizeColumns(m_list);
}

void CSearchRTSPDlg::OnDblclkRow(int row)
{
    if (row < 0 || row >= int(m_form.Rows().size()))
        return;
    // No login is needed, so the row is final and neither the local address nor the prompt is
    // involved.
    if (!m_form.Rows()[size_t(row)].bNeedsLogin) {
        m_result = m_form.Choose(row);
        accept();
        return;
    }
    const QString local = m_address->currentText();
    // Login needs the local address, so this is tested before the user is asked for anything.
    if (local.isEmpty())
        return;
    const std::optional<StreamAddForm::CREDENTIALS> credentials = m_runAuthen();
    if (!credentials)
        return;
    SetSearching(true);
    const auto outcome = m_form.Login(row, local, credentials->strUser, credentials->strPassword);
    SetSearching(false);
    // Nothing in the rows changed, so the list is left as it is, along with its selection.
    if (outcome == CStreamDiscoveryForm::LoginOutcome::Unchanged)
        return;
    Refill();
    // After other outcomes the dialog stays open with the refreshed rows, so the user can choose
    // again.
    if (outcome == CStreamDiscoveryForm::LoginOutcome::Chosen) {
        m_result = m_form.Choose(row);
        accept();
    }
}

void CSearchRTSPDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter is dropped so that it cannot trigger a dialog button; Escape still reaches QDialog and
    // cancels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}
