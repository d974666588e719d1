/*
 * Moves bytes between a tty and an owner object through one thread. Open prepares device and
 * buffer, StartCommThread starts Run, and Run waits on the device, reads arrived bytes, compares
 * the line counters and writes a waiting text, posting messages about what it finds. WriteText
 * hands its text over in m_writeBuffer, wakes the thread and waits on m_written until the request
 * is done or the thread has ended. The event mask and the time-outs change only while no thread
 * runs, so Run reads them without a lock.
 */
#include "alarms/SerialPort.h"

#include "alarms/SerialDeviceMap.h"
#include "common/MessageEvent.h"

#include <algorithm>
#include <cstring>
#include <linux/serial.h>

namespace {

constexpr uint32_t kLineEvents = EV_CTS | EV_BREAK | EV_ERR | EV_RING;
// The line's event counters are compared this often while such events are
// asked for.
constexpr int kLinePollMs = 100;
constexpr char kEventChar = 'q';

} // namespace

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort() {
    Close();
}

bool CSerialPort::Open(QObject* owner, int port, int baudRate, char parity, int dataBits, int stopBits,
                       uint32_t eventMask, int writeBufferSize, const SerialTimeouts& timeouts) {
    StopThread();
    {
        std::lock_guard lock(m_mutex);
        // At least one byte, so that size() - 1 in WriteText cannot wrap below zero.
        m_writeBuffer.assign(static_cast<size_t>(std::max(writeBufferSize, 1)), '\0');
        m_writeRequested = false;
    }
    m_owner = owner;
    m_port = port;
    m_eventMask = eventMask;
    m_timeouts = timeouts;
    m_hungUp = false;
    m_lineCountsKnown = false;
    if (!m_device.Open(CSerialDeviceMap::DevicePath(port)))
        return false;
    m_device.Configure(SerialLineSettings{baudRate, parity, dataBits, stopBits});
    m_device.Purge();
    return true;
}

bool CSerialPort::StartCommThread() {
    if (m_thread.joinable())
        return true;
    m_stopping = false;
    // Set here rather than in Run: a WriteText right after the start would otherwise take the
    // thread for dead and withdraw its text.
    m_threadAlive = true;
    m_device.Purge(); // before the thread starts: bytes that arrive later are read
    try {
        m_thread = std::thread(&CSerialPort::Run, this);
    } catch (const std::system_error&) {
        m_threadAlive = false;
        return false;
    }
    return true;
}

void CSerialPort::WriteText(const char* text) {
    std::lock_guard turn(m_writerTurn);
    std::unique_lock lock(m_mutex);
    if (m_writeBuffer.empty() || text == nullptr)
        return;
    const size_t length = std::min(std::strlen(text), m_writeBuffer.size() - 1);
    std::memcpy(m_writeBuffer.data(), text, length);
    m_writeBuffer[length] = '\0';
    m_bytesToWrite = length;
    m_writeRequested = true;
    m_device.Wake();
    // Releases m_mutex while waiting, which lets WritePending take the text. Without a running
    // thread the test holds at once and nothing is written.
    m_written.wait_for(lock, std::chrono::milliseconds(kWriteWaitMs),
                       [this] { return !m_writeRequested || !m_threadAlive; });
    // Withdraws a text the thread has not picked up, so it is not sent late.
    m_writeRequested = false;
}

void CSerialPort::Close() {
    StopThread();
    m_device.Close();
}

void CSerialPort::StopThread() {
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    m_device.Wake();
    m_thread.join();
}

