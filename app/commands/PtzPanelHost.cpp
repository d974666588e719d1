/*
 * Carries out PTZ, cruise, alarm-output and TV-wall requests by resolving the camera id afresh on
 * each call, so no camera pointer is kept between calls. FindCamera gives the tree record, and
 * Channel, Linked and Stream narrow it to the live object that can do the work. A camera that
 * cannot be resolved makes a command do nothing and a query return 0, false, null or an empty
 * list. Cruise calls try the linkage first and fall back to the URL stream.
 */
#include "app/commands/PtzPanelHost.h"

#include "app/tree/LinkedChannel.h"
#include "emap_ptz/DlgPTZCycleRoute.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "platform/tindrel/Tindrel.h"
#include "tvwall/DlgTVwall.h"
#include "video/VideoStream.h"

namespace {
constexpr int kLinked = 1;
constexpr int kScheduledCruise = 2;
} // namespace

CTermCamera* CPtzPanelHost::FindCamera(const PTZ_CAMERA_ID& camera) const
{
    // The tree is tested before the id, so a call made while no tree exists gives null like an
    // unknown camera.
    return g_pRecGroup && camera.IsValid() ? g_pRecGroup->FindCamera(camera.nServerId, camera.nChannel) : nullptr;
}

CVideoChannel* CPtzPanelHost::Channel(const PTZ_CAMERA_ID& camera) const
{
    const CTermCamera* record = FindCamera(camera);
    // The cast also gives null when the record holds no channel or one of another type, so callers
    // need only one test.
    return record ? dynamic_cast<CVideoChannel*>(record->m_pChannel.get()) : nullptr;
}

CLinkedChannel* CPtzPanelHost::Linked(const PTZ_CAMERA_ID& camera) const
{
    auto* channel = dynamic_cast<CLinkedChannel*>(Channel(camera));
    // A CLinkedChannel whose Linkage() is null counts as not linked, which lets callers use
    // Linkage() without testing it again.
    return channel && channel->Linkage() ? channel : nullptr;
}

CVideoStream* CPtzPanelHost::Stream(const PTZ_CAMERA_ID& camera) const
{
    const CTermCamera* record = FindCamera(camera);
    return record ? dynamic_cast<CVideoStream*>(record->m_pStream.get()) : nullptr;
}

void CPtzPanelHost::PtzControl(const PTZ_CAMERA_ID& camera, int code, int param)
{
    // The two tests are independent: a record with both a channel and a stream gets the command on
    // both.
    if (CVideoChannel* channel = Channel(camera))
        channel->PtzControl(code, param, -1);
    if (CVideoStream* stream = Stream(camera))
        stream->PtzControl(code, param);
}

void CPtzPanelHost::SetAlarmOutput(const PTZ_CAMERA_ID& camera, int output, int state)
{
    // A stream handle of -1 drops the request silently.
    if (CVideoChannel* channel = Channel(camera); channel && channel->StreamHandle() != -1)
        channel->SetAlarmOutput(output, state);
}

int CPtzPanelHost::GetPtzAddress(const PTZ_CAMERA_ID& camera)
{
    CVideoChannel* channel = Channel(camera);
    return channel ? channel->GetPtzAddress() : 0;
}

void CPtzPanelHost::SetPtzAddress(const PTZ_CAMERA_ID& camera, int address)
{
    if (CVideoChannel* channel = Channel(camera))
        channel->SetPtzAddress(address);
}

bool CPtzPanelHost::AutoScan(const PTZ_CAMERA_ID& camera) const
{
    const CVideoChannel* channel = Channel(camera);
    return channel && channel->PtzAuto();
}

void CPtzPanelHost::SetAutoScan(const PTZ_CAMERA_ID& camera, bool on)
{
    if (CVideoChannel* channel = Channel(camera))
        channel->SetPtzAuto(on);
}

