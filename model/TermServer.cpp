/*
 * Stores a server with its cameras, answers lookups over those cameras and passes recording
 * switches to their channels. The same Transfer calls serve reading and writing, so their order is
 * the stored layout. In the full form the server's own part varies by version only in the device
 * fields; the reduced form keeps just the connection data, the alarm-input count and the cameras.
 * The lookups scan the camera list and take no lock.
 */
#include "model/TermServer.h"

#include "model/TermData.h"
#include "model/TreeArchiveFormat.h"
#include "model/TreeDefaults.h"
#include "model/TreeNodeIndex.h"
#include "model/TreeReadLimits.h"

#include <QStringList>
#include <algorithm>

IMPLEMENT_SERIAL(CTermServer, 0)

namespace {

// How many of the six fields after the input names (device text, alarm-input
// count, MAC, data port, kind, URL) a file version carries.
int DeviceFieldsOfVersion(uint32_t version)
{
    // The result is a prefix length: 1 means the device text alone, 4 means everything up to the
    // data port. Versions not listed carry 2, the text and the alarm-input count.
    switch (version) {
    case TreeFile::kVersion050929:
    case TreeFile::kVersion090206: return 0;
    case TreeFile::kVersion100611:
    case TreeFile::kVersion110117: return 1;
    case TreeFile::kVersion120923: return 4;
    case TreeFile::kVersion121011: return 6;
    default: return 2;
    }
}

// Object tag; id, name, channels, port, address, domain flag, user and
// password with empty texts; then the camera count.
constexpr qint64 kMinConnectionBytes = 2 + 4 + 1 + 4 + 2 + 1 + 4 + 1 + 1;
// Brings the reduced minimum to 20 + 4 + 2 = 26 bytes.
constexpr qint64 kCameraCountBytes = 2;
// Alarm-input count.
constexpr qint64 kMinReducedBytes = kMinConnectionBytes + 4 + kCameraCountBytes;
// Alarm box (5 ints, 4 bytes, 2 ints, 16 inputs) and 16 empty input names;
// the oldest version has no device fields.
constexpr qint64 kMinFullBytes =
    kMinConnectionBytes + 5 * 4 + 4 + 2 * 4 + CTermServer::kInputs * ALARMBOX_INPUT::kStoredBytes + CTermServer::kInputs +
    kCameraCountBytes;

} // namespace

CTermServer::CTermServer()
{
    // Holding the pointer keeps this set of defaults alive while its names are copied.
    const std::shared_ptr<const CTreeDefaults> defaults = CTreeDefaults::Current();
    for (int i = 0; i < kInputs; ++i) {
        m_strInputName[i] = defaults->strInputNames[i];
        m_boxInputs[i].strName = defaults->strBoxInputNames[i];
    }
}

CTermServer::~CTermServer()
{
    // Runs while the cameras and the poller still exist, since members are destroyed only after
    // this body.
    CTreeNodeIndex::Forget(*this);
}

void CTermServer::Serialize(CArchive& ar)
{
    // Storing the full form ignores g_nTreeVersion, so a tree loaded from an older file is written
    // with the fields of the current version.
    if (g_bTreeReduced)
        SerializeReduced(ar);
    else
        SerializeFull(ar, ar.IsStoring() ? TreeFile::kCurrentVersion : g_nTreeVersion);
}

qint64 CTermServer::MinRecordBytes()
{
    return g_bTreeReduced ? kMinReducedBytes : kMinFullBytes;
}

void CTermServer::SerializeReduced(CArchive& ar)
{
    TransferConnection(ar);
    Transfer(ar, m_nAlarmInputs);
    TransferObjectList(ar, m_listCameras, CTermCamera::MinRecordBytes(), &CTreeReadLimits::AdmitCameras);
}

void CTermServer::SerializeFull(CArchive& ar, uint32_t version)
{
    TransferConnection(ar);
    TransferAlarmBox(ar);
    Transfer(ar, m_strInputName);
    TransferDeviceData(ar, version);
    TransferObjectList(ar, m_listCameras, CTermCamera::MinRecordBytes(), &CTreeReadLimits::AdmitCameras);
}

