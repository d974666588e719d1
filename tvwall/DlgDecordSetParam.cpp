/*
 * Edits the parameters held inside one decoder, over a handle that this dialog opens and closes
 * itself. Start requests the connection; the outcome arrives later as kConnectMessage in
 * OnMessage, and success reads the decoder into the model and staging data and fills the three
 * pages. Save goes the other way: the pages validate, then the blocks are written over the same
 * handle. m_nHandle is -1 while no connection is held, and Connect, CloseConnection and OnMessage
 * depend on that. A closed connection leads back to Connect through a timer.
 */
#include "tvwall/DlgDecordSetParam.h"

#include "controls/LangWidgets.h"
#include "controls/LangNumbers.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"
#include "platform/marrowel/Marrowel.h"
#include "tvwall/DecoderNotice.h"
#include "tvwall/DlgDecordChennelSet.h"
#include "tvwall/DlgDecoderAlarmSet.h"
#include "tvwall/DlgDecorderSeniorParam.h"
#include "tvwall/TermDecoder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum Text : unsigned {
    kReadFailedText = 637,    // "获取参数失败!"
    kFailedText = 653,        // "解码器链接失败!"
    kNoteText = 654,          // "提示:"
    kReadingText = 655,       // "解码器链接成功,获取参数中!"
    kConnectedText = 656,     // "解码器链接成功!"
    kReconnectingText = 657,  // "解码器链接中..."
    kChangeFailedText = 635,  // "修改失败"
    kChannelPageText = 691,
    kSeniorPageText = 692,
    kAlarmPageText = 693,
    kSavingText = 694,        // "正保存参数......"
    kRebootQuestionText = 695, // "即将重启解码器"
    kRebootFailedText = 696,  // "重启失败"
    kRebootDoneText = 697,    // "重启成功!"
    kTakesEffectText = 720,   // "修改成功,重启生效!"
    kSavedText = 726,         // "保存参数成功"
    kRestartNowText = 727,    // "是否立刻重启?"
};

} // namespace

CDlgDecordSetParam::CDlgDecordSetParam(CTermDecoder& decoder, QWidget* parent)
    : CMessageReceiver<QDialog>(parent), m_decoder(decoder)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("解码器设置"));
    BuildControls();
    m_pReconnect = new QTimer(this);
    // One shot for each lost connection: OnClosed arms the timer again if the new attempt is
    // closed too.
    m_pReconnect->setSingleShot(true);
    m_pReconnect->setInterval(kReconnectMs);
    connect(m_pReconnect, &QTimer::timeout, this, [this] { Connect(); });
}

CDlgDecordSetParam::~CDlgDecordSetParam()
{
    CloseConnection();
}

// The pages are created before the status label, so their constructors must not call SetStatus:
// m_pStatus is still null at that point. Cancel is wired to reject and therefore obeys the upload
// guard there.
void CDlgDecordSetParam::BuildControls()
{
    m_pTabs = new QTabWidget(this);
    LangNumbers::SetControlNumber(m_pTabs, kTab);
    m_pChannelPage = new CDlgDecordChennelSet(m_decoder, *this);
    m_pSeniorPage = new CDlgDecorderSeniorParam(m_decoder, *this);
    m_pAlarmPage = new CDlgDecoderAlarmSet(m_decoder, *this);
    m_pTabs->addTab(m_pChannelPage, GetLangString(kChannelPageText));
    m_pTabs->addTab(m_pSeniorPage, GetLangString(kSeniorPageText));
    m_pTabs->addTab(m_pAlarmPage, GetLangString(kAlarmPageText));

    m_pStatus = new QLabel(QStringLiteral("提示:正在连接设备..."), this);
    LangNumbers::SetControlNumber(m_pStatus, kStatus);
    m_pSave = new QPushButton(QStringLiteral("保存参数"), this);
    m_pReboot = new QPushButton(QStringLiteral("重启解码器"), this);
    m_pCancel = new QPushButton(QStringLiteral("取消"), this);
    LangNumbers::SetControlNumber(m_pSave, kSave);
    LangNumbers::SetControlNumber(m_pReboot, kReboot);
    LangNumbers::SetControlNumber(m_pCancel, kCancel);
    connect(m_pSave, &QPushButton::clicked, this, &CDlgDecordSetParam::Save);
    connect(m_pReboot, &QPushButton::clicked, this, &CDlgDecordSetParam::Reboot);
    connect(m_pCancel, &QPushButton::clicked, this, &CDlgDecordSetParam::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pStatus, 1);
    buttons->addWidget(m_pSave);
    buttons->addWidget(m_pReboot);
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addLayout(buttons);
}

// The dialog lives on the stack for one modal run; on return its destructor closes a connection
// still held.
void CDlgDecordSetParam::OpenFor(CTermDecoder& decoder, QWidget* parent)
{
    CDlgDecordSetParam dialog(decoder, parent);
    dialog.Start();
    dialog.exec();
}

void CDlgDecordSetParam::Start()
{
    TranslateDialog(kDialog, this);
    Connect();
    m_staging.titles = {};
}

void CDlgDecordSetParam::SetStatus(const QString& text)
{
    m_pStatus->setText(GetLangString(kNoteText) + text);
}

QString CDlgDecordSetParam::Status() const
{
    return m_pStatus->text();
}

bool CDlgDecordSetParam::UploadRunning() const
{
    return m_pSeniorPage->UploadRunning();
}

// Disables the tab bar and not the whole tab widget, because Qt would then disable the page
// running the upload as well.
void CDlgDecordSetParam::ShowUploadLock()
{
    const bool idle = !UploadRunning();
    m_pTabs->tabBar()->setEnabled(idle);
    m_pSave->setEnabled(idle);
    m_pCancel->setEnabled(idle);
}

