/*
 * Turns key events of the PTZ panel into calls on the host. OnKey sorts them by control id: local
 * relays need no camera, movement keys send one code on press and another on release, and the
 * remaining keys act on release. PTZ codes pass through Send, which hands them to the wall or to
 * the shown camera; the camera path alone also sets the repeat. Show chooses the camera the
 * commands act on, and the public fields hold the resulting looks of the keys.
 */
#include "emap_ptz/PtzPanelCommands.h"

#include "emap_ptz/PtzPanelRules.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"

using namespace PtzPanelRules;

PTZ_CAMERA_ID PTZ_CAMERA_ID::Of(const CTermCamera* camera)
{
    // A camera without a server has no server id to be found by, so it gives the same default id
    // as no camera.
    if (!camera || !camera->m_pServer)
        return {};
    return {camera->m_pServer->m_nId, camera->m_nChannel};
}

void CPtzPanelCommands::Show(const PTZ_CAMERA_ID& camera)
{
    // The id is stored first because RefreshCruise reads it. A repeat armed for the previous
    // camera is left to RepeatTick, which compares the cameras and stops it.
    m_shown = camera;
    bAutoTicked = camera.IsValid() && m_host.AutoScan(camera);
    RefreshCruise();
    bSetAddrEnabled = false;
}

void CPtzPanelCommands::OnKey(int id, int event, const PTZ_PANEL_INPUT& input)
{
    // Handled before the HasCamera check, so the local relays work on a cell without camera too.
    if (id >= kLocalRelay1 && id < kLocalRelay1 + kLocalRelays) {
        if (event == kRelease) {
            const int output = id - kLocalRelay1;
            const int state = m_localRelays[static_cast<size_t>(output)].load() ? 0 : 1;
            m_localRelays[static_cast<size_t>(output)] = state;
            m_host.SwitchLocalOutput(state ? kAuxOnCode : kAuxOffCode, output);
        }
        return;
    }
    if (!HasCamera())
        return;
    // The press code only tests whether the id is a movement key. The zoom reversal does not
    // matter here, since both zoom keys are in the table.
    if (MoveCode(id, kPress, false) != -1) {
        OnMoveKey(id, event, input);
        return;
    }
    if (event == kRelease)
        OnRelease(id, input);
}

void CPtzPanelCommands::OnMoveKey(int id, int event, const PTZ_PANEL_INPUT& input)
{
    if (IsDirectionKey(id))
        EndAutoScan();
    // An event other than press or release gives code -1, which Send drops.
    Send(MoveCode(id, event, input.bZoomReversed), input.nSpeed);
}

void CPtzPanelCommands::EndAutoScan()
{
    bAutoTicked = false;
    m_host.SetAutoScan(m_shown, false);
    if (m_host.WallTakesPtz()) {
        int off = 0;
        m_host.SetWallPtzFlag(&off);
    }
}

void CPtzPanelCommands::OnRelease(int id, const PTZ_PANEL_INPUT& input)
{
    switch (id) {
    case kCall:
    case kPreset:
        Send(id == kCall ? kCallPresetCode : kSetPresetCode, EditValue(input.strPreset));
        break;
    case kDevOpen:
    case kDevClose:
        Send(id == kDevOpen ? kAuxOnCode : kAuxOffCode, AuxParam(input.strAux));
        break;
    case kAuto:
        ToggleAuto(input.nSpeed);
        break;
    case kSetAddr:
        if (m_host.HasChannel(m_shown))
            m_host.SetPtzAddress(m_shown, EditValue(input.strAddress));
        break;
    case kGetAddr:
        // -1 stands for no channel as well as for no address read; in both cases the text and the
        // set key stay as they were.
        if (const int address = m_host.HasChannel(m_shown) ? m_host.GetPtzAddress(m_shown) : -1; address != -1) {
            strAddressShown = QString::number(address);
            bSetAddrEnabled = true;
        }
        break;
    case kCycleStart:
        m_host.RunCruiseRoutes(m_shown);
        break;
    default:
        // Ids 443-446 become outputs 0-3.
        if (id >= kRelay1 && id < kRelay1 + kRelays)
            ToggleAlarmOutput(id - kRelay1);
        break;
    }
}

