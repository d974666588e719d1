#pragma once

#include "video/ChannelLinkage.h"
#include "video/ChannelRecorder.h"
#include "video/VideoChannel.h"

#include <memory>

class CDiskAdmin;
class IAlarmLinkHost;

// What a live channel uses and must outlive it: as a base declared before the
// channel it is destroyed after the channel has closed its stream.
struct LinkedChannelParts {
    std::unique_ptr<CChannelRecorder> recorder;
    std::unique_ptr<CChannelLinkage> linkage;
};

// A camera channel of the main window with its local recorder, and its alarm
// linkage (with timed snapshots) when the main window's side is given.
class CLinkedChannel : private LinkedChannelParts, public CVideoChannel {
public:
    CLinkedChannel(IChannelHost& host, CTermCamera& camera, CDiskAdmin& disks, IAlarmLinkHost* linkHost);

    CChannelRecorder& Recorder() const { return *recorder; }
    // Null without the main window's side.
    CChannelLinkage* Linkage() const { return linkage.get(); }

private:
    CChannelRecorder::Hooks CellHooks();
};
