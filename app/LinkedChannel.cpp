/*
 * Assembles a video channel with its recorder and, when a link host is given, its alarm linkage;
 * without one, Linkage users must expect null.
 */
#include "app/LinkedChannel.h"

CLinkedChannel::CLinkedChannel(IChannelHost& host, CTermCamera& camera, CDiskAdmin& disks, IAlarmLinkHost* linkHost)
    : CVideoChannel(host, &camera) {
    recorder = std::make_unique<CChannelRecorder>(*this, disks);
    SetRecorder(recorder.get());
    if (!linkHost)
        return;
    linkage = std::make_unique<CChannelLinkage>(*this, host, *linkHost);
    // The callback holds a bare pointer, so the recorder must still exist whenever the linkage
    // fires it.
    linkage->SetTimedSnapshot([parts = recorder.get()] { parts->SaveJpegToLocal(); });
    SetLinkage(linkage.get());
}
