#include "model/TermCamera.h"

#include "model/TermData.h"
#include "model/TermServer.h"
#include "model/TreeArchiveFormat.h"
#include "model/TreeDefaults.h"
#include "model/TreeNodeIndex.h"

#include <algorithm>
#include <span>
#include <type_traits>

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
    static constexpr SCHEDULE_ENTRY kWholeDay = SCHEDULE_ENTRY::WholeDay();
    std::fill_n(&m_soundSched[0][0], kAlarmKinds * kWeekScheduleEntries, kWholeDay);
    std::fill_n(&m_alarmSched[0][0], kAlarmKinds * kWeekScheduleEntries, kWholeDay);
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
    Transfer(ar, m_nReserved, m_nChannel, m_nTransport);
}

void CTermCamera::SerializeFull(CArchive& ar, int steps)
{
    SerializeReduced(ar);
    Transfer(ar, IMAGESMOOTH, TRANSMITSMOOTH, IMAGEQUALITY, m_nAlarmRecordSecs);
    TransferRecordFlags(ar);
    Transfer(ar, VIDEOMOVEALARM, NOBODYALARM, SENSORCONTACTVIDEO, VIDEOPAGECHANGE, TIMEDJPEGCAP, TIMEDJPEGCAPTIME,
             PREVIEW);
    Transfer(ar, m_strDescription);
    TransferRoutes(ar);
    // The outputs of the kinds before the cover kind lie in one piece.
    TransferRaw(ar, m_outputs, sizeof m_outputs[0] * kCoverKind);
    Transfer(ar, m_nAddressCode);
    TransferKindSchedules(ar, 0, kCoverKind);
    for (int kind = 0; kind < kCoverKind; ++kind)
        TransferLinks(ar, kind);
    TransferMatrix(ar);
    Transfer(ar, m_bLossMail, m_bMotionMail);
    Transfer(ar, m_bInputMail);
    Transfer(ar, STREAM, PREVENTIMAGESPLIT);
    if (steps >= 17)
        TransferCoverBlock(ar);
    if (steps >= 18)
        Transfer(ar, IMAGESHARP, STREN);
    if (steps >= 19)
        TransferSmsBlock(ar);
}

// Timed-record schedule, record and snapshot switches of the inputs, motion
// and alarm-box inputs, and the disabled flag.
void CTermCamera::TransferRecordFlags(CArchive& ar)
{
    static_assert(std::is_trivially_copyable_v<TIMER_RECORD_ENTRY> && sizeof(TIMER_RECORD_ENTRY) == 5 * 4);
    TransferRaw(ar, m_timerRec, sizeof m_timerRec);
    Transfer(ar, m_bInputRecord);
    Transfer(ar, m_bMotionRecord);
    Transfer(ar, m_bInputSnap);
    Transfer(ar, m_bMotionSnap, m_bDisabled);
    // Snapshot, record and mail switch of each alarm-box input in turn.
    int32_t box[kInputs][3];
    for (int input = 0; input < kInputs; ++input) {
        box[input][0] = m_bBoxInputSnap[input];
        box[input][1] = m_bBoxInputRecord[input];
        box[input][2] = m_bBoxInputMail[input];
    }
    TransferRaw(ar, box, sizeof box);
    for (int input = 0; input < kInputs && ar.IsLoading(); ++input) {
        m_bBoxInputSnap[input] = box[input][0];
        m_bBoxInputRecord[input] = box[input][1];
        m_bBoxInputMail[input] = box[input][2];
    }
}

void CTermCamera::TransferRoutes(CArchive& ar)
{
    for (PTZ_CRUISE_ROUTE& route : m_routes)
        route.Serialize(ar);
}

// Per kind from first to before last, per entry its sound and its alarm
// schedule entry.
void CTermCamera::TransferKindSchedules(CArchive& ar, int first, int last)
{
    SCHEDULE_ENTRY* entries[kAlarmKinds * kWeekScheduleEntries * 2];
    size_t count = 0;
    for (int kind = first; kind < last; ++kind) {
        for (int entry = 0; entry < kWeekScheduleEntries; ++entry) {
            entries[count++] = &m_soundSched[kind][entry];
            entries[count++] = &m_alarmSched[kind][entry];
        }
    }
    TransferEntries(ar, std::span(entries, count));
}

void CTermCamera::TransferLinks(CArchive& ar, int kind)
{
    std::vector<CAMERA_LINK_ENTRY>& links = m_linkRecord[kind];
    const int32_t count = TransferCount(ar, links.size(), kLinkEntryBytes);
    if (ar.IsLoading())
        links.assign(count, CAMERA_LINK_ENTRY{});
    for (CAMERA_LINK_ENTRY& link : links)
        Transfer(ar, link.nServerId, link.nChannel);
}

void CTermCamera::TransferMatrix(CArchive& ar)
{
    Transfer(ar, m_bLinkRecord, m_nTalkOutput, m_nTalkOutputReset);
    Transfer(ar, m_strProtocolFile);
    Transfer(ar, m_nMatrixMonitor, m_nMatrixNet, m_nPtzSpeed);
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
    TransferKindSchedules(ar, kCoverKind, kCoverKind + 1);
    Transfer(ar, m_bCoverMail);
    Transfer(ar, m_outputs[kCoverKind]);
    TransferLinks(ar, kCoverKind);
}

void CTermCamera::TransferSmsBlock(CArchive& ar)
{
    Transfer(ar, m_bSms, m_bLossSms, m_bMotionSms, m_bCoverSms, m_bInputSms);
    Transfer(ar, m_strLossSms);
    Transfer(ar, m_strMotionSms);
    Transfer(ar, m_strInputSms);
    Transfer(ar, m_strCoverSms);
    const int32_t count = TransferCount(ar, m_vecSmsUsers.size(), kSmsUserBytes);
    if (ar.IsLoading())
        m_vecSmsUsers.assign(count, 0);
    TransferRaw(ar, m_vecSmsUsers.data(), qint64(m_vecSmsUsers.size() * sizeof(int32_t)));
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
