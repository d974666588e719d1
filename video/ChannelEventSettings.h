#pragma once

#include "model/ScheduleEntry.h"
#include "model/TermCamera.h"

#include <QString>

#include <cstdint>
#include <vector>

// What the alarm handling of a channel reads of its camera and server,
// copied under the tree lock so that an SDK thread never reads the tree
// while the GUI thread edits it.
struct ChannelEventSettings {
    static constexpr int kInputs = CTermCamera::kInputs;
    static constexpr int kKinds = CTermCamera::kAlarmKinds;
    static constexpr int kOutputs = CTermCamera::kLocalOutputs;

    // False when the camera has left the process tree or has no server.
    static bool Read(const CTermCamera* camera, ChannelEventSettings& settings);

    QString cameraFullName;
    QString cameraName;
    int channel = 0;
    QString serverName;
    QString serverAddress;
    QString deviceText;
    int serverChannels = 0;
    QString inputNames[kInputs];
    QString boxInputNames[kInputs];

    SCHEDULE_ENTRY alarmSched[kKinds][kWeekScheduleEntries];
    int outputs[kKinds][kOutputs] = {};
    bool motionRecord = false, motionSnap = false;
    bool inputRecord[kInputs] = {}, inputSnap[kInputs] = {};
    bool boxRecord[kInputs] = {}, boxSnap[kInputs] = {};
    bool motionMail = false, lossMail = false, coverMail = false;
    bool inputMail[kInputs] = {}, boxMail[kInputs] = {};
    bool sms = false, motionSms = false, lossSms = false, coverSms = false, inputSms = false;
    QString motionSmsText, lossSmsText, coverSmsText, inputSmsText;
    std::vector<int32_t> smsUsers;
    bool inputOwnChannelOnly = false; // SENSORCONTACTVIDEO
    bool noPersonMode = false;        // VIDEOMOVEALARM
    int noPersonSecs = 0;             // NOBODYALARM
};
