/*
 * Wraps one tty descriptor and an eventfd that lets another thread end a wait. Open yields a
 * non-blocking descriptor, so the waiting happens in poll: up to a deadline in Write, up to the
 * caller's timeout in WaitInput. Wake touches only the eventfd, so it needs no guard against calls
 * on the device.
 */
#include "alarms/SerialDevice.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

CSerialDevice::CSerialDevice() : m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CSerialDevice::~CSerialDevice() {
    Close();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

bool CSerialDevice::Open(const QString& path) {
    Close();
    if (path.isEmpty())
        return false;
    const int fd = open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // TIOCEXCL makes later opens of the tty fail with EBUSY, except for privileged processes.
    if (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CSerialDevice::Close() {
    if (m_fd < 0)
        return;
    // The exclusive mark belongs to the terminal, not to this descriptor, so it is lifted before
    // the close.
    ioctl(m_fd, TIOCNXCL);
    close(m_fd);
    m_fd = -1;
}

bool CSerialDevice::Configure(const SerialLineSettings& settings) {
    termios tio{};
    if (m_fd < 0 || tcgetattr(m_fd, &tio) != 0 || !settings.ApplyTo(tio))
        return false;
    return tcsetattr(m_fd, TCSANOW, &tio) == 0;
}

void CSerialDevice::Purge() {
    if (m_fd >= 0)
        tcflush(m_fd, TCIOFLUSH);
}

void CSerialDevice::DiscardInput() {
    if (m_fd >= 0)
        tcflush(m_fd, TCIFLUSH);
}

int CSerialDevice::Write(const char* data, size_t size, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    if (m_fd < 0)
        return EBADF;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t done = 0;
    while (done < size) {
        const ssize_t written = write(m_fd, data + done, size - done);
        // A tty may take only part of the data; the next round goes on from done.
        if (written > 0) {
            done += static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return errno;
        // The wait gets only what is left until the deadline, so interrupted waits do not add up.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return ETIMEDOUT;
        pollfd pfd{m_fd, POLLOUT, 0};
        if (poll(&pfd, 1, static_cast<int>(left)) > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return EIO;
    }
    return 0;
}

ssize_t CSerialDevice::ReadPending(char* buffer, size_t max) {
    if (m_fd < 0)
        return -1;
    const ssize_t got = read(m_fd, buffer, max);
    if (got > 0)
        return got;
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    return -1; // 0 from a tty in non-blocking raw mode means hang-up
}

CSerialDevice::WaitResult CSerialDevice::WaitInput(int timeoutMs, bool watchDevice, bool watchInput) {
    // poll reports errors and hang-up even when no events are asked for, so a device whose input
    // is not watched still shows a hang-up.
    pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_fd, static_cast<short>(watchInput ? POLLIN : 0), 0}};
    const nfds_t count = m_fd >= 0 && watchDevice ? 2 : 1;
    int ready = 0;
    do {
        ready = poll(fds, count, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    // A wake-up goes first; pending input stays in the tty and ends the next wait. Reading the
    // eventfd sets its count to zero, so several wake-ups become one.
    if (fds[0].revents & POLLIN) {
        uint64_t value = 0;
        [[maybe_unused]] const ssize_t got = read(m_wakeFd, &value, sizeof value);
        return WaitResult::Woken;
    }
    // Input is tested before hang-up, so bytes still pending on an unplugged device are read
    // first.
    if (count == 2 && (fds[1].revents & POLLIN))
        return WaitResult::Readable;
    if (count == 2 && (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)))
        return WaitResult::Hangup;
    return WaitResult::Timeout;
}

void CSerialDevice::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
}

bool CSerialDevice::QueryCounters(serial_icounter_struct& counters) const {
    return m_fd >= 0 && ioctl(m_fd, TIOCGICOUNT, &counters) == 0;
}
