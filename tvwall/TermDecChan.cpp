/*
 * Drives one decoder channel: it finds the camera assigned to the channel, sends decode, loop,
 * audio, talk and PTZ calls to the decoder's handle, and reports the outcome as status text
 * through the owner. The camera is remembered by server id, server name and channel number, while
 * m_pCamera is just a lookup result that ResolveCamera renews. Connection state and handle are
 * read from the owning decoder at each use, so nothing here has to be updated when the decoder
 * connects or disconnects.
 */
#include "tvwall/TermDecChan.h"

#include "common/Archive.h"
#include "common/Lang.h"
#include "common/SysLogWriter.h"
#include "common/TextCodec.h"
#include "model/IVideoChannel.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "model/TreeArchiveFormat.h"
#include "tvwall/DecoderNotice.h"
#include "tvwall/TermDecoder.h"

IMPLEMENT_SERIAL(CTermDecChan, 0)

namespace {

constexpr unsigned kConnectedText = 267;      // "连接成功"
constexpr unsigned kConnectFailedText = 268;  // "连接失败"
constexpr unsigned kLoopingText = 708;        // "轮巡中"
constexpr unsigned kLoopNotSetText = 709;     // "请先配置循环连接参数"
constexpr unsigned kLoopFailedText = 710;     // "轮巡失败"
constexpr unsigned kLoopStopFailedText = 711; // "循环停止失败"
constexpr unsigned kLoopStoppedText = 712;    // "轮巡停止"
constexpr unsigned kCameraNotLinkedText = 713; // "摄像机还没有连接,请先连接摄像机"
constexpr unsigned kDisconnectedText = 715;   // "连接断开"
constexpr int kChannelLinked = 1;

QString LoopingStatus()
{
    return GetLangString(kLoopingText) + QStringLiteral("....");
}

} // namespace

CTermDecChan::~CTermDecChan()
{
    if (m_pOwner && m_pOwner->m_nHandle != -1)
        MarrowelStopDecode(m_pOwner->m_nHandle, 0, m_nIndex);
}

// The order of the transfers is the stored format, for loading as well as saving, so fields cannot
// be moved or dropped, the reserved ones included. The camera pointer is not stored; it is looked
// up after loading.
void CTermDecChan::Serialize(CArchive& ar)
{
    Transfer(ar, m_bTalk);
    Transfer(ar, m_bDecoding);
    Transfer(ar, m_bLoop);
    Transfer(ar, m_nReserved1);
    Transfer(ar, m_strName);
    Transfer(ar, m_nIndex);
    Transfer(ar, m_nReserved2);
    Transfer(ar, m_nCapability);
    Transfer(ar, m_nResolution);
    Transfer(ar, m_nCameraChannel);
    Transfer(ar, m_nServerId);
    Transfer(ar, m_strServerName);
    for (int32_t& listening : m_bListening)
        Transfer(ar, listening);
    if (ar.IsLoading())
        ResolveCamera(false);
}

// Without an owner the channel counts as closed, so a connected state also proves that m_pOwner is
// set.
int CTermDecChan::State() const
{
    return m_pOwner ? m_pOwner->m_nState : CTermDecoder::kClosed;
}

int CTermDecChan::Handle() const
{
    return m_pOwner ? m_pOwner->m_nHandle : -1;
}

QString CTermDecChan::CameraPath() const
{
    return m_pCamera ? m_pCamera->GetFullName() : QString();
}

void CTermDecChan::Status(const QString& text)
{
    if (m_pOwner)
        m_pOwner->SetChannelStatus(m_nIndex, text);
}

// Without force the server name must match as well as the id. If id 5 was stored as "A" and now
// belongs to "B", the camera becomes null; with force, "B" is adopted and its name stored. A
// failed lookup keeps the stored id, name and channel, so a later call can still succeed.
void CTermDecChan::ResolveCamera(bool force)
{
    CTermCamera* camera = g_pRecGroup ? g_pRecGroup->FindCamera(m_nServerId, m_nCameraChannel) : nullptr;
    if (!camera || !camera->m_pServer || (!force && camera->m_pServer->m_strName != m_strServerName)) {
        m_pCamera = nullptr;
        return;
    }
    m_pCamera = camera;
    m_strServerName = camera->m_pServer->m_strName;
    m_nCameraChannel = camera->m_nChannel;
    m_nServerId = camera->m_pServer->m_nId;
}

bool CTermDecChan::BuildCameraRequest(const CTermCamera* camera, DECODER_CAMERA_REQUEST* request) const
{
    *request = {};
    // The camera and its server must not be null; a successful ResolveCamera guarantees both.
    const CTermServer* server = camera->m_pServer;
    TextCodec::EncodeFixed(server->m_strName, request->szServerName, sizeof request->szServerName);
    TextCodec::EncodeFixed(server->m_strAddress, request->szServerAddress, sizeof request->szServerAddress);
    request->byDecoderChannel = uint8_t(m_nIndex);
    request->byCameraChannel = uint8_t(camera->m_nChannel);
    request->byStreamMode = uint8_t(camera->m_nTransport);
    request->byRegistration = uint8_t(server->m_bDomain);
    request->wServerPort = server->m_wPort;
    TextCodec::EncodeFixed(server->m_strUser, request->szUser, sizeof request->szUser);
    TextCodec::EncodeFixed(server->m_strPassword, request->szPassword, sizeof request->szPassword);
    return true;
}

