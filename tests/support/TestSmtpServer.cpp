/*
 * Speaks enough SMTP on one worker thread for a client to log in and deliver mail. Run accepts a
 * connection and hands it to Serve, which fills a Session and appends it to m_sessions when the
 * dialogue ends. Test threads look at that list through Sessions, Mails and WaitForMails; m_mutex
 * guards it, and the atomic m_stop ends the worker.
 */
#include "TestSmtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reads one CRLF line within five seconds; false when the peer is gone or mute.
bool ReadLine(int socket, QByteArray& pending, QByteArray& line)
{
    for (;;) {
        const qsizetype end = pending.indexOf("\r\n");
        if (end >= 0) {
            line = pending.left(end);
            // Bytes after the line end stay in pending for the next call, so commands sent
            // together are not lost. The caller must keep one buffer per connection.
            pending.remove(0, end + 2);
            return true;
        }
        // The five seconds start anew with each chunk received.
        pollfd fd{socket, POLLIN, 0};
        if (poll(&fd, 1, 5000) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        pending.append(buffer, qsizetype(got));
    }
}

// MSG_NOSIGNAL keeps a vanished peer from ending the process with SIGPIPE; a failed send is left
// for the next ReadLine to notice.
void Reply(int socket, const QByteArray& text)
{
    (void)!send(socket, text.constData(), size_t(text.size()), MSG_NOSIGNAL);
}

// Returns the text between the angle brackets; missing or empty brackets both give an empty array.
QByteArray Address(const QByteArray& line)
{
    const qsizetype open = line.indexOf('<');
    const qsizetype close = line.indexOf('>', open);
    return open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QByteArray();
}

} // namespace

TestSmtpServer::TestSmtpServer(Mode mode) : m_mode(mode)
{
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_listener, 8);
    // The port was left at zero, so bind let the system choose one, which getsockname reads back.
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The thread starts last because Run uses the listener at once.
    m_thread = std::thread(&TestSmtpServer::Run, this);
}

TestSmtpServer::~TestSmtpServer()
{
    // The listener is closed only after the join, since Run polls it until it sees the flag.
    m_stop = true;
    m_thread.join();
    close(m_listener);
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
        // The client is held without a greeting until the server is destroyed, so no other
        // connection is accepted meanwhile.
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
    QByteArray pending;
    QByteArray line;
    Reply(client, "220 test.local ESMTP\r\n");
    while (ReadLine(client, pending, line)) {
        const QByteArray verb = line.left(4).toUpper();
        if (verb == "EHLO" || verb == "HELO") {
            // A hyphen after the code announces another line; the space ends the reply.
            Reply(client, m_mode == Mode::OfferTls ? "250-test.local\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n"
                                                   : "250-test.local\r\n250-AUTH LOGIN\r\n250 8BITMIME\r\n");
        } else if (line.toUpper() == "STARTTLS") {
            session.askedTls = true;
            Reply(client, "454 4.7.0 TLS not available\r\n");
        } else if (line.toUpper().startsWith("AUTH LOGIN")) {
            // The name may come as a third word of the command or as the answer to a prompt.
            const QList<QByteArray> words = line.split(' ');
            QByteArray user;
            if (words.size() > 2) {
                user = words[2];
            } else {
                Reply(client, "334 VXNlcm5hbWU6\r\n");
                if (!ReadLine(client, pending, user))
                    break;
            }
            Reply(client, "334 UGFzc3dvcmQ6\r\n");
            QByteArray password;
            if (!ReadLine(client, pending, password))
                break;
            // Stored before the reply, so a refused login is recorded too.
            session.user = QByteArray::fromBase64(user);
            session.password = QByteArray::fromBase64(password);
            Reply(client, m_mode == Mode::RefuseLogin ? "535 5.7.8 Authentication credentials invalid\r\n"
                                                      : "235 2.7.0 Authentication successful\r\n");
        } else if (verb == "MAIL") {
            session.from = Address(line);
            Reply(client, "250 OK\r\n");
        } else if (verb == "RCPT") {
            session.recipients.append(Address(line));
            Reply(client, "250 OK\r\n");
        } else if (verb == "DATA") {
            Reply(client, "354 go on\r\n");
            // SMTP senders double a leading dot, so "..x" is stored as ".x", while a lone dot ends
            // the message.
            while (ReadLine(client, pending, line) && line != ".")
                session.data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
            Reply(client, "250 queued\r\n");
        } else if (verb == "QUIT") {
            Reply(client, "221 bye\r\n");
            break;
        } else {
            Reply(client, "502 unknown\r\n");
        }
    }
    // Reached after QUIT, a lost peer or silence alike, so a mail becomes visible only once its
    // connection is over.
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
        // Several mails in one session share one data field and count once.
        if (!session.data.isEmpty())
            mails.push_back(session);
    }
    return mails;
}

bool TestSmtpServer::WaitForMails(size_t count, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The count is checked before the clock, so even a zero timeout succeeds when the mails are
    // already there.
    while (Mails().size() < count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
