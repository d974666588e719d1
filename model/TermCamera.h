#pragma once

#include "common/Object.h"
#include "model/CameraDefaultParams.h"
#include "model/CameraLinkEntry.h"
#include "model/IVideoChannel.h"
#include "model/IVideoStream.h"
#include "model/MatrixPatrolItem.h"
#include "model/PtzCruiseRoute.h"
#include "model/ScheduleEntry.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class CTermServer;
class CVexoEMapDev;

// One camera channel of a server in the device tree: stream settings,
// what each alarm kind does, the schedules that arm alarms and sounds, PTZ
// cruise routes, matrix settings and SMS recipients. Alarm kinds index every
// per-alarm array: 0-15 server input 1-16, 16 motion, 17 video loss,
// 18 video cover. The settings preset by DefaultParam.ini are the members of
// the CAMERA_DEFAULT_PARAMS base.
class CTermCamera : public CObject, public CAMERA_DEFAULT_PARAMS {
    DECLARE_SERIAL(CTermCamera)

public:
    static constexpr int kAlarmKinds = 19;
    static constexpr int kMotionKind = 16;
    static constexpr int kLossKind = 17;
    static constexpr int kCoverKind = 18;
    static constexpr int kInputs = 16;
    static constexpr int kRoutes = 10;
    static constexpr int kLocalOutputs = 8;
    static constexpr int kEMapOutputs = 4;

    // One entry of the timed-recording week schedule (day codes as in SCHEDULE_ENTRY).
    struct TIMER_RECORD_ENTRY {
        int32_t nDayCode = SCHEDULE_ENTRY::kOff;
        int32_t nStartHour = 0;
        int32_t nStartMinute = 0;
        int32_t nEndHour = 0;
        int32_t nEndMinute = 0;
    };
    using WeekSchedule = SCHEDULE_ENTRY[kWeekScheduleEntries];

    // Defaults, the SMS template of the current language, then ReadCameraDefaults().
    CTermCamera();
    // Leaves the process tree's index (other threads no longer reach it),
    // then closes and deletes the live channel and deletes the live stream.
    ~CTermCamera() override;
    CTermCamera(const CTermCamera&) = delete;
    CTermCamera& operator=(const CTermCamera&) = delete;

    // Presets the DefaultParam.ini settings ([CAMERAPARAMOTHER]).
    void ReadCameraDefaults();

    // Full or reduced form by g_bTreeReduced; on loading, the fields of the
    // version in g_nTreeVersion.
    void Serialize(CArchive& ar) override;
    // The smallest record of the form in g_bTreeReduced in any version,
    // object tag included.
    static qint64 MinRecordBytes();

    // "group->...->server->camera"; needs the parent links.
    QString GetFullName() const;
    // The same joined by ":".
    QString GetFullNameColon() const;

    QString m_strName;
    int32_t m_nReserved = 0; // kept and stored, read by nothing
    int32_t m_nChannel = 0;  // channel on the server, from 0
    int32_t m_nTransport = 3;
    int32_t m_nAlarmRecordSecs = 30;
    TIMER_RECORD_ENTRY m_timerRec[kWeekScheduleEntries];
    int32_t m_bMotionRecord = 0;
    int32_t m_bInputRecord[kInputs] = {};
    int32_t m_bMotionSnap = 0;
    int32_t m_bInputSnap[kInputs] = {};
    int32_t m_bDisabled = 0;
    int32_t m_bBoxInputRecord[kInputs] = {};
    int32_t m_bBoxInputSnap[kInputs] = {};
    QString m_strDescription;
    PTZ_CRUISE_ROUTE m_routes[kRoutes];
    int32_t m_outputs[kAlarmKinds][kLocalOutputs] = {};
    int32_t m_nAddressCode = 0;
    WeekSchedule m_soundSched[kAlarmKinds];
    WeekSchedule m_alarmSched[kAlarmKinds];
    std::vector<CAMERA_LINK_ENTRY> m_linkRecord[kAlarmKinds];
    int32_t m_bLinkRecord = 0;
    int32_t m_nTalkOutput = 4; // 4 = none
    int32_t m_nTalkOutputReset = 0;
    QString m_strProtocolFile;
    int32_t m_nMatrixMonitor = 1;
    int32_t m_nMatrixNet = 0;
    int32_t m_nPtzSpeed = 1;
    std::vector<MATRIX_PATROL_ITEM> m_arrMatrixPatrol;
    int32_t m_bLossMail = 1;
    int32_t m_bMotionMail = 1;
    int32_t m_bInputMail[kInputs] = {};
    int32_t m_bBoxInputMail[kInputs] = {};
    int32_t m_bCoverMail = 1;
    int32_t m_bSms = 0;
    int32_t m_bLossSms = 1;
    int32_t m_bMotionSms = 1;
    int32_t m_bInputSms = 1;
    int32_t m_bCoverSms = 1;
    QString m_strLossSms;
    QString m_strMotionSms;
    QString m_strInputSms;
    QString m_strCoverSms;
    std::vector<int32_t> m_vecSmsUsers;

    // Run time, not stored. Of the process tree, the live objects change
    // only under CRecGroup::TreeLock().
    std::unique_ptr<IVideoChannel> m_pChannel; // server kind 1
    std::unique_ptr<IVideoStream> m_pStream;   // server kind 2
    CVexoEMapDev* m_pEMapItem = nullptr;       // bound by the e-map model, not owned
    CVexoEMapDev* m_pEMapInputs[kInputs] = {};
    CVexoEMapDev* m_pEMapOutputs[kEMapOutputs] = {};
    CTermServer* m_pServer = nullptr; // set by CRecGroup::LinkParents

private:
    void SerializeReduced(CArchive& ar);
    void SerializeFull(CArchive& ar, int steps);
    void TransferRecordFlags(CArchive& ar);
    void TransferRoutes(CArchive& ar);
    void TransferKindSchedules(CArchive& ar, int first, int last);
    void TransferLinks(CArchive& ar, int kind);
    void TransferMatrix(CArchive& ar);
    void TransferCoverBlock(CArchive& ar);
    void TransferSmsBlock(CArchive& ar);
    QString JoinedName(const QString& separator) const;
};
