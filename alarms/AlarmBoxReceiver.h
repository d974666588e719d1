#pragma once

#include <array>
#include <cstdint>
#include <mutex>

// The bytes the alarm box sent, between the camera library's serial callback
// (Append, any thread) and the polling thread (ParseReply). Holds at most
// 1024 bytes: when new bytes do not fit, the held ones are discarded; of a
// single chunk larger than the buffer only its last 1024 bytes are kept.
class CAlarmBoxReceiver {
public:
    static constexpr int kCapacity = 1024;

    void Append(const char* data, int length);
    void Clear();
    bool HasBytes() const;
    int Count() const;

    // Scans for the first valid input-state frame of the box address,
    // removing every frame it looks at and the stray bytes before it; the
    // frame's 16 input bits, or -1 when no valid frame is complete. Bytes
    // after an incomplete frame, or without any start byte, stay.
    int ParseReply(uint8_t address);

private:
    void RemoveFront(int count);

    mutable std::mutex m_mutex;
    std::array<uint8_t, kCapacity> m_buffer{};
    int m_count = 0;
};
