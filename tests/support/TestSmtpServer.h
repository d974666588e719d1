#pragma once

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// A small SMTP server on 127.0.0.1 for the tests, plain TCP, one session at
// a time: it offers AUTH LOGIN, records what each session sent and accepts
// every mail. It can refuse every login, accept connections and never
// answer, or offer STARTTLS and then refuse to start TLS.
class TestSmtpServer {
public:
    enum class Mode { Accept, RefuseLogin, Mute, OfferTls };
    struct Session {
        QByteArray user;     // decoded AUTH LOGIN name
        QByteArray password; // decoded AUTH LOGIN password
        QByteArray from;
        QList<QByteArray> recipients;
        QByteArray data;     // the message as sent, without the final dot
        bool askedTls = false;
    };

    explicit TestSmtpServer(Mode mode = Mode::Accept);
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
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Session> m_sessions;
    std::thread m_thread;
};
