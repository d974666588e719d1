#pragma once

class CVideoChannel;

// The per-second alarm linkage as a channel sees it: the cruise the channel
// runs and the TV-wall links collected for it. GUI thread.
class IChannelLinkage {
public:
    virtual ~IChannelLinkage() = default;

    // Stops a running cruise: countdown cleared, state 0, the route's
    // on-screen title cleared.
    virtual void StopCruise(CVideoChannel* channel) = 0;
    // Frees the channel's queued TV-wall links (a CTvWallLinkQueue).
    virtual void ClearTvWallQueue(CVideoChannel* channel) = 0;
};