bool CPtzPanelCommands::ToggleAuto(int speed)
{
    if (!HasCamera())
        return bAutoTicked;
    bool on = false;
    // The flag that is inverted belongs to whoever takes the PTZ commands: the wall's own flag, or
    // the auto scan of the shown camera.
    if (m_host.WallTakesPtz()) {
        int flag = m_host.WallPtzFlag() ? 0 : 1;
        m_host.SetWallPtzFlag(&flag);
        on = flag != 0;
    } else {
        on = !m_host.AutoScan(m_shown);
        m_host.SetAutoScan(m_shown, on);
    }
    bAutoTicked = on;
    Send(on ? kAutoOnCode : kAutoOffCode, speed);
    return on;
}

int CPtzPanelCommands::FlipOutput(int output)
{
    if (output < 0 || output >= kRelays)
        return 0;
    uint8_t& state = outputs[static_cast<size_t>(output)];
    state = state ? 0 : 1;
    return state;
}

int CPtzPanelCommands::ToggleAlarmOutput(int output)
{
    const int state = FlipOutput(output);
    // FlipOutput returns 0 for a number out of range, which looks like a valid state, so the range
    // is tested again before the host is called.
    if (output >= 0 && output < kRelays && m_host.HasChannel(m_shown))
        m_host.SetAlarmOutput(m_shown, output, state);
    return state;
}

void CPtzPanelCommands::SetAlarmOutStates(const uint8_t* states)
{
    // A non-null array must hold at least four states, one for each output.
    for (size_t i = 0; i < outputs.size(); ++i)
        outputs[i] = states ? states[i] : 0;
}

bool CPtzPanelCommands::SetLocalRelayState(int state, unsigned index)
{
    if (index >= m_localRelays.size())
        return false;
    // The exchange stores the new state and fetches the old one in a single atomic step, so no
    // write from another thread can fall between the two.
    return m_localRelays[index].exchange(state) != state;
}

void CPtzPanelCommands::Send(int code, int param)
{
    // A dropped command also leaves a running repeat as it is.
    if (code == -1 || param == -1)
        return;
    if (m_host.WallTakesPtz()) {
        m_host.WallPtzControl(code, param);
        return;
    }
    m_host.PtzControl(m_shown, code, param);
    SetRepeatCommand(code, param);
}

void CPtzPanelCommands::SetRepeatCommand(int code, int param)
{
    // Cleared first, so that a command that does not repeat ends the running one: left sends code
    // 0 on press and arms the repeat, then code 14 on release stops it.
    m_repeat = REPEAT();
    if (!Repeats(code, param) || !m_host.HasChannel(m_shown))
        return;
    const int interval = m_host.RepeatIntervalMs(m_shown);
    if (interval <= 0)
        return;
    m_repeat = {code, param, m_shown, interval};
}

bool CPtzPanelCommands::RepeatTick()
{
    if (m_repeat.nIntervalMs <= 0)
        return false;
    const PTZ_CAMERA_ID camera = m_repeat.camera;
    // The conditions are checked again on each tick because the shown camera, its channel or its
    // interval may have changed since the command was sent.
    if (camera != m_shown || !m_host.HasChannel(camera) || m_host.RepeatIntervalMs(camera) <= 0) {
        m_repeat = REPEAT();
        return false;
    }
    m_host.PtzControl(camera, m_repeat.nCode, m_repeat.nParam);
    return true;
}

void CPtzPanelCommands::StartCruise(int route)
{
    if (HasCamera())
        bCruiseTicked = m_host.StartCruise(m_shown, route);
}

void CPtzPanelCommands::StopCruise()
{
    // A cruise run by the schedule (state 2) is not stopped from the panel, and its key stays
    // ticked.
    if (!HasCamera() || m_host.CruiseState(m_shown) == 2)
        return;
    m_host.StopCruise(m_shown);
    bCruiseTicked = false;
}

void CPtzPanelCommands::RefreshCruise()
{
    bCruiseTicked = m_shown.IsValid() && m_host.CruiseState(m_shown) != 0;
}

bool CPtzPanelCommands::HasCamera() const
{
    return m_shown.IsValid() && (m_host.HasChannel(m_shown) || m_host.HasStream(m_shown));
}
