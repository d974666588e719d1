/*
 * Forwards toolbar and key commands to whatever cell the video area has selected at the moment of
 * the call. Cell() asks the area, and Channel(), LinkedChannel() and Stream() derive from it, so
 * no pointer is kept between calls and a changed selection takes effect at once. Some operations
 * go through the cell's handlers, others straight to the channel or its linkage.
 */
#include "app/mainwindow/MainActiveCell.h"

#include "app/tree/LinkedChannel.h"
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

// The cell's own handlers, which test the rights they need.
void CMainActiveCell::Disconnect() {
    if (CVideoWnd* cell = Cell())
        cell->OnCommand(CCellMenu::kDisconnect);
}

void CMainActiveCell::LocalSnapshot() {
    if (CVideoWnd* cell = Cell())
        cell->OnLocalSnapshot();
}

// A channel, when present, decides alone: its zero reasons give false without a look at the
// stream. The stream counts only for a cell without a channel.
bool CMainActiveCell::IsRecording() const {
    if (const CVideoChannel* channel = Channel())
        return channel->RecordReasons() != 0;
    const CVideoStream* stream = Stream();
    return stream && stream->RecordReasons() != 0;
}

void CMainActiveCell::SetLocalRecord(bool on, int reason) {
    if (CVideoWnd* cell = Cell())
        cell->SetLocalRecord(on, reason);
}

bool CMainActiveCell::IsServerRecording() const {
    const CVideoChannel* channel = Channel();
    return channel && channel->ServerRecording();
}

void CMainActiveCell::RemoteRecordStart() {
    if (CVideoWnd* cell = Cell())
        cell->OnRemoteRecordStart();
}

void CMainActiveCell::RemoteRecordStop() {
    if (CVideoWnd* cell = Cell())
        cell->OnRemoteRecordStop();
}

void CMainActiveCell::PtzControl(int code, int parameter, int speed) {
    if (CVideoWnd* cell = Cell())
        cell->PtzControl(code, parameter, speed);
}

void CMainActiveCell::SetAlarmOutput(int index, int state) {
    if (CVideoChannel* channel = Channel())
        channel->SetAlarmOutput(index, state);
}

// Linkage() can be null even on a linked channel, so both are tested before the state is read.
bool CMainActiveCell::IsCruising() const {
    const CLinkedChannel* channel = LinkedChannel();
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

// The cast gives null both for no channel and for a channel of another class; cruise calls then do
// nothing.
CLinkedChannel* CMainActiveCell::LinkedChannel() const {
    return dynamic_cast<CLinkedChannel*>(Channel());
}

CVideoStream* CMainActiveCell::Stream() const {
    const CVideoWnd* cell = Cell();
    return cell ? cell->UrlStream() : nullptr;
}
