#pragma once

#include "video/AudioDevice.h"

#include <memory>

#include <QThread>

// The desktop's default audio input through Qt Multimedia, read on a thread
// of its own.
class CQtAudioDevice : public IAudioDevice {
public:
    // How long opening and closing wait for the capture thread.
    static constexpr int kWaitMs = 2000;

    CQtAudioDevice() = default;
    ~CQtAudioDevice() override;
    CQtAudioDevice(const CQtAudioDevice&) = delete;
    CQtAudioDevice& operator=(const CQtAudioDevice&) = delete;

    bool Open(const AUDIO_FORMAT& format, Deliver deliver) override;
    void Close() override;

private:
    std::unique_ptr<QThread> m_thread; // the reader on it is deleted when it finishes
};
