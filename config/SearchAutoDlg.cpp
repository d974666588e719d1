/*
 * Runs a LAN search for devices, lists the answers and lets the user take one. Answers arrive in a
 * static callback on the search library's threads, which turns each into a device and posts it to
 * the dialog registered in a global. The dialog's event handler then adds it to the form and the
 * list on its own thread. List rows and form devices are kept in the same order, since a row
 * number is used as the index of a device. OnAdd hands the chosen row to the form, which decides
 * whether the dialog closes.
 */
#include "config/SearchAutoDlg.h"

#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "common/MessageEvent.h"
#include "common/TextCodec.h"
#include "config/SearchRTSPDlg.h"
#include "controls/DialogControls.h"
#include "controls/LocalMessagebox.h"
#include "platform/prowdle/Prowdle.h"
#include "platform/ravelink/Ravelink.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <mutex>

namespace {
constexpr unsigned kColumnTexts[] = {914, 915, 916, 917, 920, 921};
constexpr int kCheckMode = 3;
constexpr int kNormalMode = 6;
constexpr int kCheckTextSize = 100;
constexpr int kDecoderType = 2;

// Guards the pointer below and also the posting to it, so the dialog cannot finish its destructor
// between the null test and the post.
std::mutex g_searchMutex;
CSearchAutoDlg* g_pSearchAutoDlg = nullptr; // under g_searchMutex
} // namespace

// Keeps a reference to the tree, which therefore has to outlive the dialog. The first search
// starts here, before the dialog is shown.
CSearchAutoDlg::CSearchAutoDlg(const CRecGroup& tree, QWidget* parent)
    : QDialog(parent), m_tree(tree)
{
    // Both function members are set to defaults here, so an opener can replace them after
    // construction and before running the dialog.
    m_check = &CSearchAutoDlg::CheckDevice;
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("自动搜索"));
    m_showMessage = [this](const QString& text) { LocalMessageBox(text, windowTitle(), 0, this); };
    m_list = Add<QTreeWidget>(this, kList, QRect(10, 10, 560, 300));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    QStringList headers;
    for (unsigned text : kColumnTexts)
        headers << GetLangString(text);
    m_list->setHeaderLabels(headers);
    m_list->header()->setDefaultAlignment(Qt::AlignCenter);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnAdd(); });
    // All three handlers share one pointer type. The inherited reject converts to it implicitly,
    // so the loop can connect every button in the same way.
    const struct {
        int control;
        const char* text;
        void (CSearchAutoDlg::*slot)();
    } buttons[] = {
        {kRefresh, "刷新", &CSearchAutoDlg::OnRefresh},
        {kAdd, "添加", &CSearchAutoDlg::OnAdd},
        {kCancel, "取消", &QDialog::reject},
    };
    int x = 290;
    for (const auto& button : buttons) {
        auto* push = Add<QPushButton>(this, button.control, QRect(x, 320, 90, 28), QString::fromUtf8(button.text));
        push->setAutoDefault(false);
        connect(push, &QPushButton::clicked, this, button.slot);
        x += 95;
    }
    resize(580, 358);
    TranslateDialog(kDialog, this);
    CSearchRTSPDlg::AutoSizeColumns(m_list);
    {
        // Must come before the first search, because OnDeviceFound drops answers while no dialog
        // is registered. The inner scope releases the lock before that search starts.
        std::lock_guard lock(g_searchMutex);
        g_pSearchAutoDlg = this;
    }
    OnRefresh();
}

CSearchAutoDlg::~CSearchAutoDlg()
{
    std::lock_guard lock(g_searchMutex);
    // A dialog created later may have replaced the registration, and that one must stay. This body
    // runs before the members are destroyed, so a callback waiting for the lock finds null or
    // another dialog.
    if (g_pSearchAutoDlg == this)
        g_pSearchAutoDlg = nullptr;
}

void CSearchAutoDlg::OnRefresh()
{
    // List and form are emptied together, otherwise row numbers would no longer match the devices.
    m_list->clear();
    m_form.Clear();
    ProwdleSearchA(kSearchWindowMs, &CSearchAutoDlg::OnDeviceFound, 0);
    ProwdleSearchB(kSearchWindowMs, &CSearchAutoDlg::OnDeviceFound, 0);
}

