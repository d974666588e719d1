#pragma once

#include "alarms/SmtpConnection.h"
#include "model/AlarmMailItem.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class CSysLogWriter;
class CSysParam;

// The e-mail thread: mails each alarm item posted to it through the SMTP
// server of the system parameters, one mail and one connection per item,
// with the item's snapshot attached. Items are taken at least one pace
// apart. When mail is not configured (server, recipients, user, port) items
// are freed without a word. A connection that fails is logged with text 474
// and the server's reply while LOGSAVE is on, and its item is dropped; the
// password is never logged. Items still queued at the stop are freed unsent.
// The settings are read at each connection and message; a login goes out
// in clear only where MAILPLAINLOCAL allows it for a server on this machine
// (see CSmtpConnection).
class CMailSender {
public:
    struct Options {
        int paceMs = 1000;
        CSmtpConnection::Options smtp;
        CSysLogWriter* log = nullptr; // null: g_pSysLog at the moment of writing
    };

    explicit CMailSender(const CSysParam& params);
    CMailSender(const CSysParam& params, Options options);
    // Stops the thread and waits for it.
    ~CMailSender();
    CMailSender(const CMailSender&) = delete;
    CMailSender& operator=(const CMailSender&) = delete;

    // Starts the thread once; false when it could not be created.
    bool Start();
    // Takes the item (WM_MAIL_SEND); false, with the item freed, when null
    // or when the thread does not run.
    bool Post(std::unique_ptr<ALARM_MAIL_ITEM> item);
    // Ends the loop, frees what is queued and waits for the thread; the mail
    // in progress finishes within the timeout.
    void Stop();

private:
    void Run();
    // Waits up to the pace or until woken; true when woken.
    bool WaitWake();
    // The next message; null for the end message.
    std::unique_ptr<ALARM_MAIL_ITEM> NextMessage();
    bool Connect(CSmtpConnection& connection, bool reportFailure);
    void Deliver(CSmtpConnection& connection, const ALARM_MAIL_ITEM& item);
    void ReportFailure(const CSmtpConnection& connection);
    bool IsConfigured() const;

    const CSysParam& m_params;
    const Options m_options;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_run = false;
    bool m_woken = false;
    std::deque<std::unique_ptr<ALARM_MAIL_ITEM>> m_queue; // null: the end message
    std::thread m_thread;
};
