#pragma once

// The live URL stream of a camera of a URL-stream device (CVideoStream).
class IVideoStream {
public:
    virtual ~IVideoStream() = default;

    // Stops playing; keepCell leaves the stream attached to its cell.
    virtual void Stop(bool keepCell) = 0;
    // Stores the current picture; showResult tells the operator the outcome.
    virtual void TakeSnapshot(bool showResult) = 0;
};
