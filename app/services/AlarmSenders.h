#pragma once

#include "alarms/AlarmSms.h"
#include "model/AlarmMailItem.h"
#include "model/SmsPhoneUser.h"

#include <QString>
#include <QStringList>

#include <memory>

class CMailSender;
class CSysParam;
class QObject;

// The main window's alarm senders: the e-mail thread and the SMS sender
// with the phone book. Starting and stopping belong to the GUI thread;
// mails, texts and phone-book look-ups come from any thread and are
// dropped while the sender they need does not run.
class CAlarmSenders {
public:
    static constexpr unsigned kMailFailedText = 473; // "邮件功能启用失败"

    // window receives WM_SMS_STATUS.
    explicit CAlarmSenders(QObject& window);
    ~CAlarmSenders();
    CAlarmSenders(const CAlarmSenders&) = delete;
    CAlarmSenders& operator=(const CAlarmSenders&) = delete;

    // The e-mail thread, when the parameters' mail switch is on; false when
    // it should run and could not be started. Once, before any channel.
    bool StartMail(const CSysParam& params);
    // Ends the e-mail thread, freeing what is still queued.
    void StopMail();
    void PostMail(std::unique_ptr<ALARM_MAIL_ITEM> item);

    // Starts the SMS sender with the phone book's modem settings, or stops
    // it; what the operator is to be told after a failed start.
    QStringList StartSms(bool start);
    // After the phone book's settings were applied: starts a stopped sender,
    // restarts a running one whose line settings changed, else takes only the
    // retry settings. What the operator is to be told after a failed start.
    QStringList ApplySmsSettings();
    // At program exit.
    void ShutdownSms();
    // The SMS alarm feature is on (its phone book exists).
    bool PhoneAlarmOn() const;
    bool GetSmsUser(int id, SMS_PHONE_USER* user) const;
    void AddSmsMessage(const QString& text, const QString& phone);

private:
    QObject& m_window;
    std::unique_ptr<CMailSender> m_mail; // set once, before any channel posts
    CAlarmSms m_sms;
};
