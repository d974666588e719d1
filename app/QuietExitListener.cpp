/*
 * Lets another process of the permitted user ask this program to exit, through a local socket.
 * Request sends a four-byte code; the listener checks the peer's user, compares the bytes and
 * posts the exit message to the window. One connection carries one request.
 */
#include "app/QuietExitListener.h"

#include "app/ZandrelDlgMessages.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <sys/socket.h>

namespace {

constexpr int kRequestSize = 4;
constexpr int kWriteWaitMs = 1000;

QByteArray RequestBytes() {
    QByteArray bytes(kRequestSize, '\0');
    // The sender and the listener both build the code here, in a fixed byte order, so the two
    // sides compare equal.
    qToLittleEndian<uint32_t>(WM_QUIET_EXIT, bytes.data());
    return bytes;
}

} // namespace

CQuietExitListener::CQuietExitListener(QObject* window, uid_t allowedUser)
    : m_window(window), m_allowedUser(allowedUser), m_server(new QLocalServer(this)) {
    // Has to be set before Listen, since the access rights are applied when the socket is created.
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
    // A socket file left by a crashed instance would make listen fail with the address in use.
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void CQuietExitListener::OnConnection() {
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        // Connected before the peer check, so that a refused client is also deleted once its abort
        // disconnects it.
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        if (!IsAllowedPeer(*client)) {
            client->abort();
            continue;
        }
        connect(client, &QLocalSocket::readyRead, this, [this, client] { OnBytes(client); });
        // Bytes may have arrived before readyRead was connected and would raise no further signal,
        // so they are looked at once here.
        OnBytes(client);
    }
}

void CQuietExitListener::OnBytes(QLocalSocket* client) {
    // A partial request stays in the socket's buffer until a later readyRead completes the four
    // bytes.
    if (client->bytesAvailable() < kRequestSize)
        return;
    const bool valid = client->read(kRequestSize) == RequestBytes();
    client->disconnectFromServer();
    if (valid)
        PostMessage(m_window, WM_QUIET_EXIT);
}

bool CQuietExitListener::IsAllowedPeer(const QLocalSocket& client) const {
    ucred peer{};
    socklen_t size = sizeof(peer);
    // The kernel supplies the peer's user id, not the client itself. If it cannot be read, the
    // peer is refused.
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
    const bool written = socket.waitForBytesWritten(kWriteWaitMs);
    socket.disconnectFromServer();
    // True means that the bytes were written, not that the other instance accepted them or has
    // exited.
    return written;
}
