#include "model/TermCamera.h"

#include "model/TermData.h"
#include "model/TermServer.h"
#include "model/TreeArchiveFormat.h"
#include "model/TreeDefaults.h"
#include "model/TreeNodeIndex.h"

#include <algorithm>

IMPLEMENT_SERIAL(CTermCamera, 0)

namespace {

constexpr int kAllSteps = 19;
constexpr qint64 kLinkEntryBytes = 8;
constexpr qint64 kMinPatrolItemBytes = 9; // number, name length byte, interval
constexpr qint64 kSmsUserBytes = 4;

// The smallest records, object tag included: empty texts and lists. The
// reduced form is the name and 3 ints. The oldest version (16 steps) adds
// 4 ints, the record flags (118 ints), 7 ints, the description, the routes
// (name, 8 ints, point count), the outputs of 18 kinds, the address code,
// 18 x 7 pairs of schedule entries, 18 link counts, the matrix block (6
// ints, the protocol file, the patrol count), 18 mail flags and 2 ints.
constexpr qint64 kMinReducedBytes = 2 + 1 + 3 * 4;
constexpr qint64 kMinFullBytes = kMinReducedBytes + 4 * 4 + 118 * 4 + 7 * 4 + 1 +
                                 CTermCamera::kRoutes * (1 + 8 * 4 + 4) + 18 * CTermCamera::kLocalOutputs * 4 + 4 +
                                 18 * kWeekScheduleEntries * 2 * 5 + 18 * 4 + (6 * 4 + 1 + 4) + 18 * 4 + 2 * 4;

// How many of the 19 steps of the full camera record a file version carries.
int StepsOfVersion(uint32_t version)
{
    switch (version) {
    case TreeFile::kVersion050929: return 16;
    case TreeFile::kVersion090206:
    case TreeFile::kVersion100611: return 17;
    case TreeFile::kVersion110117: return 18;
    default: return kAllSteps;
    }
}

} // namespace

CTermCamera::CTermCamera()
{
    std::ranges::fill(&m_soundSched[0][0], &m_soundSched[0][0] + kAlarmKinds * kWeekScheduleEntries,
                      SCHEDULE_ENTRY::WholeDay());
    std::ranges::fill(&m_alarmSched[0][0], &m_alarmSched[0][0] + kAlarmKinds * kWeekScheduleEntries,
                      SCHEDULE_ENTRY::WholeDay());
    const std::shared_ptr<const CTreeDefaults> defaults = CTreeDefaults::Current();
    for (int i = 0; i < kRoutes; ++i)
        m_routes[i].strName = defaults->strRouteNames[i];
    m_strLossSms = m_strMotionSms = m_strInputSms = m_strCoverSms = defaults->strSmsTemplate;
    static_cast<CAMERA_DEFAULT_PARAMS&>(*this) = defaults->camera;
}

CTermCamera::~CTermCamera()
{
    CTreeNodeIndex::Forget(*this);
    if (m_pChannel)
        m_pChannel->OpenChannel(false, false);
}

void CTermCamera::ReadCameraDefaults()
{
    static_cast<CAMERA_DEFAULT_PARAMS&>(*this) = CTreeDefaults::Current()->camera;
}

qint64 CTermCamera::MinRecordBytes()
{
    return g_bTreeReduced ? kMinReducedBytes : kMinFullBytes;
}

void CTermCamera::Serialize(CArchive& ar)
{
    if (g_bTreeReduced)
        SerializeReduced(ar);
    else
        SerializeFull(ar, ar.IsStoring() ? kAllSteps : StepsOfVersion(g_nTreeVersion));
}

void CTermCamera::SerializeReduced(CArchive& ar)
{
    Transfer(ar, m_strName);
    Transfer(ar, m_nReserved);
    Transfer(ar, m_nChannel);
    Transfer(ar, m_nTransport);
}

void CTermCamera::SerializeFull(CArchive& ar, int steps)
{
    SerializeReduced(ar);
    Transfer(ar, IMAGESMOOTH);
    Transfer(ar, TRANSMITSMOOTH);
    Transfer(ar, IMAGEQUALITY);
    Transfer(ar, m_nAlarmRecordSecs);
    TransferRecordFlags(ar);
    Transfer(ar, VIDEOMOVEALARM);
    Transfer(ar, NOBODYALARM);
    Transfer(ar, SENSORCONTACTVIDEO);
    Transfer(ar, VIDEOPAGECHANGE);
    Transfer(ar, TIMEDJPEGCAP);
    Transfer(ar, TIMEDJPEGCAPTIME);
    Transfer(ar, PREVIEW);
    Transfer(ar, m_strDescription);
    TransferRoutes(ar);
    for (int kind = 0; kind < kCoverKind; ++kind)
        Transfer(ar, m_outputs[kind]);
    Transfer(ar, m_nAddressCode);
    for (int kind = 0; kind < kCoverKind; ++kind)
        TransferKindSchedules(ar, kind);
    for (int kind = 0; kind < kCoverKind; ++kind)
        TransferLinks(ar, kind);
    TransferMatrix(ar);
    Transfer(ar, m_bLossMail);
    Transfer(ar, m_bMotionMail);
    Transfer(ar, m_bInputMail);
    Transfer(ar, STREAM);
    Transfer(ar, PREVENTIMAGESPLIT);
    if (steps >= 17)
        TransferCoverBlock(ar);
    if (steps >= 18) {
        Transfer(ar, IMAGESHARP);
        Transfer(ar, STREN);
    }
    if (steps >= 19)
        TransferSmsBlock(ar);
}

