#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>

#include <sys/types.h>
#include <unistd.h>

class QLocalServer;
class QLocalSocket;

// Receives the quiet-exit request from outside the program: a client of
// the same user connects to the local socket and sends the message number
// (4 bytes, little-endian). A valid request posts WM_QUIET_EXIT to the
// window; a request of another user, or any other bytes, are dropped. At
// most kMaxClients are served at once (a new client makes the oldest give
// way), and a client that has not sent its request within idleMs is dropped,
// so idle clients can neither use up the descriptors nor lock others out.
class CQuietExitListener : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxClients = 8;
    static constexpr int kIdleMs = 2000;

    explicit CQuietExitListener(QObject* window, uid_t allowedUser = ::getuid(), int idleMs = kIdleMs);
    ~CQuietExitListener() override;

    // Listens at the path (owner-only); a stale socket left there by an
    // earlier run is replaced, one a running instance still answers on is
    // left to it. False when it cannot listen.
    bool Listen(const QString& path);

    // Sends the request to a program listening at the path; true when it
    // was written.
    static bool Request(const QString& path);

private:
    void OnConnection();
    void Serve(QLocalSocket* client);
    void OnBytes(QLocalSocket* client);
    void Drop(QLocalSocket* client);
    bool IsAllowedPeer(const QLocalSocket& client) const;

    QPointer<QObject> m_window;
    uid_t m_allowedUser;
    int m_idleMs;
    QLocalServer* m_server;
    std::deque<QLocalSocket*> m_clients; // oldest first
};
