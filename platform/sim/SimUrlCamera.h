#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A simulated URL camera: a small HTTP server on loopback that serves a live
// MJPEG stream (multipart/x-mixed-replace) of a moving test picture to every
// client at any path, or, when silent, accepts connections and never
// answers. port 0 takes a free port.
class CSimUrlCamera {
public:
    enum class Mode { Stream, Silent };

    explicit CSimUrlCamera(Mode mode = Mode::Stream, QSize size = QSize(160, 120), int frameRate = 15,
                           uint16_t port = 0);
    // Closes the port and every connection and joins the threads.
    ~CSimUrlCamera();
    CSimUrlCamera(const CSimUrlCamera&) = delete;
    CSimUrlCamera& operator=(const CSimUrlCamera&) = delete;

    bool IsListening() const { return m_listenFd >= 0; }
    uint16_t Port() const { return m_port; }
    // http://127.0.0.1:<port>/live.mjpg
    QByteArray Url() const;
    int Connections() const { return m_connections; }

    // A loopback port where nothing listens (bound, then closed).
    static uint16_t ClosedPort();

private:
    void AcceptLoop();
    void Serve(int fd);

    const Mode m_mode;
    const int m_frameIntervalMs;
    QList<QByteArray> m_frames; // JPEG pictures, shown in turn
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    std::vector<int> m_clientFds;
    std::vector<std::thread> m_clients;
    std::thread m_acceptor;
};
