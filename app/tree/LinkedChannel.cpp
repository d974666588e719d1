#include "app/tree/LinkedChannel.h"

#include "video/ICellView.h"

CLinkedChannel::CLinkedChannel(IChannelHost& host, CTermCamera& camera, CDiskAdmin& disks, IAlarmLinkHost* linkHost)
    : CVideoChannel(host, &camera) {
    recorder = std::make_unique<CChannelRecorder>(*this, disks, CellHooks());
    SetRecorder(recorder.get());
    if (!linkHost)
        return;
    linkage = std::make_unique<CChannelLinkage>(*this, host, *linkHost);
    linkage->SetTimedSnapshot([parts = recorder.get()] { parts->SaveTimedJpeg(); });
    SetLinkage(linkage.get());
}

// The snapshot results go to the main cell that shows the channel (GUI
// thread: the recorder reports only the results of menu commands and of
// timed snapshots). The record icon may change on an SDK thread (an alarm
// recording): it is posted to the attached cell.
CChannelRecorder::Hooks CLinkedChannel::CellHooks() {
    CChannelRecorder::Hooks hooks;
    hooks.showRecordIcon = [this](int reasons) { PostRecordIcon(reasons != 0); };
    hooks.showMessage = [this](const QString& text) {
        if (ICellView* cell = MainCell())
            cell->ShowCellMessage(text);
    };
    hooks.pictureStored = [this](const QString&) {
        if (ICellView* cell = MainCell())
            cell->PlayCaptureSound();
    };
    return hooks;
}