void CSerialPort::Run() {
    const bool watchLine = (m_eventMask & kLineEvents) != 0;
    while (!m_stopping) {
        const int timeout = watchLine && !m_hungUp ? kLinePollMs : -1;
        // Without EV_RXCHAR input is not watched: nothing would read it, and each wait would end
        // at once.
        const auto result = m_device.WaitInput(timeout, !m_hungUp, (m_eventMask & EV_RXCHAR) != 0);
        if (m_stopping)
            break;
        if (result == CSerialDevice::WaitResult::Readable)
            ReadPending();
        else if (result == CSerialDevice::WaitResult::Hangup)
            m_hungUp = true; // unplugged: only writes (which fail) and Close remain
        if (watchLine && !m_hungUp)
            CheckLineEvents();
        WritePending();
    }
    {
        // The flag changes under m_mutex so that it cannot slip between a writer's test and its
        // sleep, which would miss the notification.
        std::lock_guard lock(m_mutex);
        m_threadAlive = false;
    }
    m_written.notify_all();
}

void CSerialPort::ReadPending() {
    char bytes[256];
    while (!m_stopping) {
        const ssize_t got = m_device.ReadPending(bytes, sizeof bytes);
        if (got < 0)
            m_hungUp = true;
        if (got <= 0)
            return;
        // The cast keeps bytes above 127 positive: 0xE9 is posted as 233.
        for (ssize_t i = 0; i < got; ++i)
            Notify(WM_SERIAL_RXCHAR, static_cast<unsigned char>(bytes[i]));
        if ((m_eventMask & EV_RXFLAG) && std::find(bytes, bytes + got, kEventChar) != bytes + got)
            Notify(WM_SERIAL_RXFLAG, 0);
    }
}

void CSerialPort::WritePending() {
    // m_mutex stays held through the write, so a writer whose wait runs out cannot replace or
    // withdraw the text halfway.
    std::unique_lock lock(m_mutex);
    if (!m_writeRequested)
        return;
    m_device.DiscardInput(); // pending input is discarded before every write
    const int error = m_device.Write(m_writeBuffer.data(), m_bytesToWrite, WriteTimeoutMs(m_bytesToWrite));
    if (error != 0)
        Notify(WM_SERIAL_WRITE_ERROR, error == ETIMEDOUT ? -1 : error);
    m_writeRequested = false;
    lock.unlock();
    m_written.notify_all();
}

int CSerialPort::WriteTimeoutMs(size_t size) const {
    // Multiplier 10 and constant 100 give 300 ms for 20 bytes; the 64-bit product keeps a large
    // multiplier from wrapping at 32 bits.
    const uint64_t total = uint64_t(m_timeouts.writeTotalMultiplier) * size + m_timeouts.writeTotalConstant;
    // No limit on the port still ends within the writer's wait.
    return total == 0 ? kWriteWaitMs : static_cast<int>(std::min<uint64_t>(total, kWriteWaitMs));
}

void CSerialPort::CheckLineEvents() {
    LineCounts now;
    if (!ReadLineCounts(now))
        return;
    // The first reading only sets the baseline, as the counters may already hold events from
    // before Open. Three breaks between two readings give one message.
    if (m_lineCountsKnown) {
        const struct {
            uint32_t event;
            uint32_t message;
            bool changed;
        } changes[] = {
            {EV_CTS, WM_SERIAL_CTS, now.cts != m_lineCounts.cts},
            {EV_BREAK, WM_SERIAL_BREAK, now.brk != m_lineCounts.brk},
            {EV_ERR, WM_SERIAL_ERROR, now.errors != m_lineCounts.errors},
            {EV_RING, WM_SERIAL_RING, now.ring != m_lineCounts.ring},
        };
        for (const auto& change : changes) {
            if (change.changed && (m_eventMask & change.event))
                Notify(change.message, 0);
        }
    }
    m_lineCounts = now;
    m_lineCountsKnown = true;
}

bool CSerialPort::ReadLineCounts(LineCounts& counts) {
    serial_icounter_struct icount{};
    if (!m_device.QueryCounters(icount))
        return false;
    counts.cts = icount.cts;
    counts.brk = icount.brk;
    counts.errors = icount.frame + icount.overrun + icount.parity + icount.buf_overrun;
    counts.ring = icount.rng;
    return true;
}

void CSerialPort::Notify(uint32_t message, intptr_t wParam) {
    if (m_owner)
        PostMessage(m_owner, message, wParam, m_port);
}
