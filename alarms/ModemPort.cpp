/*
 * Runs the modem's serial device with one read thread. Open configures the device and starts Run,
 * which passes each arrival to Receive; Receive fills the buffer that Read empties. m_deviceMutex
 * keeps writers apart from Open and Close, m_mutex covers the received bytes. The read thread uses
 * the device without m_deviceMutex, which holds because the device is opened before that thread
 * starts and closed after it is joined.
 */
#include "alarms/ModemPort.h"

#include "alarms/SerialDeviceMap.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

// A write ends within 2000 ms per byte plus 50 ms, and never later than the
// longest wait of the modem dialogue.
int WriteTimeoutMs(int size) {
    // 9 bytes get 18050 ms; 10 bytes would get 20050 and are cut to 20000.
    return static_cast<int>(std::min<long long>(2000LL * size + 50, 20000));
}

} // namespace

CModemPort::~CModemPort() {
    Close();
}

void CModemPort::Configure(int port, const SerialLineSettings& settings, Callback callback) {
    m_port = port;
    m_settings = settings;
    m_callback = std::move(callback);
}

bool CModemPort::Open() {
    Close();
    ClearReceived();
    std::lock_guard lock(m_deviceMutex);
    if (!m_device.Open(CSerialDeviceMap::DevicePath(m_port)) || !m_device.Configure(m_settings)) {
        m_lastError = errno;
        m_device.Close();
        return false;
    }
    // Set before the thread starts, since Run leaves its loop as soon as it finds m_open false.
    m_open = true;
    try {
        m_thread = std::thread(&CModemPort::Run, this);
    } catch (const std::system_error& error) {
        m_lastError = error.code().value();
        m_open = false;
        m_device.Close();
        return false;
    }
    return true;
}

void CModemPort::Close() {
    // Cleared before the lock is taken, so a writer waiting for m_deviceMutex finds the port
    // closed and returns 0. Close must not run inside the callback: the read thread cannot join
    // itself.
    m_open = false;
    if (m_thread.joinable()) {
        m_device.Wake();
        m_thread.join();
    }
    std::lock_guard lock(m_deviceMutex); // a write in progress ends first
    m_device.Purge();
    m_device.Close();
}

int CModemPort::Write(const char* data, int size) {
    std::lock_guard lock(m_deviceMutex);
    if (!m_open || size <= 0)
        return 0;
    const int error = m_device.Write(data, static_cast<size_t>(size), WriteTimeoutMs(size));
    if (error != 0) {
        m_lastError = error;
        return 0;
    }
    return size;
}

int CModemPort::Read(char* buffer, int max) {
    if (!m_open || max <= 0)
        return 0;
    std::lock_guard lock(m_mutex);
    const int count = std::min(max, m_held);
    std::memcpy(buffer, m_buffer.data(), count);
    std::memmove(m_buffer.data(), m_buffer.data() + count, m_held - count);
    m_held -= count;
    return count;
}

void CModemPort::ClearReceived() {
    std::lock_guard lock(m_mutex);
    m_held = 0;
}

void CModemPort::Run() {
    bool watchDevice = true;
    while (m_open) {
        const auto result = m_device.WaitInput(-1, watchDevice);
        if (!m_open)
            break;
        const bool failed = result == CSerialDevice::WaitResult::Hangup ||
                            (result == CSerialDevice::WaitResult::Readable && !Receive());
        // A hung-up device would end each wait at once and make the loop spin, so from here only
        // the wake-up is watched until Close.
        if (failed)
            watchDevice = false; // unplugged: writes fail, answers stop
    }
}

bool CModemPort::Receive() {
    char bytes[kReceiveBufferSize];
    const ssize_t got = m_device.ReadPending(bytes, sizeof bytes);
    if (got < 0) {
        m_device.Purge();
        return false;
    }
    int held = 0;
    {
        std::lock_guard lock(m_mutex);
        // An arrival is kept whole or dropped whole, and at most 1023 bytes are held: 1000 held
        // plus 23 fit, 1000 plus 24 do not.
        if (m_held + got < kReceiveBufferSize) {
            std::memcpy(m_buffer.data() + m_held, bytes, static_cast<size_t>(got));
            m_held += static_cast<int>(got);
        }
        held = m_held;
    }
    // Called after m_mutex is released, so the callback may call Read.
    if (held > 0 && m_callback)
        m_callback(1, held);
    return true;
}
