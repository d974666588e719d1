/*
 * Edits either a found device's network settings or a decoder's name, address and login in one
 * dialog, and m_form.mode decides which. SetSearchItem or SetDecoder comes first, then DoModal
 * fills the edits, and OK reads them back into m_form. A found device is changed by a direct call
 * with its MAC address, after which the dialog stays open. A decoder whose address or login
 * changed is first connected to, and the answer arrives later through OnMessage. m_nHandle holds
 * that one connection, with -1 for none.
 */
#include "tvwall/DlgDecoredNameSet.h"

#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"
#include "controls/DialogControls.h"
#include "platform/marrowel/Marrowel.h"
#include "platform/prowdle/Prowdle.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/DecoderParamReader.h"
#include "tvwall/DecoderSearchItem.h"
#include "tvwall/TermDecoder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
using Form = DecoderNameSetForm;
// Handed to MarrowelConnect and matched again in OnMessage, so both must use the same number.
constexpr uint32_t kConnectMessage = 0x541; // WM_DECODER_CONNECT_STATE
constexpr uint8_t kLogOperator = 2;
constexpr int kUserLabel = 1549;
constexpr unsigned kUserText = 298;
const char* const kNetworkQuestion = "确定修改该设备的网络参数?";
} // namespace

CDlgDecoredNameSet::CDlgDecoredNameSet(QWidget* parent) : CMessageReceiver<QDialog>(parent)
{
    using DialogControls::Add;
    setWindowTitle(QStringLiteral("参数修改"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_confirm = [this](const QString& question) {
        auto box = CreateLangMessageBox(0, MB_OKCANCEL | MB_ICONQUESTION, this);
        box->setText(question);
        return box->exec() == QMessageBox::Ok;
    };
    // Makes one row of label and edit. The user label alone gets a control number, because DoModal
    // looks it up to set its text.
    auto edit = [this](int control, int y, const char* label) {
        Add<QLabel>(this, control == Form::kUserEdit ? kUserLabel : 0, QRect(10, y + 3, 100, 20), QString::fromUtf8(label));
        return Add<QLineEdit>(this, control, QRect(112, y, 160, 24));
    };
    m_name = edit(Form::kNameEdit, 10, "解码器名称:");
    m_address = edit(Form::kAddressEdit, 40, "解码器IP地址:");
    m_mask = edit(Form::kMaskEdit, 70, "子网掩码:");
    m_gateway = edit(Form::kGatewayEdit, 100, "网关:");
    m_port = edit(Form::kPortEdit, 130, "端口");
    m_user = edit(Form::kUserEdit, 160, "用户名:");
    m_password = edit(Form::kPasswordEdit, 190, "密码:");
    m_password->setEchoMode(QLineEdit::Password);
    m_status = Add<QPlainTextEdit>(this, Form::kStatusEdit, QRect(10, 222, 262, 52));
    m_status->setReadOnly(true);
    m_reboot = Add<QPushButton>(this, Form::kRebootButton, QRect(10, 284, 80, 28), QStringLiteral("重启"));
    auto* ok = Add<QPushButton>(this, IDOK, QRect(104, 284, 80, 28), QStringLiteral("确定"));
    auto* cancel = Add<QPushButton>(this, IDCANCEL, QRect(192, 284, 80, 28), QStringLiteral("取消"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDlgDecoredNameSet::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgDecoredNameSet::reject);
    connect(m_reboot, &QPushButton::clicked, this, &CDlgDecoredNameSet::OnReboot);
    resize(282, 320);
}

// The connection was given this dialog as its receiver, so it must not outlive it.
CDlgDecoredNameSet::~CDlgDecoredNameSet()
{
    ConnectDecoder(false);
}

// Keeps the pointer without owning it, so the item must live as long as the dialog uses it. The
// decoder pointer is cleared because RestoreFields looks at the item first and the two sources
// exclude each other.
void CDlgDecoredNameSet::SetSearchItem(DECODER_SEARCH_ITEM* item)
{
    m_pItem = item;
    m_pDecoder = nullptr;
    m_form = item ? Form::FromItem(*item) : Form();
}

void CDlgDecoredNameSet::SetDecoder(CTermDecoder* decoder)
{
    m_pDecoder = decoder;
    m_pItem = nullptr;
    m_form = decoder ? Form::FromDecoder(*decoder) : Form();
}

int CDlgDecoredNameSet::DoModal()
{
    TranslateDialog(kDialog, this);
    if (auto* label = DialogControls::Find<QLabel>(this, kUserLabel))
        label->setText(GetLangString(kUserText));
    // The reboot command needs a found device's MAC address, so a decoder gets no button.
    if (m_form.mode == Form::kDecoderMode)
        m_reboot->hide();
    RestoreFields();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Drops what was typed by loading m_form again from the item or decoder. The edits are enabled
// last because EnableEdits depends on the mode just loaded. The status text is left alone, so a
// message can be shown before or after this call.
void CDlgDecoredNameSet::RestoreFields()
{
    if (m_pItem)
        m_form = Form::FromItem(*m_pItem);
    else if (m_pDecoder)
        m_form = Form::FromDecoder(*m_pDecoder);
    ShowEdits();
    EnableEdits(true);
}

void CDlgDecoredNameSet::ShowEdits()
{
    m_name->setText(m_form.strName);
    m_address->setText(m_form.strAddress);
    m_mask->setText(m_form.strMask);
    m_gateway->setText(m_form.strGateway);
    m_port->setText(m_form.strPort);
    m_user->setText(m_form.strUser);
    m_password->setText(m_form.strPassword);
}

void CDlgDecoredNameSet::EnableEdits(bool on)
{
    for (QLineEdit* edit : {m_name, m_address, m_mask, m_gateway})
        edit->setEnabled(on);
    // A found device shows its port and login but they cannot be edited, as the network change
    // does not take them from the form.
    for (QLineEdit* edit : {m_port, m_user, m_password})
        edit->setEnabled(on && m_form.mode == Form::kDecoderMode);
}

void CDlgDecoredNameSet::ReadEdits()
{
    m_form.strName = m_name->text();
    m_form.strAddress = m_address->text();
    m_form.strMask = m_mask->text();
    m_form.strGateway = m_gateway->text();
    m_form.strPort = m_port->text();
    m_form.strUser = m_user->text();
    m_form.strPassword = m_password->text();
}

void CDlgDecoredNameSet::ShowStatus(const QString& text)
{
    m_status->setPlainText(text);
}

QString CDlgDecoredNameSet::StatusText() const
{
    return m_status->toPlainText();
}

void CDlgDecoredNameSet::Log(const QString& text) const
{
    if (g_pSysLog)
        g_pSysLog->WriteLog(kLogOperator, m_form.strName, 0, text);
}

// On success the edits are rewritten from the form. On refusal all typed fields go back to the
// source's values, not just the faulty one, and the status lists the refused lines.
bool CDlgDecoredNameSet::ValidateAddresses()
{
    const QStringList lines = m_form.ValidateAddresses();
    if (lines.isEmpty()) {
        ShowEdits(); // in canonical form
        return true;
    }
    RestoreFields();
    ShowStatus(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return false;
}

// Runs on OK and does not call the base class, so the dialog stays open unless ApplyDecoderEdit or
// a later connection calls done. A port without a valid value is put back to the source's port and
// nothing else happens.
void CDlgDecoredNameSet::accept()
{
    ReadEdits();
    if (!m_form.Port()) {
        m_port->setText(m_pItem ? QString::number(m_pItem->wPort)
                                : m_pDecoder ? QString::number(m_pDecoder->m_nPort) : QString());
        return;
    }
    if (m_form.mode == Form::kSearchItemMode && m_pItem)
        SetNetworkBySearch();
    else if (m_form.mode == Form::kDecoderMode && m_pDecoder)
        ApplyDecoderEdit();
}

void CDlgDecoredNameSet::SetNetworkBySearch()
{
    // Unchanged settings end here, before the operator is asked or the device is touched.
    if (m_form.SameAsItem(*m_pItem) || !ValidateAddresses())
        return;
    const QString mac = CTermDecoder::FormatMac(m_pItem->byMac);
    if (!m_confirm(QString::fromUtf8(kNetworkQuestion) + QStringLiteral("\n") + mac))
        return;
    const QByteArray name = TextCodec::Encode(m_form.strName);
    const QByteArray address = TextCodec::Encode(m_form.strAddress);
    const QByteArray mask = TextCodec::Encode(m_form.strMask);
    const QByteArray gateway = TextCodec::Encode(m_form.strGateway);
    // Values this mode does not edit, such as the DNS and the ports, are sent back as the item
    // holds them.
    const bool changed = ProwdleSetNetwork(m_pItem->byMac, name.constData(), address.constData(), mask.constData(),
                                           gateway.constData(), m_pItem->szSearchText, m_pItem->szDns,
                                           m_pItem->wSecondPort, m_pItem->wPort, m_pItem->wThirdPort, 0) != 0;
    const QString status = GetLangString(changed ? Form::kChangedText : Form::kChangeFailedText);
    // Logged before RestoreFields, which would replace the attempted address and name in m_form by
    // the old ones.
    Log(mac + QStringLiteral(" ") + m_form.strAddress + QStringLiteral(" ") + status);
    if (changed) {
        // The item follows the device only after a successful change, so after a failure it still
        // describes the old settings.
        m_form.StoreInItem(*m_pItem);
    } else {
        RestoreFields();
    }
    ShowStatus(status);
}

void CDlgDecoredNameSet::ApplyDecoderEdit()
{
    // A refused name stays in its edit for correction, because the fields are not restored here.
    // Without a decoder group there is nothing to check against.
    if (const auto refused = g_pDecoderGroup ? m_form.CheckName(*g_pDecoderGroup, *m_pDecoder) : std::nullopt)
        return ShowStatus(GetLangString(*refused));
    // A new name concerns only the program's own record, so no connection is needed. The result
    // goes through done, since accept is this dialog's OK handler.
    if (m_form.OnlyNameChanged(*m_pDecoder)) {
        m_pDecoder->m_strName = m_form.strName;
        return done(QDialog::Accepted);
    }
    if (ValidateAddresses())
        ConnectDecoder(true);
}

// Closing without a connection does nothing, so the destructor, reject and the state handler can
// all call it freely.
void CDlgDecoredNameSet::ConnectDecoder(bool open)
{
    if (!open) {
        if (m_nHandle != -1)
            MarrowelClose(m_nHandle);
        m_nHandle = -1;
        return;
    }
    // A second OK during an attempt keeps the first connection.
    if (m_nHandle != -1)
        return;
    const QByteArray address = TextCodec::Encode(m_form.strAddress);
    const QByteArray user = TextCodec::Encode(m_form.strUser);
    const QByteArray password = TextCodec::Encode(m_form.strPassword);
    const int handle = MarrowelConnect(address.constData(), user.constData(), password.constData(),
                                       uint16_t(m_form.Port().value_or(0)), kConnectMessage, this, 0, 0);
    if (handle < 1)
        return;
    // A stored handle makes OnMessage listen. The edits are locked because another OK reads them
    // into m_form again, and m_form must still hold the name and login being tried when the
    // connection succeeds.
    m_nHandle = handle;
    EnableEdits(false);
    ShowStatus(GetLangString(Form::kConnectingText));
}

bool CDlgDecoredNameSet::OnMessage(CMessageEvent& message)
{
    if (message.Message() != kConnectMessage)
        return false;
    if (m_nHandle != -1) // news of a connection closed meanwhile is dropped
        OnConnectState(message.WParam());
    // The message counts as handled even when its news was dropped.
    return true;
}

// Connected: the decoder takes the network record it reports (address
// included) and the typed name and login, unless another decoder already
// has that address. Anything else closes the connection and shows the
// decoder as it was.
void CDlgDecoredNameSet::OnConnectState(intptr_t state)
{
    if (state == MARROWEL_STATE_CONNECTED) {
        DECODER_NET_PARAM net{};
        // If the record cannot be read, control falls through to the common end, which closes and
        // restores as after a failure.
        if (MarrowelGetNetParam(m_nHandle, &net)) {
            const QString reported = TextCodec::DecodeField(net.szAddress, sizeof net.szAddress);
            const auto refused = g_pDecoderGroup ? Form::CheckReportedAddress(*g_pDecoderGroup, *m_pDecoder, reported)
                                                 : std::nullopt;
            if (!refused) {
                // The device's record goes in first and the form's values after it. The connection
                // is closed before the dialog ends.
                DecoderParamReader::TakeNetParam(net, *m_pDecoder);
                m_form.StoreInDecoder(*m_pDecoder);
                ConnectDecoder(false);
                return done(QDialog::Accepted);
            }
            // The decoder has not been touched yet, so restoring the fields shows its old values
            // beside the reason.
            ConnectDecoder(false);
            RestoreFields();
            return ShowStatus(GetLangString(*refused));
        }
    } else if (state == MARROWEL_STATE_FAILED) {
        ShowStatus(GetLangString(Form::kConnectFailedText));
    } else if (state != MARROWEL_STATE_CLOSED) {
        // Other states are intermediate news and leave the attempt running.
        return;
    }
    // Common end of a failed, closed or unreadable connection. RestoreFields also unlocks the
    // edits for another try, and a failure text already shown stays.
    ConnectDecoder(false);
    RestoreFields();
}

void CDlgDecoredNameSet::OnReboot()
{
    if (m_form.mode != Form::kSearchItemMode || !m_pItem)
        return;
    const QString mac = CTermDecoder::FormatMac(m_pItem->byMac);
    if (!m_confirm(GetLangString(Form::kRebootQuestionText) + QStringLiteral("\n") + mac))
        return;
    // Success and failure are both logged and shown, and the dialog stays open either way.
    const bool rebooted = ProwdleReboot(m_pItem->byMac, 0) != 0;
    const QString status = GetLangString(rebooted ? Form::kRebootedText : Form::kRebootFailedText);
    Log(mac + QStringLiteral(" ") + status);
    ShowStatus(status);
}

void CDlgDecoredNameSet::reject()
{
    // Gives up a running attempt, so a state message arriving later finds no handle and cannot
    // change the decoder.
    ConnectDecoder(false);
    QDialog::reject();
}
