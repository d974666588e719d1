#pragma once

#include <functional>

// The PCM format a capture asks for.
struct AUDIO_FORMAT {
    int nChannels = 1;
    int nSamplesPerSec = 8000;
    int wBitsPerSample = 16;

    int BlockAlign() const { return nChannels * wBitsPerSample / 8; }
    int AvgBytesPerSec() const { return nSamplesPerSec * BlockAlign(); }
};

// Where captured PCM comes from: the desktop's audio input, or a source of
// a test. Recorded bytes arrive in pieces of any size on the device's own
// thread.
class IAudioDevice {
public:
    using Deliver = std::function<void(const char* data, int bytes)>;

    virtual ~IAudioDevice() = default;
    // Opens the default input in the format and starts delivering; false
    // when there is no input device or it refuses the format.
    virtual bool Open(const AUDIO_FORMAT& format, Deliver deliver) = 0;
    // Stops delivering. When it returns, no delivery runs and none will
    // follow; the wait for the device's thread is bounded.
    virtual void Close() = 0;
};
