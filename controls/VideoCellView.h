#pragma once

#include <QString>

// What a video surface needs of the preview cell that owns it.
class IVideoCellView {
public:
    virtual ~IVideoCellView() = default;
    // The cell's channel has a stream open, linked, with its preview on.
    virtual bool IsShowingStream() const = 0;
    // The text drawn over the surface; empty for none (assistant cells).
    virtual QString SurfaceCaption() const = 0;
};
