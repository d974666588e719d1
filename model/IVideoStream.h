#pragma once

class ISecondTicks;

// The live URL stream of a camera of a URL-stream device (CVideoStream).
class IVideoStream {
public:
    virtual ~IVideoStream() = default;

    // Stops playing; keepCell leaves the stream attached to its cell.
    virtual void Stop(bool keepCell) = 0;
    // Stores the current picture; showResult tells the operator the outcome.
    virtual void TakeSnapshot(bool showResult) = 0;
    // The stream's per-second work for the main window's device walk; null
    // when it has none.
    virtual ISecondTicks* SecondTicks() { return nullptr; }
};
