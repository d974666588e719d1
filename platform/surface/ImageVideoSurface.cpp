/*
 * Stores the latest frame and a running count under one mutex, and wakes waiting threads whenever
 * a frame arrives.
 */
#include "platform/surface/ImageVideoSurface.h"

#include <chrono>

CImageVideoSurface::CImageVideoSurface(QSize size) : m_size(size) {}

QSize CImageVideoSurface::SurfaceSize() const {
    std::lock_guard lock(m_mutex);
    return m_size;
}

void CImageVideoSurface::PresentFrame(const QImage& frame) {
    {
        std::lock_guard lock(m_mutex);
        m_lastFrame = frame;
        ++m_frameCount;
    }
    // Notifying after the lock is released lets a woken waiter take the mutex at once.
    m_arrived.notify_all();
}

void CImageVideoSurface::SetSurfaceSize(QSize size) {
    std::lock_guard lock(m_mutex);
    m_size = size;
}

QImage CImageVideoSurface::LastFrame() const {
    std::lock_guard lock(m_mutex);
    return m_lastFrame;
}

int CImageVideoSurface::FrameCount() const {
    std::lock_guard lock(m_mutex);
    return m_frameCount;
}

bool CImageVideoSurface::WaitForFrames(int count, int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    // The count runs from construction, so frames that came before the call also satisfy the wait.
    return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_frameCount >= count; });
}
