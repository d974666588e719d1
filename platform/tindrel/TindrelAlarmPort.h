#pragma once

#include <QByteArray>

#include <mutex>

// A serial port opened raw (termios) for the alarm-output board; writes
// whole frames. Closed by its destructor.
class CTindrelAlarmPort {
public:
    CTindrelAlarmPort() = default;
    ~CTindrelAlarmPort();
    CTindrelAlarmPort(const CTindrelAlarmPort&) = delete;
    CTindrelAlarmPort& operator=(const CTindrelAlarmPort&) = delete;

    bool Open(const QByteArray& device, int baudRate);
    bool Write(const QByteArray& bytes);

private:
    std::mutex m_mutex;
    int m_fd = -1;
};
