#pragma once

#include "video/AudioDevice.h"

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class QObject;

// Posted to the owner for each block that comes back after Stop (at most
// four, one per capture buffer); wParam 0, lParam 0.
constexpr uint32_t WM_AUDIO_INPUT_STOPPED = 1336;

// Captures the microphone as 8000 Hz, 16-bit, mono PCM and hands every
// block of a tenth of a second (1600 bytes) to the owner's callback, on the
// device's thread. Start, Stop and Close belong to the owner's thread.
// After Close returns no callback runs.
class CAudioInput {
public:
    using DataCallback = void (*)(const char* data, int bytes, void* user);

    static constexpr int kBuffers = 4;

    // Captures from the device (the desktop's input when null).
    explicit CAudioInput(std::unique_ptr<IAudioDevice> device = nullptr);
    virtual ~CAudioInput();
    CAudioInput(const CAudioInput&) = delete;
    CAudioInput& operator=(const CAudioInput&) = delete;

    // The capture format: PCM, 1 channel, 8000 Hz, 16 bits.
    static AUDIO_FORMAT Format();

    // -1 while a device is open; otherwise opens it in Format() and
    // captures: 0, or -1 (and closed) when the device is missing or refuses.
    int Start();
    // m_nBlock = a tenth of the format's bytes per second; 0 when capturing.
    int Open(const AUDIO_FORMAT& format);
    // Blocks that come back from now on are dropped, each posting
    // WM_AUDIO_INPUT_STOPPED to the owner; the device stays open. 1.
    int Stop();
    // Closes the device, waiting for the block being handed on. 0; harmless
    // when nothing is open.
    int Close();

    // Records from the device from the next Start on; false (the device
    // stays) while one is open.
    bool SetDevice(std::unique_ptr<IAudioDevice> device);

    bool IsOpen() const { return m_bOpen; }
    bool IsRunning() const { return m_bRunning; }
    int BlockBytes() const { return m_nBlock; }

    // Set by the owner before the first start.
    DataCallback m_pfnData = nullptr; // null: blocks are dropped
    void* m_pUser = nullptr;
    QObject* m_pOwner = nullptr; // receives WM_AUDIO_INPUT_STOPPED

private:
    void Receive(const char* data, int bytes);
    void HandBlock(const char* block);

    std::unique_ptr<IAudioDevice> m_device;
    std::atomic<int> m_bStopping{1};
    bool m_bOpen = false;
    bool m_bRunning = false;
    int m_nBlock = 0;

    std::mutex m_deliveryMutex; // the delivery path against Close
    bool m_bDelivering = false;  // under m_deliveryMutex: deliveries are taken
    QByteArray m_pending;        // recorded bytes short of a block (device thread)
    int m_nStoppedPosts = 0;     // messages posted since Stop (device thread)
};
