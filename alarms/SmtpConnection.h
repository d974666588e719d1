#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <curl/curl.h>

class CSmtpMessage;

// An SMTP client over libcurl, then AUTH LOGIN with the account. Port 465
// speaks TLS from the start; on other ports STARTTLS is required when a
// password is configured (no login goes out in clear where the server does
// not offer it or fails to start it), unless plain login is allowed and
// the server is on this machine; without a password STARTTLS is used when
// offered. The server's certificate is always verified, against the system's
// CA bundle or the CA file given. Connect checks the login on a session that
// it closes again; Send delivers a message on a session of its own with the
// same login. Every network wait is bounded by the timeout. The password
// is kept only in memory for the sessions and never logged: of the dialogue
// only the server's replies are recorded.
class CSmtpConnection {
public:
    struct Options {
        int timeoutMs = 30000;
        QString caFile; // CA certificates trusted in place of the system's bundle; empty: the system's
        uint16_t implicitTlsPort = 465; // the port that speaks TLS from the start
    };

    explicit CSmtpConnection(Options options);
    ~CSmtpConnection();
    CSmtpConnection(const CSmtpConnection&) = delete;
    CSmtpConnection& operator=(const CSmtpConnection&) = delete;

    // For the next connections: a login may go out in clear to a server on
    // this machine (localhost, a loopback address).
    void AllowPlainLoginOnSameMachine(bool allow) { m_plainLoginOnSameMachine = allow; }
    bool Connect(const QString& host, uint16_t port, const QString& user, const QString& password);
    bool IsConnected() const { return m_connected; }
    // The server's last reply line, or what went wrong when it never
    // replied; empty before the first session.
    const QString& LastResponse() const { return m_lastResponse; }
    // False when the message did not go out, or when not connected.
    bool Send(const CSmtpMessage& message);
    void Disconnect();

private:
    // A session handle set up with the server, login and timeouts.
    CURL* NewSession(char* errorText);
    bool Perform(CURL* session, const char* errorText);
    static int OnDebug(CURL* session, curl_infotype type, char* data, size_t size, void* user);

    const Options m_options;
    bool m_plainLoginOnSameMachine = false;
    QByteArray m_url;
    long m_useSsl = CURLUSESSL_ALL;
    QByteArray m_user;
    QByteArray m_password;
    bool m_connected = false;
    QString m_lastResponse;
    QByteArray m_replyLine;
};
