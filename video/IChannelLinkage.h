#pragma once

class CVideoChannel;
class ISecondTicks;

// The per-second alarm linkage as a channel sees it: the cruise the channel
// runs, the TV-wall links collected for it, and the channel's one second of
// timed work. GUI thread.
class IChannelLinkage {
public:
    virtual ~IChannelLinkage() = default;

    // Stops a running cruise: countdown cleared, state 0, the route's
    // on-screen title cleared.
    virtual void StopCruise(CVideoChannel* channel) = 0;
    // Frees the channel's queued TV-wall links (a CTvWallLinkQueue).
    virtual void ClearTvWallQueue(CVideoChannel* channel) = 0;
    // The channel's per-second work for the main window's device walk; null
    // when it has none.
    virtual ISecondTicks* SecondTicks() { return nullptr; }
};
