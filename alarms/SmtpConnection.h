#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <curl/curl.h>

class CSmtpMessage;

// An SMTP client over libcurl: STARTTLS when the server offers it, then
// AUTH LOGIN with the account. Connect checks the login on a session that
// it closes again; Send delivers a message on a session of its own with the
// same login. Every network wait is bounded by the timeout. The password
// is kept only in memory for the sessions and never logged: of the dialogue
// only the server's replies are recorded.
class CSmtpConnection {
public:
    explicit CSmtpConnection(int timeoutMs = 30000);
    ~CSmtpConnection();
    CSmtpConnection(const CSmtpConnection&) = delete;
    CSmtpConnection& operator=(const CSmtpConnection&) = delete;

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

    const int m_timeoutMs;
    QByteArray m_url;
    QByteArray m_user;
    QByteArray m_password;
    bool m_connected = false;
    QString m_lastResponse;
    QByteArray m_replyLine;
};
