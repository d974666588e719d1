#pragma once

#include "video/AudioDevice.h"

#include <QByteArray>
#include <memory>
#include <mutex>
#include <optional>

// A microphone for tests: Push hands recorded bytes on, from the caller's
// thread, as the device's thread would. The state outlives the device so
// that a test can still push after the capture closed it.
class FakeAudioDevice : public IAudioDevice {
public:
    struct State {
        std::mutex mutex;
        bool present = true;               // false: no input device
        std::optional<AUDIO_FORMAT> format; // what the last Open asked for
        Deliver deliver;                    // set while open
        int opens = 0;
        int closes = 0;

        // What the device records next; false when it is not open.
        bool Push(const QByteArray& bytes) {
            std::lock_guard lock(mutex);
            if (!deliver)
                return false;
            deliver(bytes.constData(), int(bytes.size()));
            return true;
        }
        bool IsOpen() {
            std::lock_guard lock(mutex);
            return bool(deliver);
        }
    };

    explicit FakeAudioDevice(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    bool Open(const AUDIO_FORMAT& format, Deliver deliver) override {
        std::lock_guard lock(m_state->mutex);
        ++m_state->opens;
        m_state->format = format;
        if (!m_state->present)
            return false;
        m_state->deliver = std::move(deliver);
        return true;
    }
    void Close() override {
        std::lock_guard lock(m_state->mutex);
        ++m_state->closes;
        m_state->deliver = nullptr;
    }

private:
    std::shared_ptr<State> m_state;
};

// Bytes 0, 1, 2, ... as 16-bit samples: a recording whose blocks show
// where they were cut.
inline QByteArray CountingPcm(int offset, int bytes) {
    QByteArray pcm(bytes, 0);
    for (int i = 0; i < bytes; ++i)
        pcm[i] = char((offset + i) & 0xFF);
    return pcm;
}