int CPtzPanelHost::CruiseState(const PTZ_CAMERA_ID& camera) const
{
    // The state comes from the linkage whatever its LinkState, whereas StartCruise and StopCruise
    // also require kLinked.
    if (const CLinkedChannel* channel = Linked(camera))
        return channel->Linkage()->CruiseState();
    const CVideoStream* stream = Stream(camera);
    return stream ? stream->Ptz().CruiseState() : 0;
}

int CPtzPanelHost::CruiseRoute(const PTZ_CAMERA_ID& camera) const
{
    if (const CLinkedChannel* channel = Linked(camera))
        return channel->Linkage()->CruiseRoute();
    const CVideoStream* stream = Stream(camera);
    return stream ? stream->Ptz().Route() : 0;
}

bool CPtzPanelHost::StartCruise(const PTZ_CAMERA_ID& camera, int route)
{
    // A linkage in any state but kLinked is passed over, and the stream is tried if it is logged
    // in to PTZ. False means neither could take the route.
    if (CLinkedChannel* channel = Linked(camera); channel && channel->LinkState() == kLinked)
        return channel->Linkage()->StepCruise(1, true, route);
    if (CVideoStream* stream = Stream(camera); stream && stream->IsPtzLoggedIn())
        return stream->StartCruise(route);
    return false;
}

void CPtzPanelHost::StopCruise(const PTZ_CAMERA_ID& camera)
{
    if (CLinkedChannel* channel = Linked(camera); channel && channel->LinkState() == kLinked) {
        // A cruise in state kScheduledCruise is left running; a manual stop ends only the others.
        if (channel->Linkage()->CruiseState() != kScheduledCruise)
            channel->Linkage()->StepCruise(0, false, -1);
        // Returning even when nothing was stopped keeps the request from reaching the camera's
        // stream.
        return;
    }
    if (CVideoStream* stream = Stream(camera); stream && stream->IsPtzLoggedIn())
        stream->StopCruise();
}

QStringList CPtzPanelHost::RouteNames(const PTZ_CAMERA_ID& camera) const
{
    QStringList names;
    if (const CTermCamera* record = FindCamera(camera)) {
        for (const PTZ_CRUISE_ROUTE& route : record->m_routes)
            names.append(route.strName);
    }
    return names;
}

void CPtzPanelHost::RunCruiseRoutes(const PTZ_CAMERA_ID& camera)
{
    if (CTermCamera* record = FindCamera(camera)) {
        CDlgPTZCycleRoute dialog;
        dialog.SetCamera(record);
        dialog.exec();
    }
}

int CPtzPanelHost::RepeatIntervalMs(const PTZ_CAMERA_ID& camera) const
{
    const CVideoChannel* channel = Channel(camera);
    if (!channel)
        return 0;
    // The channel's own delay applies when PtzProtocol() is nonzero, otherwise the server's; 0
    // above means there is no channel.
    return channel->PtzProtocol() ? channel->PtzDelay() : channel->ServerPtzDelay();
}

bool CPtzPanelHost::IsShownInCell(const PTZ_CAMERA_ID& camera) const
{
    const CVideoChannel* channel = Channel(camera);
    return channel && channel->MainCell() != nullptr;
}

void CPtzPanelHost::SaveTree()
{
    if (g_pRecGroup)
        g_pRecGroup->Save();
}

void CPtzPanelHost::SwitchLocalOutput(int code, int output)
{
    // The port is asked for at each call, so a handle that changes later is picked up. The
    // function given to the constructor is called untested and must not be empty.
    TINDREL_AlarmOutput(m_alarmOutputPort(), code, output);
}

void CPtzPanelHost::WallPtzControl(int code, int param)
{
    if (CDlgTVwall* wall = Wall())
        wall->SendPtzCommand(code, param);
}

int CPtzPanelHost::WallPtzFlag() const
{
    const CDlgTVwall* wall = Wall();
    return wall ? wall->GetSelectedPtzFlag() : 0;
}

void CPtzPanelHost::SetWallPtzFlag(int* value)
{
    // Without a wall the caller's value is set to 0, so the pointer must be valid in both cases.
    if (CDlgTVwall* wall = Wall())
        wall->SetSelectedPtzFlag(value);
    else
        *value = 0;
}
