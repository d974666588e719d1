/*
 * Shows the device list as a table and passes each action on to m_form, which holds the data. The
 * constructor opens the form and fills the table; adding, editing and deleting change the form and
 * then call Refill. Table row numbers are used directly as indexes into m_form.Rows(), so the
 * table must be refilled after each change to the rows. Closing the dialog through done closes the
 * form once and records in m_bChanged whether it was saved.
 */
#include "config/DeviceManageDlg.h"

#include "controls/LangWidgets.h"
#include "config/DeviceAddSources.h"
#include "config/DlgServerDesc.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"
#include "model/RecGroup.h"
#include "model/TermServer.h"
#include "model/TreeReadLimits.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace {
constexpr unsigned kAllDevicesText = 913;
constexpr unsigned kColumnTexts[] = {914, 915, 916, 920, 921, 922, 928};
constexpr unsigned kEditText = 937;
constexpr unsigned kDeleteText = 938;
constexpr unsigned kSetupText = 939;
constexpr int kRowHeight = 24;
constexpr int kActionsWidth = 201;

QString DamagedMessage(const QString& copy)
{
    // An empty copy name selects the message that only reports the damage, as there is no copy to
    // point to.
    return copy.isEmpty() ? QStringLiteral("设备列表文件已损坏,无法读取。")
                          : QStringLiteral("设备列表文件已损坏,已另存为 %1;设备列表从空开始。").arg(copy);
}

QString LimitMessage()
{
    return QStringLiteral("设备数量超过上限(最多 %1 台设备、%2 个通道,每台设备最多 %3 个通道),设备列表没有保存。")
        .arg(CTreeReadLimits::kMaxServers)
        .arg(CTreeReadLimits::kMaxCameras)
        .arg(CTreeReadLimits::kMaxCamerasPerServer);
}
} // namespace

CDeviceManageDlg::CDeviceManageDlg(CDeviceManageForm::OnlineQuery online, IDeviceAddSources* sources,
                                   QWidget* parent)
    : CBkDialog(kDialog, parent), m_form(std::move(online)), m_pSources(sources)
{
    setWindowTitle(QStringLiteral("设备管理"));
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    // The edited form goes back to the caller only on acceptance, so a cancelled dialog leaves
    // desc as it was.
    m_runServerDesc = [this](ServerDescForm& desc) {
        CDlgServerDesc dialog(desc, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        desc = dialog.Form();
        return true;
    };
    // The controls must exist before they can be translated, and the form must be open before
    // Refill reads its rows. The open result is kept for showEvent, which reports damage once the
    // dialog is on screen.
    BuildControls();
    TranslateDialog(kDialog, this);
    m_openResult = m_form.Open();
    Refill();
}

CDeviceManageDlg::~CDeviceManageDlg()
{
    // Covers a dialog destroyed without passing through done, so the form is still closed, but
    // here the result is not reported.
    if (!m_bClosed)
        m_form.Close();
}

void CDeviceManageDlg::BuildControls()
{
    using DialogControls::Add;
    resize(820, 460);
    auto* tab = Add<QTabWidget>(this, kTab, QRect(10, 10, 800, 390));
    m_list = new QTableWidget(0, kColumns);
    LangNumbers::SetControlNumber(m_list, kList);
    tab->addTab(m_list, GetLangString(kAllDevicesText));
    QStringList headers;
    for (unsigned text : kColumnTexts)
        headers << GetLangString(text);
    // The last column, which holds the row buttons, gets an empty heading.
    headers << QString();
    m_list->setHorizontalHeaderLabels(headers);
    m_list->horizontalHeader()->setSectionsClickable(false);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const struct {
        int control;
        const char* text;
        void (CDeviceManageDlg::*slot)();
        int x;
    } buttons[] = {
        {kAutoSearch, "自动搜索", &CDeviceManageDlg::OnAutoSearch, 10},
        {kManualAdd, "手动添加", &CDeviceManageDlg::OnManualAdd, 110},
        {kStreamAdd, "添加串流", &CDeviceManageDlg::OnStreamAdd, 210},
        {kDelete, "删除", &CDeviceManageDlg::OnDeleteChecked, 310},
    };
    for (const auto& button : buttons) {
        auto* push = Add<QPushButton>(this, button.control, QRect(button.x, 414, 90, 30), QString::fromUtf8(button.text));
        push->setAutoDefault(false);
        connect(push, &QPushButton::clicked, this, button.slot);
    }
    // Without sources these two buttons would have nothing to run, so they stay disabled; manual
    // adding and deleting do not need them.
    DialogControls::Find<QPushButton>(this, kAutoSearch)->setEnabled(m_pSources != nullptr);
    DialogControls::Find<QPushButton>(this, kStreamAdd)->setEnabled(m_pSources != nullptr);
}

void CDeviceManageDlg::Refill()
{
    // Dropping every row first discards the old items and button cells, whose captured row numbers
    // may no longer fit. Check marks are lost as well, since each new row starts unchecked.
    m_list->setRowCount(0);
    const std::vector<DEVMANAGE_ROW>& rows = m_form.Rows();
    m_list->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        const DEVMANAGE_ROW& shown = rows[size_t(row)];
        const QString texts[] = {shown.strNumber, shown.strAddress,  shown.strName,
                                 shown.strDataPort, shown.strChannels, shown.strStatus};
        for (int column = 0; column < int(std::size(texts)); ++column)
            m_list->setItem(row, column, new QTableWidgetItem(texts[column]));
        m_list->item(row, kNumber)->setCheckState(Qt::Unchecked);
        AddRowButtons(row, shown);
    }
    m_list->resizeColumnsToContents();
    // This must follow resizeColumnsToContents, which would otherwise replace the fixed width.
    m_list->setColumnWidth(kActions, kActionsWidth);
}

