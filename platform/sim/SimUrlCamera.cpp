/*
 * Serves prerendered JPEG pictures over HTTP from plain sockets. The constructor draws the frames,
 * opens the port and starts the acceptor thread, which starts one thread per connection running
 * Serve. Frames and mode stay unchanged once the threads run and are read without a lock; the
 * mutex covers the lists of client sockets and threads. The threads watch m_stopping, and the
 * destructor relies on stopping the acceptor before the clients.
 */
#include "platform/sim/SimUrlCamera.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

constexpr int kFrameCount = 30;
constexpr int kPollMs = 50;

// Draws a block that moves right with the index and starts over after kFrameCount pictures: at
// width 160, index 15 puts its left edge at 15 * 160 / 30 = 80.
QByteArray TestPicture(QSize size, int index) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 90));
    QPainter painter(&image);
    const int x = (index * size.width()) / kFrameCount;
    painter.fillRect(x, size.height() / 4, size.width() / 5, size.height() / 2, QColor(240, 200, 40));
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignBottom | Qt::AlignRight, QString::number(index));
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return jpeg;
}

bool SendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // send may take fewer bytes than offered, hence the loop. Without MSG_NOSIGNAL a client
        // that has hung up would raise SIGPIPE, which ends the process by default.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Listens at the port (0: a free one), which is then set.
int ListenOnLoopback(uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    // For port 0 the system has picked the port during bind, and getsockname has written it into
    // address.
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

CSimUrlCamera::CSimUrlCamera(Mode mode, QSize size, int frameRate, uint16_t port)
    : m_mode(mode), m_frameIntervalMs(1000 / qBound(1, frameRate, 60)), m_port(port) {
    // The frames must be complete before the acceptor starts, because Serve reads them without a
    // lock.
    for (int i = 0; i < kFrameCount; ++i)
        m_frames.append(TestPicture(size, i));
    m_listenFd = ListenOnLoopback(m_port);
    if (m_listenFd >= 0)
        m_acceptor = std::thread([this] { AcceptLoop(); });
}

CSimUrlCamera::~CSimUrlCamera() {
    m_stopping = true;
    // Once the acceptor has ended, no client can be added, so m_clients can be walked below
    // without the lock.
    if (m_acceptor.joinable())
        m_acceptor.join();
    {
        // shutdown wakes a client thread blocked in recv or send but leaves closing to Serve. The
        // lock has to be released before the joins, since Serve takes it on its way out.
        std::lock_guard lock(m_mutex);
        for (int fd : m_clientFds)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& client : m_clients)
        client.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}

QByteArray CSimUrlCamera::Url() const {
    return "http://127.0.0.1:" + QByteArray::number(m_port) + "/live.mjpg";
}

// Nothing reserves the port after the close, so another program may take it later. The result is 0
// when no socket could be opened.
uint16_t CSimUrlCamera::ClosedPort() {
    uint16_t port = 0;
    const int fd = ListenOnLoopback(port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

void CSimUrlCamera::AcceptLoop() {
    while (!m_stopping) {
        pollfd ready{m_listenFd, POLLIN, 0};
        // The timeout lets the loop notice m_stopping within about 50 ms even if no client ever
        // connects.
        if (::poll(&ready, 1, kPollMs) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        // Held until the thread is stored, so that Serve, which locks before removing its socket,
        // finds both lists complete.
        std::lock_guard lock(m_mutex);
        m_clientFds.push_back(fd);
        m_clients.emplace_back([this, fd] { Serve(fd); });
    }
}

void CSimUrlCamera::Serve(int fd) {
    if (m_mode == Mode::Stream) {
        // The request is read and ignored: every path serves the stream.
        char request[2048];
        (void)::recv(fd, request, sizeof request, 0);
        bool open = SendAll(fd, "HTTP/1.0 200 OK\r\n"
                                "Content-Type: multipart/x-mixed-replace; boundary=frame\r\n"
                                "Cache-Control: no-cache\r\n\r\n");
        // A new client starts at picture 0. The pause comes on top of the sending time, so the
        // real rate is somewhat below the nominal one.
        for (int index = 0; open && !m_stopping; index = (index + 1) % kFrameCount) {
            const QByteArray& jpeg = m_frames[index];
            open = SendAll(fd, "--frame\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                                   QByteArray::number(jpeg.size()) + "\r\n\r\n" + jpeg + "\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(m_frameIntervalMs));
        }
    } else {
        while (!m_stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    // Removing and closing under one lock keeps the destructor from shutting down a descriptor
    // number that has already been closed and reused.
    std::lock_guard lock(m_mutex);
    std::erase(m_clientFds, fd);
    ::close(fd);
}
