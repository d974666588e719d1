#pragma once

#include "platform/ravelink/Ravelink.h"

#include <QSize>
#include <functional>

// What people screening needs of the screening camera's channel. The main
// window implements it over the camera's CVideoChannel.
// Threads: StreamHandle is read by the screening loop with the device tree's
// lock held; everything else runs on the GUI thread.
class IScreeningChannel {
public:
    virtual ~IScreeningChannel() = default;

    // The camera SDK's stream handle, -1 when none.
    virtual int StreamHandle() const = 0;
    // The video size the channel read when its stream linked with the
    // screening flag set.
    virtual QSize VideoSize() const = 0;
    // The channel's screening flag.
    virtual void SetScreening(bool on) = 0;
    // The measuring square, drawn green over the live video.
    virtual void SetHeadRegion(const RAVEL_RECT& region) = 0;
    // Called on the GUI thread with true when the stream has linked and
    // false when the link was lost; an empty function removes it.
    virtual void SetLinkStateCallback(std::function<void(bool)> callback) = 0;
    // Closes the stream and opens it again (OpenChannel(false, false), then
    // OpenChannel(true, true)).
    virtual void Reopen() = 0;
};