void CDlgDecordSetParam::Connect()
{
    m_pReconnect->stop();
    // A held handle stands for an attempt or a live connection; a second call would overwrite it
    // and leave the first unclosed.
    if (m_nHandle != -1)
        return;
    // The encoded bytes stay in locals because constData points into them and must remain valid
    // during the call.
    const QByteArray address = TextCodec::Encode(m_decoder.m_strAddress);
    const QByteArray user = TextCodec::Encode(m_decoder.m_strUser);
    const QByteArray password = TextCodec::Encode(m_decoder.m_strPassword);
    m_nHandle = MarrowelConnect(address.constData(), user.constData(), password.constData(),
                                uint16_t(m_decoder.m_nPort), kConnectMessage, this, 0, 0);
    m_phase = m_nHandle != -1 ? kConnecting : kWaiting;
}

// Can be called repeatedly: after reject has closed the handle, the destructor finds -1 and does
// nothing.
void CDlgDecordSetParam::CloseConnection()
{
    if (m_nHandle != -1)
        MarrowelClose(m_nHandle);
    m_nHandle = -1;
}

bool CDlgDecordSetParam::OnMessage(CMessageEvent& message)
{
    if (message.Message() != kConnectMessage)
        return false;
    if (m_nHandle == -1) // news of a connection closed meanwhile
        return true;
    switch (message.WParam()) {
    case MARROWEL_STATE_CONNECTED: OnConnected(); break;
    case MARROWEL_STATE_FAILED: OnFailed(); break;
    case MARROWEL_STATE_CLOSED: OnClosed(); break;
    default: break;
    }
    return true;
}

void CDlgDecordSetParam::OnConnected()
{
    m_bConnected = true;
    m_phase = kConnected;
    // The status shown after the read tells of the connection only; a failed read is reported by
    // the notice in ReadDecoder.
    SetStatus(GetLangString(kReadingText));
    ReadDecoder();
    SetStatus(GetLangString(kConnectedText));
    m_pReconnect->stop();
}

void CDlgDecordSetParam::OnFailed()
{
    m_bConnected = false;
    m_phase = kFailed;
    // Released before the notice appears, so later news of this attempt is dropped in OnMessage.
    // Unlike OnClosed, this path does not start the timer.
    CloseConnection();
    DecoderNotice::Show(kFailedText);
    SetStatus(GetLangString(kFailedText));
}

void CDlgDecordSetParam::OnClosed()
{
    m_bConnected = false;
    SetStatus(GetLangString(kReconnectingText));
    // The handle must be gone before the timer fires, or Connect would return at once and no new
    // attempt would be made.
    CloseConnection();
    m_pReconnect->start();
    m_phase = kWaiting;
}

void CDlgDecordSetParam::ReadDecoder()
{
    if (!DecoderParamTransfer::ReadAll(m_nHandle, m_decoder, m_staging))
        DecoderNotice::Show(kReadFailedText);
    // The pages are filled after a failed read too, from what the model then holds.
    m_pChannelPage->Fill();
    m_pSeniorPage->Fill();
    m_pAlarmPage->Fill();
    // Comes after Fill, so that a fresh read starts with no restart pending, whatever filling did
    // to the flag.
    m_pChannelPage->ClearNeedsReboot();
}

void CDlgDecordSetParam::Save()
{
    if (UploadRunning() || !m_bConnected)
        return;
    // Both results are stored before they are tested, so the second page is validated even when
    // the first is rejected.
    const bool channelsValid = m_pChannelPage->Validate();
    const bool seniorValid = m_pSeniorPage->Validate();
    if (!channelsValid || !seniorValid)
        return;
    SetStatus(GetLangString(kSavingText));
    const int failed = DecoderParamTransfer::WriteAll(m_nHandle, m_decoder, m_staging);
    // Zero means success; a result of 3 is shown and logged as the failure text followed by "(3)".
    const QString result = failed ? QStringLiteral("%1 (%2)").arg(GetLangString(kChangeFailedText)).arg(failed)
                                  : GetLangString(kSavedText);
    SetStatus(result);
    if (g_pSysLog)
        g_pSysLog->WriteLog(0, m_decoder.m_strName, 0, result);
    if (failed || !m_pChannelPage->NeedsReboot())
        return;
    // Cleared before the question: someone who declines is not asked again at the next save unless
    // the page has set the flag anew.
    m_pChannelPage->ClearNeedsReboot();
    if (DecoderNotice::Ask(GetLangString(kTakesEffectText) + QStringLiteral("\r\n") + GetLangString(kRestartNowText)))
        AfterReboot(MarrowelReboot(m_nHandle) != 0);
}

void CDlgDecordSetParam::Reboot()
{
    if (!m_bConnected || !DecoderNotice::Ask(GetLangString(kRebootQuestionText)))
        return;
    AfterReboot(MarrowelReboot(m_nHandle) != 0);
}

void CDlgDecordSetParam::AfterReboot(bool ok)
{
    if (!ok) {
        DecoderNotice::Show(kRebootFailedText);
        SetStatus(GetLangString(kRebootFailedText));
        return;
    }
    // After an accepted restart the page controls are locked. The handle is kept, and a later
    // close message takes the usual OnClosed path.
    EnablePages(false);
    SetStatus(GetLangString(kRebootDoneText));
}

void CDlgDecordSetParam::EnablePages(bool on)
{
    m_pChannelPage->EnableControls(on);
    m_pSeniorPage->EnableControls(on);
    m_pAlarmPage->EnableControls(on);
}

// Qt also routes Escape and the window's close button through reject, so this guard keeps the
// dialog open during an upload however it is dismissed.
void CDlgDecordSetParam::reject()
{
    if (UploadRunning())
        return;
    CloseConnection();
    QDialog::reject();
}
