/*
 * Opens a serial device in raw mode and writes byte frames to it, with one mutex keeping frames
 * from different threads from mixing.
 */
#include "platform/tindrel/TindrelAlarmPort.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {
speed_t SpeedOf(int baudRate) {
    switch (baudRate) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // An unlisted rate falls back to 9600 baud.
    default: return B9600;
    }
}
} // namespace

CTindrelAlarmPort::~CTindrelAlarmPort() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CTindrelAlarmPort::Open(const QByteArray& device, int baudRate) {
    std::lock_guard lock(m_mutex);
    // A second open is refused, so the descriptor in use is not lost.
    if (m_fd >= 0)
        return false;
    const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios settings{};
    // A device without terminal settings is still accepted and used as it is.
    if (::tcgetattr(fd, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::cfsetispeed(&settings, SpeedOf(baudRate));
        ::cfsetospeed(&settings, SpeedOf(baudRate));
        ::tcsetattr(fd, TCSANOW, &settings);
    }
    m_fd = fd;
    return true;
}

bool CTindrelAlarmPort::Write(const QByteArray& bytes) {
    std::lock_guard lock(m_mutex);
    qsizetype done = 0;
    // A write may take only part of the frame, so the loop continues from the first unsent byte
    // and repeats a call interrupted by a signal.
    while (m_fd >= 0 && done < bytes.size()) {
        const ssize_t written = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    // False here means the port was never opened.
    return m_fd >= 0;
}