// Static because the library takes a plain function, so the dialog is found through the global.
// The unnamed parameters only complete the signature.
void CSearchAutoDlg::OnDeviceFound(int type, const char* name, const char* address, const uint8_t* mac,
                                   int secondPort, int port, const char*, const char*, const char*, const char*, int,
                                   int channels)
{
    std::lock_guard lock(g_searchMutex);
    if (!g_pSearchAutoDlg)
        return;
    std::optional<SEARCH_RESULT> device =
        CAutoSearchForm::FromAnswer(type, name, address, mac, secondPort, port, channels);
    // The device travels as a heap copy owned by the message. No widget is touched on this thread;
    // the list changes only when the dialog handles the message.
    if (device)
        PostMessage(g_pSearchAutoDlg, WM_AUTOSEARCH_FOUND, 0, 0, std::make_unique<SEARCH_RESULT>(*device));
}

bool CSearchAutoDlg::event(QEvent* event)
{
    if (event->type() != CMessageEvent::EventType())
        return QDialog::event(event);
    auto* message = static_cast<CMessageEvent*>(event);
    if (message->Message() == WM_AUTOSEARCH_FOUND) {
        // Taking the payload moves its ownership here. A device that the form refuses gets no row,
        // which keeps the two in step.
        if (std::unique_ptr<SEARCH_RESULT> device = message->TakePayload<SEARCH_RESULT>(); device && m_form.Add(*device))
            AppendRow(*device);
    }
    // Other messages of this event type also end here and do not reach QDialog.
    return true;
}

void CSearchAutoDlg::AppendRow(const SEARCH_RESULT& device)
{
    // The count is read before the new item joins the list, so the first row is numbered 0 + 1 =
    // 1. Each type other than kDecoderType is labelled SERVER.
    auto* item = new QTreeWidgetItem(m_list, {QString::number(m_list->topLevelItemCount() + 1), device.strAddress,
                                              device.strName,
                                              device.nDeviceType == kDecoderType ? QStringLiteral("DECODER")
                                                                                 : QStringLiteral("SERVER"),
                                              QString::number(device.wDataPort), QString::number(device.nChannels)});
    for (int column = 0; column < item->columnCount(); ++column)
        item->setTextAlignment(column, Qt::AlignCenter);
    CSearchRTSPDlg::AutoSizeColumns(m_list);
}

void CSearchAutoDlg::OnAdd()
{
    QTreeWidgetItem* current = m_list->currentItem();
    // The current item can be unselected, so both are tested; -1 tells the form that nothing is
    // chosen.
    const int row = current && current->isSelected() ? m_list->indexOfTopLevelItem(current) : -1;
    switch (m_form.Accept(row, &m_tree, m_check)) {
    case CAutoSearchForm::Outcome::Accepted:
        accept();
        break;
    case CAutoSearchForm::Outcome::NoSelection:
        m_showMessage(GetLangString(CAutoSearchForm::kSelectDeviceText));
        break;
    case CAutoSearchForm::Outcome::NotAnswering:
        // Accept may have changed the name held by the form, so the name column is written again
        // while the dialog stays open.
        current->setText(2, m_form.Devices()[size_t(row)].strName);
        m_showMessage(GetLangString(CAutoSearchForm::kRegisterFailedText));
        break;
    }
}

// Asks the device itself through the camera SDK, using its name, address and data port. Returns
// the number of alarm inputs, or nothing when the call reports 0; the channel count is received
// but not passed on.
std::optional<int> CSearchAutoDlg::CheckDevice(const SEARCH_RESULT& device)
{
    char name[kCheckTextSize];
    char address[kCheckTextSize];
    // The SDK call takes plain character buffers, so both texts are encoded into arrays of 100
    // bytes.
    TextCodec::EncodeFixed(device.strName, name, kCheckTextSize);
    TextCodec::EncodeFixed(device.strAddress, address, kCheckTextSize);
    int channels = 0;
    int alarmInputs = 0;
    int other = 0;
    RAVEL_ClientSetOption(kCheckMode, 1);
    const int answered = RAVEL_ClientGetServerInfo(name, address, &channels, &alarmInputs, &other, device.wDataPort);
    // Set before the answer is tested, so the mode is switched back on the failure path too.
    RAVEL_ClientSetOption(kNormalMode, 1);
    if (!answered)
        return std::nullopt;
    return alarmInputs;
}
