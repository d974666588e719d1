/*
 * Carries out toolbar and key commands on whichever cell is selected at that moment. Each
 * operation goes through the small lookup functions at the end, which give null when no cell is
 * selected or the cell lacks the object, so the callers test the pointer and otherwise do nothing.
 * No pointer is kept between calls, as the selection may change or a channel may close.
 */
#include "app/MainActiveCell.h"

#include "app/LinkedChannel.h"
#include "common/GlobalHelpers.h"
#include "video/BackVideo.h"
#include "video/VideoStream.h"
#include "video/VideoWnd.h"

bool CMainActiveCell::Exists() const {
    return Cell() != nullptr;
}

CTermCamera* CMainActiveCell::ChannelCamera() const {
    const CVideoChannel* channel = Channel();
    return channel ? channel->Camera() : nullptr;
}

void CMainActiveCell::Disconnect() {
    // Channel and stream are handled independently, so whichever the cell has is closed.
    if (CVideoChannel* channel = Channel())
        channel->OpenChannel(false, false);
    if (CVideoStream* stream = Stream())
        stream->Stop(true);
}

// The channel's picture, else the stream's; the right is tested first, as
// the cell's own snapshot command does.
void CMainActiveCell::LocalSnapshot() {
    if (!Exists())
        return;
    // Without the right the operator gets a message; without a selected cell the command ends
    // silently before this test.
    if (!GetUserRight(kSnapshotRight)) {
        m_showMessage(kTextNoRight);
        return;
    }
    if (CLinkedChannel* channel = LinkedChannel())
        channel->Recorder().CaptureLocalPicture();
    if (CVideoStream* stream = Stream())
        stream->TakeSnapshot(true);
}

bool CMainActiveCell::IsRecording() const {
    // A channel decides the answer alone, even when it is not recording; the stream is asked only
    // if there is no channel. Any reason still set counts as recording.
    if (const CVideoChannel* channel = Channel())
        return channel->RecordReasons() != 0;
    const CVideoStream* stream = Stream();
    return stream && stream->RecordReasons() != 0;
}

void CMainActiveCell::SetLocalRecord(bool on, int reason) {
    if (CVideoChannel* channel = Channel())
        channel->SetLocalRecord(on, reason, true);
    CVideoStream* stream = Stream();
    if (!stream)
        return;
    // The reason reaches the stream only on start; stopping names none, unlike the channel's call
    // above, which passes it both ways.
    if (on)
        stream->StartRecord(reason);
    else
        stream->StopRecord();
}

bool CMainActiveCell::IsServerRecording() const {
    const CVideoChannel* channel = Channel();
    return channel && channel->ServerRecording();
}

void CMainActiveCell::RemoteRecordStart() {
    if (CVideoChannel* channel = Channel())
        channel->CmdStartRemoteRecord();
}

void CMainActiveCell::RemoteRecordStop() {
    if (CVideoChannel* channel = Channel())
        channel->CmdStopRemoteRecord();
}

void CMainActiveCell::PtzControl(int code, int parameter, int speed) {
    // Goes to the cell rather than to its channel, so it also reaches a cell that has no channel.
    if (CVideoWnd* cell = Cell())
        cell->PtzControl(code, parameter, speed);
}

void CMainActiveCell::SetAlarmOutput(int index, int state) {
    if (CVideoChannel* channel = Channel())
        channel->SetAlarmOutput(index, state);
}

bool CMainActiveCell::IsCruising() const {
    const CLinkedChannel* channel = LinkedChannel();
    // A linked channel may have been built without a link host, so its linkage is tested too; such
    // a channel reports no cruise.
    return channel && channel->Linkage() && channel->Linkage()->CruiseState() != 0;
}

void CMainActiveCell::StepCruise(bool start, bool fromFirstPoint) {
    if (CLinkedChannel* channel = LinkedChannel(); channel && channel->Linkage())
        channel->Linkage()->StepCruise(start ? 1 : 0, fromFirstPoint, -1);
}

CVideoWnd* CMainActiveCell::Cell() const {
    return m_area.SelectedCell();
}

CVideoChannel* CMainActiveCell::Channel() const {
    const CVideoWnd* cell = Cell();
    return cell ? cell->Channel() : nullptr;
}

CLinkedChannel* CMainActiveCell::LinkedChannel() const {
    // Gives null both for a missing channel and for one of another class, so callers need a single
    // test.
    return dynamic_cast<CLinkedChannel*>(Channel());
}

CVideoStream* CMainActiveCell::Stream() const {
    const CVideoWnd* cell = Cell();
    return cell ? cell->UrlStream() : nullptr;
}
