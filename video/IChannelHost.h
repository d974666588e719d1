#pragma once

#include "model/AlarmMailItem.h"
#include "model/SmsPhoneUser.h"

#include <QString>

#include <memory>

class CTermCamera;
class QObject;

// The services of the main window (and of the alarm subsystem behind it)
// that camera channels use. Every operation may be called from an SDK
// thread unless marked; none blocks on the GUI thread.
class IChannelHost {
public:
    virtual ~IChannelHost() = default;

    // Receiver of the link, opening and pop-up messages; null when gone.
    virtual QObject* MainWindow() = 0;
    // The real-time alarm list window; null when it does not exist.
    virtual QObject* AlarmListWindow() = 0;
    // Queues the mail for the e-mail thread, which frees it.
    virtual void PostMail(std::unique_ptr<ALARM_MAIL_ITEM> item) = 0;
    // Appends a line to the link-information window (GUI thread).
    virtual void AppendLinkInfo(const QString& text) = 0;
    // Removes the first record-restart entry ("address+channel+bits") that
    // begins with prefix and returns it; empty when none does (GUI thread).
    virtual QString TakeRestartEntry(const QString& prefix) = 0;
    // The alarm-output port of the PTZ protocol library, 0 when none.
    virtual int AlarmOutputPort() = 0;
    // The PTZ panel's local relay j marked on or off; show repaints its key.
    virtual void SetLocalRelayState(int state, int relay, bool show) = 0;
    // The picture-temperature alarm sound (event 9005).
    virtual void StartPictureTempSound() = 0;
    // A local recording is about to start: while the recording disk is full
    // and that was not announced yet, the first alarm sound plays (alarm
    // button pressed, alarm start tick set); once the disk manager allows
    // recording again, the announcement is forgotten.
    virtual void DiskAlarmAtRecordStart(bool recordingAllowed) = 0;
    // SMS alarms: the feature switch, the phone book and the send queue.
    virtual bool PhoneAlarmOn() = 0;
    virtual bool GetSmsUser(int id, SMS_PHONE_USER* user) = 0;
    virtual void AddSmsMessage(const QString& text, const QString& phone) = 0;
    // A BMP file name for an alarm picture of the server's camera (the disk
    // manager's naming); the texts are already cleaned for a path. Empty
    // when none can be made.
    virtual QString CreateBmpFile(const QString& serverName, const QString& deviceText, int channel) = 0;
    // The main window's talk was opened with an audio device (GUI thread).
    virtual bool TalkWithAudioDevice() = 0;
    // The language text in a message box (GUI thread).
    virtual void ShowLangMessage(unsigned textId) = 0;
    // The camera settings sheet for the camera, modal (GUI thread).
    virtual void ShowCameraSetup(CTermCamera* camera) = 0;
};
