/*
 * Takes a consistent copy of one camera's alarm settings and of its server's names. Read holds the
 * tree lock for the whole copy, so names, schedules and flags belong to the same moment, and the
 * caller can use the struct afterwards without a lock. The two helpers take no lock themselves and
 * rely on Read for it.
 */
#include "video/ChannelEventSettings.h"

#include "model/RecGroup.h"
#include "model/TermServer.h"

#include <algorithm>
#include <mutex>

namespace {
void CopyServer(const CTermServer& server, ChannelEventSettings& s) {
    s.serverName = server.m_strName;
    s.serverAddress = server.m_strAddress;
    s.deviceText = server.m_strDeviceText;
    s.serverChannels = server.m_nChannels;
    // Server inputs and alarm-box inputs share the one bound kInputs, so a single loop fills both
    // name lists.
    for (int i = 0; i < ChannelEventSettings::kInputs; ++i) {
        s.inputNames[i] = server.m_strInputName[i];
        s.boxInputNames[i] = server.m_boxInputs[i].strName;
    }
}

void CopyFlags(const CTermCamera& c, ChannelEventSettings& s) {
    s.motionRecord = c.m_bMotionRecord;
    s.motionSnap = c.m_bMotionSnap;
    s.motionMail = c.m_bMotionMail;
    s.lossMail = c.m_bLossMail;
    s.coverMail = c.m_bCoverMail;
    for (int i = 0; i < ChannelEventSettings::kInputs; ++i) {
        s.inputRecord[i] = c.m_bInputRecord[i];
        s.inputSnap[i] = c.m_bInputSnap[i];
        s.inputMail[i] = c.m_bInputMail[i];
        s.boxRecord[i] = c.m_bBoxInputRecord[i];
        s.boxSnap[i] = c.m_bBoxInputSnap[i];
        s.boxMail[i] = c.m_bBoxInputMail[i];
    }
    s.sms = c.m_bSms;
    s.motionSms = c.m_bMotionSms;
    s.lossSms = c.m_bLossSms;
    s.coverSms = c.m_bCoverSms;
    s.inputSms = c.m_bInputSms;
    // The camera keeps these options as numbers; any nonzero value switches them on.
    s.inputOwnChannelOnly = c.SENSORCONTACTVIDEO != 0;
    s.noPersonMode = c.VIDEOMOVEALARM != 0;
    s.noPersonSecs = c.NOBODYALARM;
}
} // namespace

bool ChannelEventSettings::Read(const CTermCamera* camera, ChannelEventSettings& s) {
    std::lock_guard lock(CRecGroup::TreeLock());
    // Nothing has been written at this point, so on false the caller's struct keeps its former
    // content.
    if (!camera || !camera->m_pServer || !CRecGroup::IsCameraInTree(camera))
        return false;
    s.cameraFullName = camera->GetFullName();
    s.cameraName = camera->m_strName;
    s.channel = camera->m_nChannel;
    CopyServer(*camera->m_pServer, s);
    // The rows of a two-dimensional array lie one after another, so one flat copy moves the whole
    // table. Source and target must keep the same dimensions.
    std::copy(&camera->m_alarmSched[0][0], &camera->m_alarmSched[0][0] + kKinds * kWeekScheduleEntries,
              &s.alarmSched[0][0]);
    std::copy(&camera->m_outputs[0][0], &camera->m_outputs[0][0] + kKinds * kOutputs, &s.outputs[0][0]);
    CopyFlags(*camera, s);
    s.motionSmsText = camera->m_strMotionSms;
    s.lossSmsText = camera->m_strLossSms;
    s.coverSmsText = camera->m_strCoverSms;
    s.inputSmsText = camera->m_strInputSms;
    s.smsUsers = camera->m_vecSmsUsers;
    return true;
}
