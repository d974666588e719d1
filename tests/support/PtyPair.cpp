/*
 * Creates a pseudo-terminal whose slave side stands in for a serial port, while the test reads and
 * writes the master side. MapAs enters the slave's path in serial.ini under a COM name. Unplug
 * closes both descriptors, and the destructor relies on it too.
 */
#include "PtyPair.h"

#include "common/IniFile.h"
#include "common/ProgramFolder.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
    // Holding the slave open keeps the master from reporting a hang-up whenever another user of
    // the port closes it.
    m_slaveHold = open(ptsname(m_master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    tcgetattr(m_slaveHold, &tio);
    // Raw mode turns off the terminal's echo, line buffering and CR/LF translation, so bytes pass
    // unchanged.
    cfmakeraw(&tio);
    tcsetattr(m_slaveHold, TCSANOW, &tio);
}

PtyPair::~PtyPair() {
    Unplug();
}

void PtyPair::MapAs(int port) const {
    CIniFile(CProgramFolder::File(QStringLiteral("serial.ini")))
        .WriteString(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(port), m_slavePath);
}

QByteArray PtyPair::ReadMaster(int count, int timeoutMs) const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray bytes;
    while (bytes.size() < count) {
        // Recomputed for each chunk, so slow arrivals cannot stretch the total wait; on timeout
        // the bytes read so far are returned.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd pfd{m_master, POLLIN, 0};
        if (left <= 0 || poll(&pfd, 1, int(left)) <= 0 || !(pfd.revents & POLLIN))
            break;
        char chunk[512];
        const ssize_t got = read(m_master, chunk, std::min<qsizetype>(sizeof chunk, count - bytes.size()));
        if (got <= 0)
            break;
        bytes.append(chunk, got);
    }
    return bytes;
}

bool PtyPair::WriteMaster(const QByteArray& bytes) const {
    return write(m_master, bytes.constData(), bytes.size()) == bytes.size();
}

void PtyPair::Unplug() {
    if (m_slaveHold >= 0)
        close(m_slaveHold);
    if (m_master >= 0)
        close(m_master);
    // Makes a second Unplug do nothing.
    m_slaveHold = m_master = -1;
}
