#include "support/TestSmtpServer.h"

#include "support/TestTlsCertificate.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One client, in plain or, once started, over TLS.
struct Peer {
    int socket;
    SSL* ssl = nullptr;

    ~Peer() { SSL_free(ssl); }
    bool StartTls(SSL_CTX* context)
    {
        ssl = SSL_new(context);
        SSL_set_fd(ssl, socket);
        return SSL_accept(ssl) == 1;
    }
    ssize_t Receive(char* buffer, int size)
    {
        if (!ssl)
            return recv(socket, buffer, size_t(size), 0);
        return SSL_read(ssl, buffer, size);
    }
    bool Pending() const { return ssl && SSL_pending(ssl) > 0; }
};

// Reads one CRLF line within five seconds; false when the peer is gone or mute.
bool ReadLine(Peer& peer, QByteArray& pending, QByteArray& line)
{
    for (;;) {
        const qsizetype end = pending.indexOf("\r\n");
        if (end >= 0) {
            line = pending.left(end);
            pending.remove(0, end + 2);
            return true;
        }
        pollfd fd{peer.socket, POLLIN, 0};
        if (!peer.Pending() && poll(&fd, 1, 5000) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = peer.Receive(buffer, sizeof buffer);
        if (got <= 0)
            return false;
        pending.append(buffer, qsizetype(got));
    }
}

void Reply(Peer& peer, const QByteArray& text)
{
    if (peer.ssl)
        SSL_write(peer.ssl, text.constData(), int(text.size()));
    else
        (void)!send(peer.socket, text.constData(), size_t(text.size()), MSG_NOSIGNAL);
}

QByteArray Address(const QByteArray& line)
{
    const qsizetype open = line.indexOf('<');
    const qsizetype close = line.indexOf('>', open);
    return open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QByteArray();
}

} // namespace

TestSmtpServer::TestSmtpServer(Mode mode, const TestTlsCertificate* certificate) : m_mode(mode)
{
    if (certificate)
        m_tls = certificate->NewServerContext();
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_listener, 8);
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread(&TestSmtpServer::Run, this);
}

TestSmtpServer::~TestSmtpServer()
{
    m_stop = true;
    m_thread.join();
    close(m_listener);
    SSL_CTX_free(m_tls);
}

void TestSmtpServer::Run()
{
    while (!m_stop) {
        pollfd fd{m_listener, POLLIN, 0};
        if (poll(&fd, 1, 20) <= 0)
            continue;
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        if (m_mode == Mode::Mute) {
            while (!m_stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            Serve(client);
        }
        close(client);
    }
}

void TestSmtpServer::Serve(int client)
{
    Session session;
    Peer peer{client};
    QByteArray pending;
    QByteArray line;
    const bool offerTls = m_mode == Mode::RefuseTls || m_mode == Mode::StartTls;
    const bool started = m_mode != Mode::ImplicitTls || (m_tls && peer.StartTls(m_tls));
    if (started)
        Reply(peer, "220 test.local ESMTP\r\n");
    while (started && ReadLine(peer, pending, line)) {
        const QByteArray verb = line.left(4).toUpper();
        if (verb == "EHLO" || verb == "HELO") {
            Reply(peer, offerTls && !peer.ssl ? "250-test.local\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n"
                                               : "250-test.local\r\n250-AUTH LOGIN\r\n250 8BITMIME\r\n");
        } else if (line.toUpper() == "STARTTLS") {
            session.askedTls = true;
            if (m_mode != Mode::StartTls || !m_tls) {
                Reply(peer, "454 4.7.0 TLS not available\r\n");
                continue;
            }
            Reply(peer, "220 2.0.0 Ready to start TLS\r\n");
            pending.clear();
            if (!peer.StartTls(m_tls))
                break;
        } else if (line.toUpper().startsWith("AUTH LOGIN")) {
            const QList<QByteArray> words = line.split(' ');
            QByteArray user;
            if (words.size() > 2) {
                user = words[2];
            } else {
                Reply(peer, "334 VXNlcm5hbWU6\r\n");
                if (!ReadLine(peer, pending, user))
                    break;
            }
            Reply(peer, "334 UGFzc3dvcmQ6\r\n");
            QByteArray password;
            if (!ReadLine(peer, pending, password))
                break;
            session.user = QByteArray::fromBase64(user);
            session.password = QByteArray::fromBase64(password);
            Reply(peer, m_mode == Mode::RefuseLogin ? "535 5.7.8 Authentication credentials invalid\r\n"
                                                    : "235 2.7.0 Authentication successful\r\n");
        } else if (verb == "MAIL") {
            session.from = Address(line);
            Reply(peer, "250 OK\r\n");
        } else if (verb == "RCPT") {
            session.recipients.append(Address(line));
            Reply(peer, "250 OK\r\n");
        } else if (verb == "DATA") {
            Reply(peer, "354 go on\r\n");
            while (ReadLine(peer, pending, line) && line != ".")
                session.data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
            session.tls = peer.ssl != nullptr;
            Reply(peer, "250 queued\r\n");
        } else if (verb == "QUIT") {
            Reply(peer, "221 bye\r\n");
            break;
        } else {
            Reply(peer, "502 unknown\r\n");
        }
    }
    std::lock_guard lock(m_mutex);
    m_sessions.push_back(session);
}

std::vector<TestSmtpServer::Session> TestSmtpServer::Sessions()
{
    std::lock_guard lock(m_mutex);
    return m_sessions;
}

std::vector<TestSmtpServer::Session> TestSmtpServer::Mails()
{
    std::vector<Session> mails;
    for (const Session& session : Sessions()) {
        if (!session.data.isEmpty())
            mails.push_back(session);
    }
    return mails;
}

bool TestSmtpServer::WaitForMails(size_t count, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (Mails().size() < count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
