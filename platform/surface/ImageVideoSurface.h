#pragma once

#include "platform/surface/VideoSurface.h"

#include <condition_variable>
#include <mutex>

// A video surface that keeps the last frame in an image (tests, benchmarks).
class CImageVideoSurface : public VideoSurface {
public:
    explicit CImageVideoSurface(QSize size);

    QSize SurfaceSize() const override;
    void PresentFrame(const QImage& frame) override;

    void SetSurfaceSize(QSize size);
    QImage LastFrame() const;
    int FrameCount() const;
    // Waits until at least count frames have arrived; false after timeoutMs.
    bool WaitForFrames(int count, int timeoutMs) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    QSize m_size;
    QImage m_lastFrame;
    int m_frameCount = 0;
};
