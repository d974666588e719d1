/*
 * Wraps one asynchronous connection in a modal dialog: DoModal opens it, and the state messages
 * that OnMessage passes on decide how the dialog ends. m_nHandle is the shared state, with -1
 * meaning that no connection is held. The parameters are read inside the handler of the connected
 * state, while the handle is still open, and Finish closes it afterwards.
 */
#include "tvwall/DlgDecoderCntTip.h"

#include "controls/LangWidgets.h"
#include "controls/LangMessageBox.h"
#include "controls/LangNumbers.h"
#include "common/TextCodec.h"
#include "platform/marrowel/Marrowel.h"
#include "tvwall/DecoderParamReader.h"
#include "tvwall/TermDecoder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kConnectMessage = 0x541;
constexpr unsigned kReadingText = 677; // "链接成功,获取参数"

} // namespace

CDlgDecoderCntTip::CDlgDecoderCntTip(QWidget* parent) : CMessageReceiver<QDialog>(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_pStatus = new QLabel(QStringLiteral("解码器连接中........"), this);
    LangNumbers::SetControlNumber(m_pStatus, kStatusControl);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStatus);
    resize(260, 60);
}

CDlgDecoderCntTip::~CDlgDecoderCntTip()
{
    Connect(false);
}

int CDlgDecoderCntTip::DoModal()
{
    TranslateDialog(kDialog, this);
    if (m_pDecoder)
        Connect(true);
    const int code = exec();
    Connect(false);
    return code == IDOK ? IDOK : IDCANCEL;
}

// Both directions can be repeated: opening does nothing while a handle is held, and closing does
// nothing once it is -1. Finish, DoModal and the destructor rely on this, since each of them
// closes.
void CDlgDecoderCntTip::Connect(bool open)
{
    if (!open) {
        if (m_nHandle != -1)
            MarrowelClose(m_nHandle);
        m_nHandle = -1;
        return;
    }
    if (m_nHandle != -1 || !m_pDecoder)
        return;
    const QByteArray address = TextCodec::Encode(m_pDecoder->m_strAddress);
    const QByteArray user = TextCodec::Encode(m_pDecoder->m_strUser);
    const QByteArray password = TextCodec::Encode(m_pDecoder->m_strPassword);
    m_nHandle = MarrowelConnect(address.constData(), user.constData(), password.constData(),
                                uint16_t(m_pDecoder->m_nPort), kConnectMessage, this, 0, 0);
    m_nResult = m_nHandle != -1 ? kConnecting : kClosed;
}

bool CDlgDecoderCntTip::ReadDecoderParams()
{
    return m_pDecoder && DecoderParamReader::Read(m_nHandle, *m_pDecoder);
}

bool CDlgDecoderCntTip::OnMessage(CMessageEvent& message)
{
    if (message.Message() != kConnectMessage)
        return false;
    if (m_nHandle != -1) // news of a connection closed meanwhile is dropped
        OnConnectState(message.WParam());
    return true;
}

void CDlgDecoderCntTip::OnConnectState(intptr_t state)
{
    switch (state) {
    case MARROWEL_STATE_CONNECTED:
        // Set before the read, so ResultState gives kRead even if the read fails and DoModal
        // returns IDCANCEL.
        m_nResult = kRead;
        m_pStatus->setText(GetLangString(kReadingText));
        Finish(ReadDecoderParams() ? IDOK : IDCANCEL);
        break;
    case MARROWEL_STATE_FAILED:
        m_nResult = kFailed;
        Finish(IDCANCEL);
        break;
    case MARROWEL_STATE_CLOSED:
        m_nResult = kClosed;
        Finish(IDCANCEL);
        break;
    default:
        break;
    }
}

// Closing first sets the handle to -1, so a state message still queued is dropped by OnMessage and
// cannot end the dialog a second time.
void CDlgDecoderCntTip::Finish(int code)
{
    Connect(false);
    done(code);
}

void CDlgDecoderCntTip::reject()
{
    Finish(IDCANCEL);
}