void CTermServer::TransferConnection(CArchive& ar)
{
    Transfer(ar, m_nId);
    Transfer(ar, m_strName);
    Transfer(ar, m_nChannels);
    Transfer(ar, m_wPort);
    Transfer(ar, m_strAddress);
    Transfer(ar, m_bDomain);
    Transfer(ar, m_strUser);
    Transfer(ar, m_strPassword);
}

void CTermServer::TransferAlarmBox(CArchive& ar)
{
    Transfer(ar, m_bAlarmBox);
    Transfer(ar, m_nBoxProtocol);
    Transfer(ar, m_nBoxPortType);
    Transfer(ar, m_nBoxAddress);
    Transfer(ar, m_nBoxBaud);
    Transfer(ar, m_byBoxDataBits);
    Transfer(ar, m_byBoxStopBits);
    Transfer(ar, m_byBoxParity);
    Transfer(ar, m_byBoxFlowControl);
    Transfer(ar, m_nBoxPollSecs);
    Transfer(ar, m_nBoxAlarmSecs);
    for (ALARMBOX_INPUT& input : m_boxInputs)
        input.Serialize(ar);
}

void CTermServer::TransferDeviceData(CArchive& ar, uint32_t version)
{
    // Fields beyond the count keep their values: for kVersion120923 the count is 4, so a new
    // server stays at kVideoServer with an empty URL.
    const int fields = DeviceFieldsOfVersion(version);
    if (fields >= 1)
        Transfer(ar, m_strDeviceText);
    if (fields >= 2)
        Transfer(ar, m_nAlarmInputs);
    if (fields >= 3)
        Transfer(ar, m_strMac);
    if (fields >= 4)
        Transfer(ar, m_wDataPort);
    if (fields >= 5)
        Transfer(ar, m_nKind);
    if (fields >= 6)
        Transfer(ar, m_strUrl);
}

CTermCamera* CTermServer::FindCamera(int channel) const
{
    // Compares the stored channel number, not the list position, so channel 3 need not be the
    // fourth camera.
    const auto it = std::ranges::find(m_listCameras, channel, &CTermCamera::m_nChannel);
    return it != m_listCameras.end() ? it->get() : nullptr;
}

CTermCamera* CTermServer::GetLastCamera() const
{
    return m_listCameras.empty() ? nullptr : m_listCameras.back().get();
}

bool CTermServer::HasCameraName(const CTermCamera* exclude, const QString& name) const
{
    if (!exclude)
        return false;
    // exclude is compared by address, so a camera may keep its own name while an equal name on
    // another one still counts.
    return std::ranges::any_of(m_listCameras, [&](const auto& camera) {
        return camera.get() != exclude && camera->m_strName == name;
    });
}

bool CTermServer::HasChannel(const IVideoChannel* channel) const
{
    // The null test comes first because a camera without a channel holds null and would match a
    // null argument.
    return channel && std::ranges::any_of(m_listCameras,
                                          [&](const auto& camera) { return camera->m_pChannel.get() == channel; });
}

bool CTermServer::HasVideoStream(const IVideoStream* stream) const
{
    // As in HasChannel, null would match a camera without a stream.
    return stream && std::ranges::any_of(m_listCameras,
                                         [&](const auto& camera) { return camera->m_pStream.get() == stream; });
}

bool CTermServer::HasOpenChannel() const
{
    constexpr int kLinked = 1;
    return std::ranges::any_of(m_listCameras, [](const auto& camera) {
        return camera->m_pChannel && camera->m_pChannel->LinkState() == kLinked;
    });
}

QString CTermServer::GetFullName() const
{
    QStringList parts{m_strName};
    // Needs the parent links. Each step outwards goes to the front, so server Door in group Hall
    // inside group Site gives Site:Hall:Door.
    for (const CTermData* group = m_pParent; group; group = group->m_pParent)
        parts.prepend(group->m_strName);
    return parts.join(QLatin1Char(':'));
}

void CTermServer::SetAllLocalRecord(int set, int bit)
{
    for (const auto& camera : m_listCameras) {
        // Cameras without a channel are skipped; any nonzero set, such as 2, is passed on as true.
        if (camera->m_pChannel)
            camera->m_pChannel->SetLocalRecord(set != 0, bit, true);
    }
}
