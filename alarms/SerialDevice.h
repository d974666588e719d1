#pragma once

#include "alarms/SerialLineSettings.h"

#include <QString>
#include <linux/serial.h>
#include <cstddef>
#include <sys/types.h>

// One open serial device (a tty) with a wake-up handle for the thread that
// waits on it. The device is opened for this process alone (no sharing) and
// never becomes its controlling terminal. Not thread-safe: the owner guards
// the calls that may overlap; Wake() may be called from any thread.
class CSerialDevice {
public:
    enum class WaitResult { Readable, Woken, Hangup, Timeout };

    CSerialDevice();
    ~CSerialDevice();
    CSerialDevice(const CSerialDevice&) = delete;
    CSerialDevice& operator=(const CSerialDevice&) = delete;

    // Opens the tty at path (closing one that is open); false when it does
    // not open or is not a tty.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Sets the line; false when the settings do not fit or the tty refuses.
    bool Configure(const SerialLineSettings& settings);
    // Discards pending input and output.
    void Purge();
    // Discards pending input only (output already written stays on its way).
    void DiscardInput();

    // Writes all bytes within timeoutMs; 0 on success, else the errno value
    // (ETIMEDOUT when the time ran out, EBADF when closed).
    int Write(const char* data, size_t size, int timeoutMs);
    // Reads what is pending, at most max bytes, without waiting; 0 when
    // nothing is pending, -1 when the device failed or hung up.
    ssize_t ReadPending(char* buffer, size_t max);

    // Waits up to timeoutMs (-1 without limit) until Wake() is called or,
    // when watchDevice is set, the device hangs up or (with watchInput) input
    // is pending. A wake-up is consumed.
    WaitResult WaitInput(int timeoutMs, bool watchDevice = true, bool watchInput = true);
    void Wake();

    // The line's event counters (breaks, errors, modem lines); false where
    // the device keeps none (a pty).
    bool QueryCounters(serial_icounter_struct& counters) const;

private:
    int m_fd = -1;
    int m_wakeFd = -1;
};
