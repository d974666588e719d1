/*
 * Runs a Python script as a child process that serves the stream, and builds the URL that reaches
 * it. The constructor only picks a free loopback port; Start passes it to the script and blocks
 * until the script reports ready, and Stop or the destructor kills the process.
 */
#include "support/RtspTestServer.h"
#include "support/FreePort.h"
#include "support/SourceTree.h"



RtspTestServer::RtspTestServer(QString user, QString password)
    : m_user(std::move(user)), m_password(std::move(password)), m_port(FreeLoopbackPort()) {}

RtspTestServer::~RtspTestServer() {
    Stop();
}

bool RtspTestServer::Start() {
    const QString script = SourceTree::Path(QStringLiteral("tests/fixtures/rtsp_test_server.py"));
    QStringList arguments{script, QString::number(m_port)};
    if (!m_user.isEmpty())
        arguments << m_user << m_password;
    // Only stderr is forwarded, so stdout stays readable here for the ready line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted(5000))
        return false;
    // Output without a line end keeps the loop waiting; ten silent seconds or an exit of the
    // script give false.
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
