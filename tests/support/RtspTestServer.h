#pragma once

#include <QProcess>
#include <QString>

#include <string>

// An RTSP server on loopback serving a moving H.264 picture at
// rtsp://127.0.0.1:<port>/live (GStreamer's RTSP server through the
// system's Python), with basic authentication when a user is given. The
// port stays the same across Stop and Start.
class RtspTestServer {
public:
    explicit RtspTestServer(QString user = {}, QString password = {});
    ~RtspTestServer();
    RtspTestServer(const RtspTestServer&) = delete;
    RtspTestServer& operator=(const RtspTestServer&) = delete;

    // Starts the server and waits until it listens; false when it could not.
    bool Start();
    void Stop();
    // The stream's URL with the credentials given ("user:password@" or empty).
    std::string Url(const char* credentials = "") const;

private:
    QString m_user;
    QString m_password;
    int m_port = 0;
    QProcess m_process;
};
