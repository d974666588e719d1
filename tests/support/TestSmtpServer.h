#pragma once

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

class TestTlsCertificate;
typedef struct ssl_ctx_st SSL_CTX;

// A small SMTP server on 127.0.0.1 for the tests, one session at a time: it
// offers AUTH LOGIN, records what each session sent and accepts every mail.
// It can refuse every login, accept connections and never answer, offer
// STARTTLS and then refuse to start TLS, offer STARTTLS and start it, or
// speak TLS from the start (the last two with the certificate given).
class TestSmtpServer {
public:
    enum class Mode { Accept, RefuseLogin, Mute, RefuseTls, StartTls, ImplicitTls };
    struct Session {
        QByteArray user;     // decoded AUTH LOGIN name
        QByteArray password; // decoded AUTH LOGIN password
        QByteArray from;
        QList<QByteArray> recipients;
        QByteArray data;     // the message as sent, without the final dot
        bool askedTls = false;
        bool tls = false; // the mail went over TLS
    };

    explicit TestSmtpServer(Mode mode = Mode::Accept, const TestTlsCertificate* certificate = nullptr);
    ~TestSmtpServer();

    int Port() const { return m_port; }
    std::vector<Session> Sessions();
    // Waits until that many sessions sent a mail.
    bool WaitForMails(size_t count, std::chrono::milliseconds timeout);
    // The sessions that sent a mail.
    std::vector<Session> Mails();

private:
    void Run();
    void Serve(int client);

    Mode m_mode;
    SSL_CTX* m_tls = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Session> m_sessions;
    std::thread m_thread;
};
