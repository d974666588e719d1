#pragma once

#include <QImage>
#include <QSize>

// Where a vendor library (camera SDK, decoder preview, URL player) draws its
// live picture in place of a window: a widget in the program, an image in
// tests. The library composes each frame
// at the surface's size (with any overlay already painted) and hands it over
// on one of its threads, so both functions must be safe to call from any
// thread. A surface may be deleted once no stream draws into it any more
// (detached, hidden by its stream's close, or the stream closed).
class VideoSurface {
public:
    virtual ~VideoSurface() = default;

    // The size frames are drawn at (the window's client size); an empty size
    // draws nothing.
    virtual QSize SurfaceSize() const = 0;
    // A finished frame, called on a library thread.
    virtual void PresentFrame(const QImage& frame) = 0;
};
