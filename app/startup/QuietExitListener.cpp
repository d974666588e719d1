/*
 * Serves a local socket on which another process of the same user can ask the window to quit. Each
 * new connection passes the peer check, then Serve, which ties its bytes, its disconnection and a
 * timer to it; these paths end in Drop, and a complete matching request also posts the message.
 * m_clients is the shared record of who is still served, and Drop relies on it to act once per
 * client. Request is the sending side and needs no listener object.
 */
#include "app/startup/QuietExitListener.h"

#include "app/mainwindow/ZandrelDlgMessages.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <algorithm>

#include <sys/socket.h>

namespace {

constexpr int kRequestSize = 4;
constexpr int kWriteWaitMs = 1000;

QByteArray RequestBytes() {
    QByteArray bytes(kRequestSize, '\0');
    qToLittleEndian<uint32_t>(WM_QUIET_EXIT, bytes.data());
    return bytes;
}

} // namespace

CQuietExitListener::CQuietExitListener(QObject* window, uid_t allowedUser, int idleMs)
    : m_window(window), m_allowedUser(allowedUser), m_idleMs(idleMs), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CQuietExitListener::OnConnection);
}

CQuietExitListener::~CQuietExitListener() {
    m_server->close();
}

// A socket that still answers belongs to a running instance and is left
// to it; only a stale one is removed.
bool CQuietExitListener::Listen(const QString& path) {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(kWriteWaitMs)) {
        probe.abort();
        return false;
    }
    // Reached only when nobody answered the probe, because removing the socket file of a running
    // instance would cut it off from new clients.
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void CQuietExitListener::OnConnection() {
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        if (!IsAllowedPeer(*client)) {
            client->abort();
            client->deleteLater();
            continue;
        }
        Serve(client);
    }
}

void CQuietExitListener::Serve(QLocalSocket* client) {
    // With kMaxClients at 8, a ninth client first pushes out the front one, the oldest, so the
    // deque never grows beyond 8.
    if (m_clients.size() >= size_t(kMaxClients))
        Drop(m_clients.front());
    m_clients.push_back(client);
    connect(client, &QLocalSocket::disconnected, this, [this, client] { Drop(client); });
    connect(client, &QLocalSocket::readyRead, this, [this, client] { OnBytes(client); });
    // The timer runs from acceptance and is not restarted by partial data. Having the client as
    // context, it dies with the socket, so the captured pointer is not used after deletion.
    QTimer::singleShot(m_idleMs, client, [this, client] { Drop(client); });
    // Bytes may have arrived before readyRead was connected and would raise no new signal, so they
    // are looked at here once.
    OnBytes(client);
}

void CQuietExitListener::OnBytes(QLocalSocket* client) {
    // A partial request stays in the socket's buffer: with 3 bytes nothing happens, and the next
    // readyRead finds all 4.
    if (client->bytesAvailable() < kRequestSize)
        return;
    const bool valid = client->read(kRequestSize) == RequestBytes();
    Drop(client);
    if (valid)
        PostMessage(m_window, WM_QUIET_EXIT);
}

// Ends a client at once and forgets it; its object goes when control
// returns to the event loop.
void CQuietExitListener::Drop(QLocalSocket* client) {
    // The timer, the disconnected signal and OnBytes can each come for a client that was already
    // dropped; the search turns the later calls into nothing.
    const auto found = std::find(m_clients.begin(), m_clients.end(), client);
    if (found == m_clients.end())
        return;
    m_clients.erase(found);
    // abort() can emit disconnected, so the connections to this object are cut first and Drop is
    // not entered again from within itself.
    client->disconnect(this);
    client->abort();
    client->deleteLater();
}

bool CQuietExitListener::IsAllowedPeer(const QLocalSocket& client) const {
    ucred peer{};
    socklen_t size = sizeof(peer);
    // The kernel supplies the peer's user id, so it does not depend on anything the client sends;
    // a failed query counts as a refusal.
    if (::getsockopt(static_cast<int>(client.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == m_allowedUser;
}

bool CQuietExitListener::Request(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kWriteWaitMs))
        return false;
    socket.write(RequestBytes());
    // Waits until the bytes have left before disconnecting. The listener sends no reply, so true
    // says nothing about whether the request was accepted.
    const bool written = socket.waitForBytesWritten(kWriteWaitMs);
    socket.disconnectFromServer();
    return written;
}
