#pragma once

#include "alarms/SerialDevice.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Notifications to the owner; lParam is always the port number.
constexpr uint32_t WM_SERIAL_BREAK = 1642;
constexpr uint32_t WM_SERIAL_CTS = 1643;
constexpr uint32_t WM_SERIAL_ERROR = 1645;
constexpr uint32_t WM_SERIAL_RING = 1646;
constexpr uint32_t WM_SERIAL_RXCHAR = 1648;       // wParam: the byte read
constexpr uint32_t WM_SERIAL_RXFLAG = 1649;       // the event character 'q' was read
constexpr uint32_t WM_SERIAL_WRITE_ERROR = 1651;  // wParam: errno of the write, -1 when it timed out

// Event mask bits given to Open.
constexpr uint32_t EV_RXCHAR = 0x0001;
constexpr uint32_t EV_RXFLAG = 0x0002;
constexpr uint32_t EV_CTS = 0x0008;
constexpr uint32_t EV_BREAK = 0x0040;
constexpr uint32_t EV_ERR = 0x0080;
constexpr uint32_t EV_RING = 0x0100;

// The five time-outs of a port in milliseconds; a write ends within
// writeTotalMultiplier * bytes + writeTotalConstant (0: within the writer's
// wait). Reads never wait: the thread is woken by arriving bytes.
struct SerialTimeouts {
    uint32_t readInterval = 0;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    uint32_t writeTotalMultiplier = 0;
    uint32_t writeTotalConstant = 0;
};

// A COM port ("COM<n>", mapped by CSerialDeviceMap) with a communication
// thread that reads the port, writes texts and tells the owner about the
// port's events by posted messages.
// Threads: Open, StartCommThread and Close belong to the owner's thread;
// WriteText may be called from any thread, writers take turns (one text at a
// time). While the thread runs only it touches the device. Close and the
// destructor stop and join the thread first: once they return, nothing more
// is posted to the owner.
class CSerialPort {
public:
    // How long WriteText waits for its text to be written.
    static constexpr int kWriteWaitMs = 5000;

    CSerialPort();
    virtual ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens the port (ending a running thread and closing an open port
    // first). False only when the port does not open; settings the line
    // cannot take leave it open as it was. The thread is not started.
    bool Open(QObject* owner, int port, int baudRate, char parity, int dataBits, int stopBits,
              uint32_t eventMask, int writeBufferSize, const SerialTimeouts& timeouts = {});
    bool StartCommThread();
    bool IsOpen() const { return m_device.IsOpen(); }
    // Writes the text (cut to the write buffer less one byte) and waits at
    // most kWriteWaitMs for it; a failed write shows as WM_SERIAL_WRITE_ERROR.
    void WriteText(const char* text);
    void Close();

private:
    struct LineCounts {
        int cts = 0, brk = 0, errors = 0, ring = 0;
    };

    void StopThread();
    void Run();
    void ReadPending();
    void WritePending();
    void CheckLineEvents();
    bool ReadLineCounts(LineCounts& counts);
    void Notify(uint32_t message, intptr_t wParam);
    int WriteTimeoutMs(size_t size) const;

    CSerialDevice m_device;
    QObject* m_owner = nullptr; // outlives the open port
    int m_port = 0;
    uint32_t m_eventMask = 0;
    SerialTimeouts m_timeouts;
    LineCounts m_lineCounts;
    bool m_lineCountsKnown = false;
    bool m_hungUp = false;

    std::mutex m_writerTurn; // one writer at a time
    std::mutex m_mutex;      // guards what follows
    std::condition_variable m_written;
    std::vector<char> m_writeBuffer;
    size_t m_bytesToWrite = 1;
    bool m_writeRequested = false;

    std::atomic<bool> m_threadAlive{false};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
