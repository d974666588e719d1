#include "support/RtspTestServer.h"
#include "support/SourceTree.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port that nothing listens on now.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace

RtspTestServer::RtspTestServer(QString user, QString password)
    : m_user(std::move(user)), m_password(std::move(password)), m_port(FreePort()) {}

RtspTestServer::~RtspTestServer() {
    Stop();
}

bool RtspTestServer::Start() {
    const QString script = SourceTree::Path(QStringLiteral("tests/fixtures/rtsp_test_server.py"));
    QStringList arguments{script, QString::number(m_port)};
    if (!m_user.isEmpty())
        arguments << m_user << m_password;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted(5000))
        return false;
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(10000))
            return false;
    return m_process.readLine().startsWith("ready");
}

void RtspTestServer::Stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

std::string RtspTestServer::Url(const char* credentials) const {
    return "rtsp://" + std::string(credentials) + "127.0.0.1:" + std::to_string(m_port) + "/live";
}
