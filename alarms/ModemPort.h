#pragma once

#include "alarms/SerialDevice.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// The GSM modem's COM port: a read thread collects the modem's answers in a
// 1024-byte receive buffer (bytes that do not fit are dropped) and calls the
// owner's callback after each arrival, on that thread.
// Threads: Open and Close belong to one owner thread; Write, Read and
// ClearReceived may be called from any thread. Close joins the read thread:
// once it returns, the callback is not called again; a write that runs
// beside Close ends before the device is closed.
class CModemPort {
public:
    // Called with 1 and the bytes held after each arrival.
    using Callback = std::function<void(int event, int held)>;
    static constexpr int kReceiveBufferSize = 1024;

    CModemPort() = default;
    ~CModemPort();
    CModemPort(const CModemPort&) = delete;
    CModemPort& operator=(const CModemPort&) = delete;

    // Port number (1 = COM1), line settings and callback for the next Open.
    void Configure(int port, const SerialLineSettings& settings, Callback callback);
    // Closes first; false when the port does not open, refuses the settings
    // or the read thread does not start (LastError() then holds errno).
    bool Open();
    void Close();
    bool IsOpen() const { return m_open; }
    int LastError() const { return m_lastError; }

    // The bytes written; 0 when the port is not open or the write failed.
    int Write(const char* data, int size);
    // Moves at most max held bytes into buffer; 0 when not open.
    int Read(char* buffer, int max);
    void ClearReceived();

private:
    void Run();
    // False when the device failed (hung up).
    bool Receive();

    int m_port = 0;
    SerialLineSettings m_settings;
    Callback m_callback;
    CSerialDevice m_device;
    std::mutex m_deviceMutex; // between writers and Open/Close
    std::atomic<bool> m_open{false};
    std::atomic<int> m_lastError{0};
    std::mutex m_mutex; // guards the receive buffer
    std::array<char, kReceiveBufferSize> m_buffer{};
    int m_held = 0;
    std::thread m_thread;
};