void CTermDecChan::StartStopDecoding(bool start, bool quiet, bool force)
{
    ResolveCamera(force);
    if (!start) {
        MarrowelStopDecode(Handle(), 0, m_nIndex);
        if (m_pCamera)
            Status(CameraPath() + GetLangString(kDisconnectedText));
        // Stopping the decode also ends loop and talk as far as the flags go, whatever the call
        // returned.
        m_bLoop = m_bTalk = m_bDecoding = 0;
        return;
    }
    if (State() != CTermDecoder::kConnected || !m_pCamera)
        return;
    if (!m_pCamera->m_pChannel) {
        if (!quiet)
            DecoderNotice::Show(kCameraNotLinkedText);
        m_bDecoding = 0;
        return;
    }
    // A camera link that is down is reported but does not prevent the request, whose result then
    // replaces this text.
    if (m_pCamera->m_pChannel->LinkState() != kChannelLinked)
        Status(CameraPath() + GetLangString(kDisconnectedText));
    DECODER_CAMERA_REQUEST request;
    BuildCameraRequest(m_pCamera, &request);
    const bool ok = MarrowelStartDecode(Handle(), &request, m_nIndex) != 0;
    const QString status = CameraPath() + GetLangString(ok ? kConnectedText : kConnectFailedText);
    if (g_pSysLog)
        g_pSysLog->WriteLog(0, m_pOwner->m_strName, uint8_t(m_nIndex), status);
    m_bDecoding = ok ? 1 : 0;
    Status(status);
}

void CTermDecChan::StartStopLoop(bool start)
{
    if (start) {
        if (State() == CTermDecoder::kClosed)
            return;
        const int result = MarrowelStartLoop(Handle(), 0, m_nIndex, 0);
        if (result == MARROWEL_LOOP_NOT_CONFIGURED)
            DecoderNotice::Show(kLoopNotSetText);
        // Any result other than running counts as failure, so an unconfigured loop shows the
        // notice and also the failed status.
        m_bLoop = result == MARROWEL_LOOP_RUNNING ? 1 : 0;
        Status(m_bLoop ? LoopingStatus() : GetLangString(kLoopFailedText));
        return;
    }
    if (Handle() == -1)
        return;
    // On failure m_bLoop stays set, as the loop has not been confirmed as stopped.
    if (!MarrowelStopLoop(Handle(), m_nIndex)) {
        DecoderNotice::Show(kLoopStopFailedText);
        return;
    }
    m_bLoop = 0;
    if (!m_pCamera)
        Status(GetLangString(kLoopStoppedText));
    else
        Status(CameraPath() + GetLangString(m_bDecoding ? kConnectedText : kDisconnectedText));
}

// Rebuilds the text from the flags without calling the decoder. A loop is shown just while
// decoding is on, and a channel without a camera keeps its present text.
void CTermDecChan::ShowStatus()
{
    ResolveCamera(false);
    if (!m_pCamera)
        return;
    if (!m_bDecoding)
        Status(CameraPath() + GetLangString(kDisconnectedText));
    else if (m_bLoop)
        Status(LoopingStatus());
    else
        Status(CameraPath() + GetLangString(kConnectedText));
}

void CTermDecChan::ToggleAudio(int output)
{
    if (State() != CTermDecoder::kConnected || output < 0 || output >= int(m_bListening.size()))
        return;
    int32_t& listening = m_bListening[size_t(output)];
    // The flag changes only when the call succeeds, so it keeps showing the last accepted state; a
    // refused request can simply be repeated.
    if (MarrowelSetAudio(Handle(), m_nIndex, !listening, output))
        listening = !listening;
}

void CTermDecChan::ToggleTalk()
{
    if (State() != CTermDecoder::kConnected)
        return;
    if (MarrowelSetTalk(Handle(), m_nIndex, !m_bTalk))
        m_bTalk = !m_bTalk;
}

void CTermDecChan::SendPtz(int code, int parameter)
{
    // While a loop runs, PTZ commands are dropped and GetPtzFlag reports 0.
    if (State() == CTermDecoder::kClosed || m_bLoop)
        return;
    MarrowelPtzControl(Handle(), m_nIndex, code, parameter);
}

int CTermDecChan::GetPtzFlag() const
{
    return State() == CTermDecoder::kClosed || m_bLoop ? 0 : m_nPtzFlag;
}

// A closed decoder resets the caller's value to 0. During a loop neither the caller's value nor
// the stored flag changes, so the earlier flag is back when the loop ends.
void CTermDecChan::SetPtzFlag(int* value)
{
    if (State() == CTermDecoder::kClosed)
        *value = 0;
    else if (!m_bLoop)
        m_nPtzFlag = *value;
}
