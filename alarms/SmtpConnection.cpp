/*
 * Sends mails over SMTP with libcurl, one easy session per call. Connect stores the address, login
 * and TLS mode, then tries them in a session that carries no mail; success sets m_connected, which
 * Send requires. Send opens a new session from the same stored values, so Connect must come first
 * and no socket is kept between the calls. Both go through Perform, while OnDebug collects the
 * server's reply lines, so m_lastResponse holds either the server's last answer or curl's own
 * error text.
 */
#include "alarms/SmtpConnection.h"

#include "alarms/SmtpMessage.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QUuid>
#include <memory>
#include <mutex>

namespace {

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeFree {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct EasyFree {
    void operator()(CURL* session) const { curl_easy_cleanup(session); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

void Append(Slist& list, const QByteArray& line)
{
    curl_slist* grown = curl_slist_append(list.get(), line.constData());
    // On failure curl returns null and leaves the old list whole. Otherwise the result has taken
    // over the old nodes, so the old pointer is released first; reset alone would free them.
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

// Text that goes into a command or header line: its line breaks become
// spaces, so it cannot end the line.
QString OneLine(const QString& text)
{
    QString line = text;
    return line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// A header value on one line; non-ASCII text as an encoded word.
QByteArray HeaderText(const QString& text)
{
    const QByteArray utf8 = OneLine(text).toUtf8();
    for (const char c : utf8) {
        // char may be signed, so the cast is needed for the comparison. One byte outside ASCII
        // encodes the whole value: "Tür" becomes "=?UTF-8?B?VMO8cg==?=".
        if (uchar(c) >= 0x80)
            return "=?UTF-8?B?" + utf8.toBase64() + "?=";
    }
    return utf8;
}

QByteArray Bracketed(const QString& address)
{
    return '<' + OneLine(address).trimmed().toUtf8() + '>';
}

bool IsSameMachine(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only literal addresses parse here; another host name gives a null address and counts as
    // remote, without a lookup.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// "<unique@domain>", the domain taken from the sender's address when it is
// a plain host name.
QByteArray MessageId(const QString& sender)
{
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9.-]+$"));
    const QString domain = sender.section(QLatin1Char('@'), -1).trimmed();
    const bool usable = sender.contains(QLatin1Char('@')) && hostName.match(domain).hasMatch();
    return '<' + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
           (usable ? domain.toLatin1() : QByteArray("localhost")) + '>';
}

void AddPart(curl_mime* mime, const QByteArray& data, const char* type, const QByteArray& fileName)
{
    curl_mimepart* part = curl_mime_addpart(mime);
    // curl copies the bytes, so the temporaries passed in may go; the size is given because
    // attachments can hold zero bytes.
    curl_mime_data(part, data.constData(), size_t(data.size()));
    curl_mime_type(part, type);
    curl_mime_encoder(part, "base64");
    if (!fileName.isEmpty())
        curl_mime_filename(part, fileName.constData());
}

} // namespace

CSmtpConnection::CSmtpConnection(Options options) : m_options(std::move(options))
{
    InitCurlOnce();
}

CSmtpConnection::~CSmtpConnection()
{
    Disconnect();
}

CURL* CSmtpConnection::NewSession(char* errorText)
{
    CURL* session = curl_easy_init();
    if (!session)
        return nullptr;
    // Emptied so that Perform can tell whether curl wrote a text. The buffer must outlive the
    // session, which is why callers declare it first.
    errorText[0] = 0;
    curl_easy_setopt(session, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(session, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(session, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(session, CURLOPT_CONNECTTIMEOUT_MS, long(m_options.timeoutMs));
    curl_easy_setopt(session, CURLOPT_TIMEOUT_MS, long(m_options.timeoutMs));
    curl_easy_setopt(session, CURLOPT_USE_SSL, m_useSsl);
    if (!m_options.caFile.isEmpty())
        curl_easy_setopt(session, CURLOPT_CAINFO, QFile::encodeName(m_options.caFile).constData());
    curl_easy_setopt(session, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(session, CURLOPT_PASSWORD, m_password.constData());
    curl_easy_setopt(session, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    curl_easy_setopt(session, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(session, CURLOPT_DEBUGFUNCTION, &CSmtpConnection::OnDebug);
    curl_easy_setopt(session, CURLOPT_DEBUGDATA, this);
    // Without it curl does not call the debug function, and no reply would be recorded.
    curl_easy_setopt(session, CURLOPT_VERBOSE, 1L);
    return session;
}

int CSmtpConnection::OnDebug(CURL* /*session*/, curl_infotype type, char* data, size_t size, void* user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0; // what the client sent holds the login: never kept
    auto* connection = static_cast<CSmtpConnection*>(user);
    // data has no terminating NUL, so the size counts. Each line replaces the one before, which
    // leaves the last line of a reply.
    connection->m_replyLine = QByteArray(data, qsizetype(size)).trimmed();
    connection->m_lastResponse = QString::fromUtf8(connection->m_replyLine);
    return 0;
}

bool CSmtpConnection::Perform(CURL* session, const char* errorText)
{
    // Emptied so that a reply left from an earlier session is not taken for this one's: only if
    // the server said nothing does the error text replace m_lastResponse.
    m_replyLine.clear();
    const CURLcode result = curl_easy_perform(session);
    if (result != CURLE_OK && m_replyLine.isEmpty())
        m_lastResponse = QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(result));
    return result == CURLE_OK;
}

bool CSmtpConnection::Connect(const QString& host, uint16_t port, const QString& user, const QString& password)
{
    Disconnect();
    // An IPv6 address needs brackets, or its colons would run into the port's.
    const QByteArray hostText = host.contains(QLatin1Char(':')) ? '[' + host.toUtf8() + ']' : host.toUtf8();
    m_url = (port == m_options.implicitTlsPort ? "smtps://" : "smtp://") + hostText + ':' + QByteArray::number(port);
    const bool plainAllowed = password.isEmpty() || (m_plainLoginOnSameMachine && IsSameMachine(host));
    // TRY goes on in plain text when the server offers no TLS; ALL fails instead. With a password,
    // ALL applies unless the flag is set and the host is this machine.
    m_useSsl = plainAllowed ? CURLUSESSL_TRY : CURLUSESSL_ALL;
    m_user = user.toUtf8();
    m_password = password.toUtf8();
    char errorText[CURL_ERROR_SIZE];
    std::unique_ptr<CURL, EasyFree> session(NewSession(errorText));
    if (!session)
        return false;
    curl_easy_setopt(session.get(), CURLOPT_CONNECT_ONLY, 1L);
    m_connected = Perform(session.get(), errorText);
    return m_connected;
}

bool CSmtpConnection::Send(const CSmtpMessage& message)
{
    if (!m_connected)
        return false;
    char errorText[CURL_ERROR_SIZE];
    std::unique_ptr<CURL, EasyFree> session(NewSession(errorText));
    if (!session)
        return false;
    const QByteArray sender = Bracketed(message.Sender());
    curl_easy_setopt(session.get(), CURLOPT_MAIL_FROM, sender.constData());
    Slist recipients;
    for (const QString& address : message.To() + message.Cc())
        Append(recipients, Bracketed(address));
    // curl keeps the pointer to this list, as to the headers and the mime tree below, and copies
    // none of them; all three must live until Perform returns.
    curl_easy_setopt(session.get(), CURLOPT_MAIL_RCPT, recipients.get());

    Slist headers;
    Append(headers, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    Append(headers, "Message-ID: " + MessageId(message.Sender()));
    Append(headers, "From: " + sender);
    if (!message.To().isEmpty())
        Append(headers, "To: " + HeaderText(message.To().join(QStringLiteral(", "))));
    if (!message.Cc().isEmpty())
        Append(headers, "Cc: " + HeaderText(message.Cc().join(QStringLiteral(", "))));
    Append(headers, "Subject: " + HeaderText(message.Subject()));
    curl_easy_setopt(session.get(), CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, MimeFree> mime(curl_mime_init(session.get()));
    AddPart(mime.get(), message.Body().toUtf8(), "text/plain; charset=UTF-8", {});
    for (const CSmtpAttachment& attachment : message.Attachments())
        AddPart(mime.get(), attachment.Content(), "application/octet-stream", OneLine(attachment.FileName()).toUtf8());
    curl_easy_setopt(session.get(), CURLOPT_MIMEPOST, mime.get());
    return Perform(session.get(), errorText);
}

void CSmtpConnection::Disconnect()
{
    // Only the flag falls: each session was already closed by its unique_ptr.
    m_connected = false;
}
