/*
 * Builds socket paths in the user's runtime folder and probes a path by connecting to it, so a
 * leftover socket file that nobody listens on counts as absent.
 */
#include "app/services/LocalSockets.h"

#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int kConnectWaitMs = 200;

QString RuntimeFile(const QString& name) {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' + name;
}

} // namespace

namespace LocalSockets {

QString WatchdogPath() {
    return RuntimeFile(QStringLiteral("wardkeep"));
}

QString QuietExitPath() {
    return RuntimeFile(QStringLiteral("zandrel-quiet-exit"));
}

bool IsListening(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    // Blocks the caller for at most 200 ms; the probe connection closes with the local socket
    // object.
    return socket.waitForConnected(kConnectWaitMs);
}

} // namespace LocalSockets
