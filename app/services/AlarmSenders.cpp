/*
 * Owns the mail sender and the SMS sender and passes alarm messages on to them. The mail sender
 * exists only after StartMail has run with the switch on, while the SMS sender is a member that is
 * started, stopped and given new settings from g_pSmsUsers.
 */
#include "app/services/AlarmSenders.h"

#include "alarms/MailSender.h"
#include "alarms/SmspduUser.h"
#include "app/startup/ZandrelApp.h"
#include "model/SysParam.h"

CAlarmSenders::CAlarmSenders(QObject& window) : m_window(window) {}

CAlarmSenders::~CAlarmSenders() {
    StopMail();
    ShutdownSms();
}

bool CAlarmSenders::StartMail(const CSysParam& params) {
    // A mail switch that is off counts as success, as does a sender that already exists.
    if (!params.MAILENABLE || m_mail)
        return true;
    m_mail = std::make_unique<CMailSender>(params);
    return m_mail->Start();
}

void CAlarmSenders::StopMail() {
    // The object is kept after stopping, so m_mail does not change under a PostMail on another
    // thread.
    if (m_mail)
        m_mail->Stop();
}

void CAlarmSenders::PostMail(std::unique_ptr<ALARM_MAIL_ITEM> item) {
    if (m_mail)
        m_mail->Post(std::move(item));
}

QStringList CAlarmSenders::StartSms(bool start) {
    if (!start) {
        m_sms.Start(false);
        return {};
    }
    // Owner and settings are set before Start, so the sender runs with them from the beginning.
    m_sms.SetOwner(&m_window, WM_SMS_STATUS);
    if (g_pSmsUsers)
        m_sms.CopySettings(*g_pSmsUsers);
    return m_sms.Start(true) ? QStringList() : m_sms.StartFailureTexts();
}

QStringList CAlarmSenders::ApplySmsSettings() {
    if (!g_pSmsUsers)
        return {};
    if (m_sms.IsRunning() && !m_sms.LineDiffers(*g_pSmsUsers)) {
        m_sms.CopyRetrySettings(*g_pSmsUsers);
        return {};
    }
    m_sms.Start(false);
    return StartSms(true);
}

void CAlarmSenders::ShutdownSms() {
    m_sms.Shutdown();
}

bool CAlarmSenders::PhoneAlarmOn() const {
    return g_bPhoneAlarm;
}

bool CAlarmSenders::GetSmsUser(int id, SMS_PHONE_USER* user) const {
    return g_pSmsUsers && g_pSmsUsers->GetUserById(id, user);
}

void CAlarmSenders::AddSmsMessage(const QString& text, const QString& phone) {
    m_sms.AddMessage(text, phone);
}