void CDeviceManageDlg::AddRowButtons(int row, const DEVMANAGE_ROW& shown)
{
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(4);
    const struct {
        int control;
        unsigned text;
        void (CDeviceManageDlg::*slot)(int);
    } buttons[] = {
        {kRowEdit, kEditText, &CDeviceManageDlg::OnRowEdit},
        {kRowDelete, kDeleteText, &CDeviceManageDlg::OnRowDelete},
        {kRowSetup, kSetupText, &CDeviceManageDlg::OnRowSetup},
    };
    for (const auto& button : buttons) {
        auto* push = new QPushButton(GetLangString(button.text), cell);
        LangNumbers::SetControlNumber(push, button.control);
        push->setAutoDefault(false);
        push->setProperty("row", row);
        // The row is captured by value and holds only until the next Refill, which builds new
        // buttons. The slot may itself refill the table and drop this button, so the focus is
        // moved to the list afterwards.
        connect(push, &QPushButton::clicked, this, [this, slot = button.slot, row] {
            (this->*slot)(row);
            m_list->setFocus();
        });
        layout->addWidget(push);
    }
    // Index 2 is the setup button by its place in the array above, so reordering that array would
    // disable the wrong button.
    layout->itemAt(2)->widget()->setEnabled(shown.nKind == CTermServer::kVideoServer);
    m_list->setCellWidget(row, kActions, cell);
}

void CDeviceManageDlg::showEvent(QShowEvent* event)
{
    CBkDialog::showEvent(event);
    // A dialog can be shown more than once, but the damage message and the automatic search belong
    // to the first show only. Zero timers put them off until this handler has returned, because
    // both run modal windows.
    if (m_bShown)
        return;
    m_bShown = true;
    if (m_openResult == CDeviceManageForm::OpenResult::Damaged)
        QTimer::singleShot(0, this, [this] { m_showMessage(DamagedMessage(m_form.DamagedCopy())); });
    if (m_bAutoSearch)
        QTimer::singleShot(0, this, &CDeviceManageDlg::OnAutoSearch);
}

void CDeviceManageDlg::ReportAdd(bool added, QPushButton* button)
{
    // Ends an add after its dialog was accepted: the button comes back in either case, but the
    // table is refilled only when the form took the device.
    button->setEnabled(true);
    if (!added) {
        m_showMessage(GetLangString(CDeviceManageForm::kAddFailedText));
        return;
    }
    Refill();
}