// Timed-record schedule, record and snapshot switches of the inputs, motion
// and alarm-box inputs, and the disabled flag.
void CTermCamera::TransferRecordFlags(CArchive& ar)
{
    for (TIMER_RECORD_ENTRY& entry : m_timerRec) {
        Transfer(ar, entry.nDayCode);
        Transfer(ar, entry.nStartHour);
        Transfer(ar, entry.nStartMinute);
        Transfer(ar, entry.nEndHour);
        Transfer(ar, entry.nEndMinute);
    }
    Transfer(ar, m_bInputRecord);
    Transfer(ar, m_bMotionRecord);
    Transfer(ar, m_bInputSnap);
    Transfer(ar, m_bMotionSnap);
    Transfer(ar, m_bDisabled);
    for (int input = 0; input < kInputs; ++input) {
        Transfer(ar, m_bBoxInputSnap[input]);
        Transfer(ar, m_bBoxInputRecord[input]);
        Transfer(ar, m_bBoxInputMail[input]);
    }
}

void CTermCamera::TransferRoutes(CArchive& ar)
{
    for (PTZ_CRUISE_ROUTE& route : m_routes)
        route.Serialize(ar);
}

void CTermCamera::TransferKindSchedules(CArchive& ar, int kind)
{
    for (int entry = 0; entry < kWeekScheduleEntries; ++entry) {
        Transfer(ar, m_soundSched[kind][entry]);
        Transfer(ar, m_alarmSched[kind][entry]);
    }
}

void CTermCamera::TransferLinks(CArchive& ar, int kind)
{
    std::vector<CAMERA_LINK_ENTRY>& links = m_linkRecord[kind];
    const int32_t count = TransferCount(ar, links.size(), kLinkEntryBytes);
    if (ar.IsLoading())
        links.assign(count, CAMERA_LINK_ENTRY{});
    for (CAMERA_LINK_ENTRY& link : links) {
        Transfer(ar, link.nServerId);
        Transfer(ar, link.nChannel);
    }
}

void CTermCamera::TransferMatrix(CArchive& ar)
{
    Transfer(ar, m_bLinkRecord);
    Transfer(ar, m_nTalkOutput);
    Transfer(ar, m_nTalkOutputReset);
    Transfer(ar, m_strProtocolFile);
    Transfer(ar, m_nMatrixMonitor);
    Transfer(ar, m_nMatrixNet);
    Transfer(ar, m_nPtzSpeed);
    const int32_t count = TransferCount(ar, m_arrMatrixPatrol.size(), kMinPatrolItemBytes);
    if (ar.IsLoading())
        m_arrMatrixPatrol.assign(count, MATRIX_PATROL_ITEM{});
    for (MATRIX_PATROL_ITEM& item : m_arrMatrixPatrol) {
        Transfer(ar, item.nCamera);
        Transfer(ar, item.strName);
        Transfer(ar, item.nIntervalSecs);
    }
}

void CTermCamera::TransferCoverBlock(CArchive& ar)
{
    TransferKindSchedules(ar, kCoverKind);
    Transfer(ar, m_bCoverMail);
    Transfer(ar, m_outputs[kCoverKind]);
    TransferLinks(ar, kCoverKind);
}

void CTermCamera::TransferSmsBlock(CArchive& ar)
{
    Transfer(ar, m_bSms);
    Transfer(ar, m_bLossSms);
    Transfer(ar, m_bMotionSms);
    Transfer(ar, m_bCoverSms);
    Transfer(ar, m_bInputSms);
    Transfer(ar, m_strLossSms);
    Transfer(ar, m_strMotionSms);
    Transfer(ar, m_strInputSms);
    Transfer(ar, m_strCoverSms);
    const int32_t count = TransferCount(ar, m_vecSmsUsers.size(), kSmsUserBytes);
    if (ar.IsLoading())
        m_vecSmsUsers.assign(count, 0);
    for (int32_t& user : m_vecSmsUsers)
        Transfer(ar, user);
}

QString CTermCamera::JoinedName(const QString& separator) const
{
    if (!m_pServer)
        return m_strName;
    QString name = m_pServer->m_strName + separator + m_strName;
    for (const CTermData* group = m_pServer->m_pParent; group; group = group->m_pParent)
        name = group->m_strName + separator + name;
    return name;
}

QString CTermCamera::GetFullName() const
{
    return JoinedName(QStringLiteral("->"));
}

QString CTermCamera::GetFullNameColon() const
{
    return JoinedName(QStringLiteral(":"));
}
