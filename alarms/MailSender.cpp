/*
 * Mails queued alarm items one by one from a single thread. Post appends to m_queue under m_mutex;
 * Run lets a pause pass in WaitWake, takes an item with NextMessage and gives it to Deliver, which
 * builds the message, sends it and disconnects. Stop has to reach the thread in either of its
 * waits before joining it.
 */
#include "alarms/MailSender.h"

#include "alarms/SmtpConnection.h"
#include "alarms/SmtpMessage.h"
#include "common/Lang.h"
#include "common/SysLogWriter.h"
#include "model/SysParam.h"

#include <system_error>

namespace {
constexpr unsigned kTextConnectFailed = 474; // "连接SMTP邮件服务器失败!"
} // namespace

CMailSender::CMailSender(const CSysParam& params) : CMailSender(params, Options()) {}

CMailSender::CMailSender(const CSysParam& params, Options options) : m_params(params), m_options(options) {}

CMailSender::~CMailSender()
{
    Stop();
}

bool CMailSender::Start()
{
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable())
        return true;
    // Set before the thread exists, because Run leaves its loop as soon as it finds the flag
    // false.
    m_run = true;
    try {
        m_thread = std::thread(&CMailSender::Run, this);
    } catch (const std::system_error&) {
        m_run = false;
        return false;
    }
    return true;
}

bool CMailSender::Post(std::unique_ptr<ALARM_MAIL_ITEM> item)
{
    if (!item)
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_run)
            return false;
        m_queue.push_back(std::move(item));
    }
    m_changed.notify_all();
    return true;
}

void CMailSender::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        // Each wait has its own signal: m_woken ends WaitWake, the null entry ends NextMessage,
        // and m_run ends the loop after a delivery.
        m_run = false;
        m_woken = true;
        m_queue.push_back(nullptr);
    }
    m_changed.notify_all();
    // Joined without the lock, which the thread needs in order to get out of its waits.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    // Drops unsent items and also a leftover null entry, which would end the thread of a later
    // Start.
    m_queue.clear();
}

bool CMailSender::WaitWake()
{
    std::unique_lock lock(m_mutex);
    // Posting notifies too but leaves m_woken alone, so the pause runs its full paceMs between
    // mails; only a wake cuts it short and gives true.
    const bool woken =
        m_changed.wait_for(lock, std::chrono::milliseconds(m_options.paceMs), [this] { return m_woken; });
    m_woken = false;
    return woken;
}

std::unique_ptr<ALARM_MAIL_ITEM> CMailSender::NextMessage()
{
    std::unique_lock lock(m_mutex);
    // Blocks without a time limit. Post refuses null items, so a null from here can only mean
    // stopping.
    m_changed.wait(lock, [this] { return !m_queue.empty(); });
    std::unique_ptr<ALARM_MAIL_ITEM> message = std::move(m_queue.front());
    m_queue.pop_front();
    return message;
}

bool CMailSender::IsConfigured() const
{
    return !m_params.MAILSERVER.Get().isEmpty() && !m_params.MAILTO.Get().isEmpty() && !m_params.MAILUSER.Get().isEmpty() &&
           m_params.MAILPORT > 0;
}

void CMailSender::Run()
{
    CSmtpConnection connection(m_options.smtp);
    // Tries the connection before any alarm comes in; a failure is logged only if the mail
    // settings are filled in.
    Connect(connection, IsConfigured());
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_run)
                break;
        }
        if (WaitWake())
            continue;
        const std::unique_ptr<ALARM_MAIL_ITEM> item = NextMessage();
        if (!item)
            break;
        Deliver(connection, *item);
    }
    connection.Disconnect();
}

bool CMailSender::Connect(CSmtpConnection& connection, bool reportFailure)
{
    connection.AllowPlainLoginOnSameMachine(m_params.MAILPLAINLOCAL != 0);
    if (connection.Connect(m_params.MAILSERVER, m_params.MAILPORT, m_params.MAILUSER, m_params.MAILPASSWORD))
        return true;
    if (reportFailure)
        ReportFailure(connection);
    return false;
}

void CMailSender::Deliver(CSmtpConnection& connection, const ALARM_MAIL_ITEM& item)
{
    if (!IsConfigured())
        return;
    // The item has already left the queue, so it is not tried again when connecting fails.
    if (!connection.IsConnected() && !Connect(connection, true))
        return;
    CSmtpMessage message;
    message.SetSender(m_params.MAILUSER);
    if (!m_params.MAILTO.Get().isEmpty())
        message.AddRecipients(m_params.MAILTO, CSmtpMessage::kTo);
    if (!m_params.MAILCC.Get().isEmpty())
        message.AddRecipients(m_params.MAILCC, CSmtpMessage::kCc);
    message.SetSubject(m_params.MAILSUBJECT);
    message.SetBody(item.text);
    CSmtpAttachment attachment;
    // If the file can't be attached, the mail goes out with its text alone.
    if (attachment.AttachFile(item.attachment))
        message.AddAttachment(std::move(attachment));
    connection.Send(message);
    // Every mail ends its connection, so the one opened at the start of Run serves the first mail
    // at most.
    connection.Disconnect();
}

void CMailSender::ReportFailure(const CSmtpConnection& connection)
{
    if (!m_params.LOGSAVE)
        return;
    // A log given in the options goes before the global one; with neither, nothing is written.
    CSysLogWriter* log = m_options.log ? m_options.log : g_pSysLog;
    if (log)
        log->WriteLog(0, GetLangString(kTextConnectFailed), 0, connection.LastResponse(), QString());
}