void CDeviceManageDlg::OnAutoSearch()
{
    // The disabled button does not cover the call from showEvent's timer, so the pointer is tested
    // here too.
    if (!m_pSources)
        return;
    auto* button = DialogControls::Find<QPushButton>(this, kAutoSearch);
    button->setEnabled(false);
    const std::optional<SEARCH_RESULT> found = m_pSources->RunAutoSearch(this, m_form.Tree());
    if (!found) {
        // ReportAdd is not reached on cancel, so the button has to be enabled here.
        button->setEnabled(true);
        return;
    }
    ReportAdd(m_form.AddFromSearch(*found), button);
}

void CDeviceManageDlg::OnManualAdd()
{
    auto* button = DialogControls::Find<QPushButton>(this, kManualAdd);
    button->setEnabled(false);
    // The form is prepared from the current tree, and nothing is added to that tree until
    // AddManual runs after acceptance.
    ServerDescForm desc = ServerDescForm::ForAdd(m_form.Tree());
    if (!m_runServerDesc(desc)) {
        button->setEnabled(true);
        return;
    }
    ReportAdd(m_form.AddManual(desc), button);
}

void CDeviceManageDlg::OnStreamAdd()
{
    if (!m_pSources)
        return;
    auto* button = DialogControls::Find<QPushButton>(this, kStreamAdd);
    button->setEnabled(false);
    // The source receives the whole form rather than just the tree, because it needs the form's
    // naming calls to find a free stream name.
    const std::optional<STREAM_RESULT> stream = m_pSources->RunStreamAdd(this, m_form);
    if (!stream) {
        button->setEnabled(true);
        return;
    }
    ReportAdd(m_form.AddStream(*stream), button);
}

void CDeviceManageDlg::OnDeleteChecked()
{
    std::vector<int> checked;
    // Rows are gathered from the bottom up, so checked rows 1 and 3 are passed as 3, 1. Removing
    // them in that order leaves the lower index valid.
    for (int row = m_list->rowCount() - 1; row >= 0; --row) {
        if (m_list->item(row, kNumber)->checkState() == Qt::Checked)
            checked.push_back(row);
    }
    m_form.DeleteRows(checked);
    Refill();
}

void CDeviceManageDlg::OnRowEdit(int row)
{
    if (row < 0 || row >= int(m_form.Rows().size()))
        return;
    ServerDescForm desc = ServerDescForm::ForEdit(m_form.Tree(), *m_form.Rows()[size_t(row)].pServer);
    // Returning without a refill on cancel also keeps the user's check marks.
    if (!m_runServerDesc(desc))
        return;
    m_form.ApplyEdit(row, desc);
    Refill();
}

void CDeviceManageDlg::OnRowDelete(int row)
{
    m_form.DeleteRows({row});
    // Deleting row 1 of four makes the old row 2 the new row 1, so the remaining buttons must be
    // rebuilt with new numbers.
    Refill();
}

void CDeviceManageDlg::OnRowSetup(int row)
{
    // Does nothing until a m_remoteSetup handler has been set.
    if (row >= 0 && row < int(m_form.Rows().size()) && m_remoteSetup)
        m_remoteSetup(*m_form.Rows()[size_t(row)].pServer);
}

void CDeviceManageDlg::done(int result)
{
    if (!m_bClosed) {
        // Set before the close and before a message can open, so that neither a repeated done nor
        // the destructor closes the form again.
        m_bClosed = true;
        const CDeviceManageForm::CloseResult closed = m_form.Close();
        m_bChanged = closed == CDeviceManageForm::CloseResult::Saved;
        // LimitRefusal tells a list over the size limits from any other failed save. The dialog
        // closes in both cases, with m_bChanged false.
        if (closed == CDeviceManageForm::CloseResult::SaveFailed)
            m_showMessage(m_form.Tree().LimitRefusal() ? LimitMessage()
                                                       : QStringLiteral("设备列表保存失败,原文件未改变,修改没有生效。"));
    }
    CBkDialog::done(result);
}
