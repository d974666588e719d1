/*
 * Turns a channel's pending alarm bits into reactions and runs its PTZ cruise, both driven by the
 * one-second walk. OnSecondAt takes the channel's state, steps a cruise whose dwell is over and
 * hands the state to AlarmTimer, which handles the pending alarms, clears their bits and then does
 * the regular work: map marks, input lamps, timed snapshots and the cruise schedule. Sound,
 * recording, screens, map and TV wall are reached through the host interfaces. The cruise keeps
 * its state, route, point and written title line in members between seconds, and Stop resets it.
 */
#include "video/ChannelLinkage.h"

#include "video/IAlarmLinkHost.h"
#include "video/IAlarmScreen.h"
#include "video/IChannelHost.h"
#include "video/IEMapMarks.h"
#include "video/LinkageMessages.h"

#include "common/Clock.h"
#include "common/GlobalHelpers.h"
#include "common/Lang.h"
#include "common/MessageEvent.h"
#include "common/TextCodec.h"
#include "model/PtzCruiseRoute.h"
#include "model/RecGroup.h"
#include "model/ScheduleMatch.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermServer.h"
#include "platform/ravelink/Ravelink.h"

#include <cstring>

namespace {
constexpr int kMotionBit = 0;
constexpr int kLossBit = 1;
constexpr int kCoverBit = 2;
constexpr int kFirstInputBit = 7;
// Server inputs fill bits 7 to 22 and box inputs bits 23 to 38, so the pending mask needs 64 bits:
// input 3 is bit 10, box input 3 is bit 26.
constexpr int kFirstBoxInputBit = 23;
constexpr int kInputs = 16;
constexpr int kSounds = 16;
constexpr int kTitleSlots = 4;
constexpr int kTitleChars = 31;
constexpr int kTitleField = 36;
constexpr int kLoginField = 40;
constexpr int kPtzGotoPreset = 10;
constexpr int kScheduledCruise = 2;
constexpr int kCommandLinkServer = 2;
constexpr int kPreviewAction = 1;
constexpr int kEMapAction = 2;
constexpr int kRightEMap = 5;
constexpr unsigned kTextNoPerson = 320;

bool Bit(uint64_t bits, int bit) {
    return (bits >> bit) & 1;
}

int TriggerAction() {
    return g_pSysParam ? g_pSysParam->ALARMTRIGGERACTION : 0;
}

QByteArray Field(const QString& text) {
    return TextCodec::EncodeFixed(text, kLoginField);
}

// The login of a server for the title calls.
struct TitleLogin {
    // Owns the encoded strings, because the device calls take raw pointers into them; the object
    // must outlive each call it is used for.
    QByteArray name, address, user, password;
    uint16_t port = 0;
    explicit TitleLogin(const CTermServer& server)
        : name(Field(server.m_strName)), address(Field(server.m_strAddress)), user(Field(server.m_strUser)),
          password(Field(server.m_strPassword)), port(server.m_wPort) {}
};

int DeviceParam(const CTermServer& server) {
    // The lock covers just this read. The title calls to the device follow after it is released,
    // so a slow device does not hold up the tree.
    std::lock_guard lock(CRecGroup::TreeLock());
    return server.m_nDeviceParam;
}

void SetTitleText(char (&field)[kTitleField], const QByteArray& text) {
    std::memset(field, 0, sizeof field);
    // Copies at most 35 of the 36 bytes, so the last zero from the memset stays as terminator even
    // when the text fills its buffer.
    std::memcpy(field, text.constData(), std::min<size_t>(static_cast<size_t>(text.size()), sizeof field - 1));
}
} // namespace

CChannelLinkage::CChannelLinkage(CVideoChannel& channel, IChannelHost& host, IAlarmLinkHost& linkHost)
    : m_channel(channel), m_host(host), m_linkHost(linkHost) {}

CChannelLinkage::~CChannelLinkage() = default;

// ---- the per-second walk -------------------------------------------------------------

void CChannelLinkage::OnSecond() {
    OnSecondAt(SecondTime::Read(DefaultClock()));
}

// An idle channel's second takes the channel's lock once and reads no
// clock: the walk hands it the time it read for every camera.
void CChannelLinkage::OnSecondAt(const SecondTime& now) {
    const CVideoChannel::SecondState state = m_channel.TickSecond();
    if (state.noPersonDue)
        CheckNoPersonAlarm();
    // The count passes the limit one tick after reaching it: a dwell of 5 steps on the sixth
    // second. Passing the present state on keeps a scheduled cruise scheduled and a manual one
    // manual, and -1 keeps the route.
    if (m_cruise.on && ++m_cruise.count > m_cruise.limit)
        StepCruise(m_nCruiseState, false, -1);
    AlarmTimer(state, now);
}

bool CChannelLinkage::ReleaseSecondsIfIdle() {
    // A running cruise counts its dwell in these seconds, so the channel is not even asked while
    // one is on.
    return !m_cruise.on && m_channel.ReleaseSecondsIfIdle([this] { ReleaseSeconds(); });
}

void CChannelLinkage::OnAlarmTimer() {
    AlarmTimer(m_channel.AlarmState(), SecondTime::Read(DefaultClock()));
}

void CChannelLinkage::AlarmTimer(const CVideoChannel::SecondState& state, const SecondTime& now) {
    if (state.pending) {
        HandlePending(state.pending, now);
        // Passes the bits that were just handled rather than all bits, so another kind of alarm
        // raised in the meantime is left for the next second.
        m_channel.ClearPendingAlarms(state.pending);
    }
    EverySecond(state, now);
}

// Motion, video loss, cover, server inputs, then alarm-box inputs: the
// first that qualifies starts the one sound.
void CChannelLinkage::HandlePending(uint64_t pending, const SecondTime& now) {
    CollectTvWallLinks(pending);
    const int channel = m_channel.Camera()->m_nChannel;
    // Motion, loss and cover choose their sound by channel number, the inputs below by input
    // number. The last number is the reason passed on to the linked cameras' recording.
    if (Bit(pending, kMotionBit))
        HandleKind(CTermCamera::kMotionKind, channel, 4, now);
    if (Bit(pending, kLossBit))
        HandleKind(CTermCamera::kLossKind, channel, 16, now);
    if (Bit(pending, kCoverBit))
        HandleKind(CTermCamera::kCoverKind, channel, 32, now);
    for (int i = 0; i < kInputs; ++i) {
        if (!Bit(pending, kFirstInputBit + i))
            continue;
        HandleKind(i, i, 8, now);
        Mark(m_channel.Camera()->m_pEMapInputs[i], 1);
    }
    for (int i = 0; i < kInputs; ++i) {
        if (!Bit(pending, kFirstBoxInputBit + i))
            continue;
        // Box inputs sound without a schedule and neither start linked recording nor set a map
        // mark of their own.
        StartSound(i, true);
        MarkAlarmStart(now.monotonicMs);
    }
    SwitchPreview();
    PopupEMap();
    m_linkHost.RefreshLocalRelayLamps();
}

// The sound under the kind's schedule, the alarm start and button, and
// recording on the linked cameras.
void CChannelLinkage::HandleKind(int kind, int soundIndex, int reasonBit, const SecondTime& now) {
    StartSound(soundIndex, ScheduleMatch::AnyMatches(m_channel.Camera()->m_soundSched[kind], now.local));
    MarkAlarmStart(now.monotonicMs);
    LinkRecord(kind, reasonBit);
}

void CChannelLinkage::StartSound(int soundIndex, bool scheduled) {
    // An index outside the 16 sounds returns without claiming the sound: motion on channel 20
    // stays silent, yet an input alarm in the same pass can still start one.
    if (m_linkHost.AlarmSoundPlaying() || !scheduled || soundIndex < 0 || soundIndex >= kSounds)
        return;
    if (!m_linkHost.AlarmMuted() && g_pSysParam)
        m_linkHost.PlayAlarmSound(g_pSysParam->ALARMSOUND[soundIndex].Get());
    // Set even when muted, so a muted alarm also takes the one sound and later alarms do not try
    // again.
    m_linkHost.SetAlarmSoundPlaying();
}

void CChannelLinkage::MarkAlarmStart(int64_t nowMs) {
    // Zero means that no alarm has started, so a series of alarms keeps the time of its first.
    if (m_linkHost.AlarmStartTick() == 0)
        m_linkHost.SetAlarmStartTick(static_cast<uint32_t>(nowMs));
    m_linkHost.PressAlarmButton();
}

void CChannelLinkage::LinkRecord(int kind, int reasonBit) {
    const CTermCamera* camera = m_channel.Camera();
    if (!camera->m_bLinkRecord)
        return;
    for (const CAMERA_LINK_ENTRY& entry : camera->m_linkRecord[kind]) {
        // A linked camera may be gone or have no channel; such entries are skipped and the rest
        // still record.
        if (entry.pCamera && entry.pCamera->m_pChannel)
            entry.pCamera->m_pChannel->SetLocalRecord(true, reasonBit, true);
    }
}

void CChannelLinkage::SwitchPreview() {
    if (m_linkHost.EMapViewShown() || TriggerAction() != kPreviewAction)
        return;
    if (IAlarmScreen* main = m_linkHost.MainScreen())
        SwitchScreen(*main, m_channel.MainCell() != nullptr);
    // The assistant cell is asked for again before each screen. If placing the camera on one
    // screen gives the channel a cell, the following screens do not place it too.
    for (IAlarmScreen* screen : m_linkHost.AssistScreens())
        SwitchScreen(*screen, m_channel.AssistCell() != nullptr);
}

void CChannelLinkage::SwitchScreen(IAlarmScreen& screen, bool hasCell) {
    if (screen.InPatrolView())
        return;
    CTermCamera* camera = m_channel.Camera();
    // A camera without a cell is placed first, so that the page search below can find it. If there
    // was no room or the screen has no pages, the search gives a negative page and the screen
    // stays as it is.
    if (!hasCell && screen.HasPages())
        screen.PlaceCamera(camera);
    const int page = screen.FindPageOfCamera(camera);
    if (page < 0)
        return;
    if (page != screen.CurrentPage())
        screen.ShowPage(page);
    const int cell = screen.FindCellOfCamera(camera);
    if (cell >= 0)
        screen.SetActiveCell(cell);
}

void CChannelLinkage::PopupEMap() {
    CVexoEMapDev* device = m_channel.Camera()->m_pEMapItem;
    if (!device)
        return;
    // The mark comes before the checks, so the device is marked even when the alarm action is
    // another one or popups are blocked.
    Mark(device, 1);
    IAlarmScreen* main = m_linkHost.MainScreen();
    if (TriggerAction() != kEMapAction || (main && main->InPatrolView()) || m_linkHost.EMapPopupsBlocked())
        return;
    // The user right is needed to open the map view; when the view is already shown, the device
    // pops up in it directly.
    if (!m_linkHost.EMapViewShown()) {
        if (!GetUserRight(kRightEMap))
            return;
        m_linkHost.OpenEMapView();
    }
    m_linkHost.PopupEMapDevice(device);
}

void CChannelLinkage::Mark(CVexoEMapDev* item, int value) {
    if (m_emap && item)
        m_emap->SetMark(item, value);
}

// ---- every second ----------------------------------------------------------------------

void CChannelLinkage::EverySecond(const CVideoChannel::SecondState& state, const SecondTime& now) {
    MarkOutputs(state.outputs);
    UpdateInputLamps(state.inputsOn, now.monotonicMs);
    TimedSnapshot();
    // Presets can be sent only over a linked channel, so the schedule neither starts nor stops a
    // cruise while the link is down.
    if (m_channel.LinkState() == 1)
        RunCruiseSchedule(now.local);
}

void CChannelLinkage::MarkOutputs(const uint8_t (&outputs)[4]) {
    if (!m_emap)
        return;
    const CTermCamera* camera = m_channel.Camera();
    for (int j = 0; j < CTermCamera::kEMapOutputs; ++j) {
        if (camera->m_pEMapOutputs[j])
            m_emap->SetMark(camera->m_pEMapOutputs[j], outputs[j]);
    }
}

// Inputs go off once the camera's hold time passed since their event. A
// channel in no cell with no input on has nothing to do.
void CChannelLinkage::UpdateInputLamps(bool inputsOn, int64_t nowMs) {
    ICellView* mainCell = m_channel.MainCell();
    ICellView* assistCell = m_channel.AssistCell();
    if (!inputsOn && !mainCell && !assistCell)
        return;
    // Seconds to milliseconds, in the 32-bit unit that the event times are compared in: a hold
    // time of 10 gives 10000.
    const uint32_t holdMs = static_cast<uint32_t>(m_channel.Camera()->m_nAlarmRecordSecs) * 1000u;
    uint8_t states[kInputs] = {};
    m_channel.ExpireInputs(static_cast<uint32_t>(nowMs), holdMs, states);
    IAlarmScreen* main = m_linkHost.MainScreen();
    // The lamps show one channel, so only the channel in a screen's selected cell may write them;
    // otherwise the channels would overwrite each other every second.
    if (main && mainCell && main->SelectedCell() == mainCell)
        m_linkHost.SetAlarmInLamps(states);
    if (!assistCell)
        return;
    for (IAlarmScreen* screen : m_linkHost.AssistScreens()) {
        if (screen->SelectedCell() == assistCell)
            m_linkHost.SetAlarmInLamps(states);
    }
}

void CChannelLinkage::TimedSnapshot() {
    const CTermCamera* camera = m_channel.Camera();
    if (m_channel.StreamHandle() == -1 || !camera->TIMEDJPEGCAP)
        return;
    // With an interval of 10 the snapshot falls on every tenth counted second. Seconds without a
    // stream or with the option off are not counted and do not reset the count.
    if (++m_nTimedJpegCount < camera->TIMEDJPEGCAPTIME)
        return;
    if (m_takeSnapshot)
        m_takeSnapshot();
    m_nTimedJpegCount = 0;
}

// A cruise started by hand is neither stopped nor replaced by the schedule.
void CChannelLinkage::RunCruiseSchedule(const QDateTime& now) {
    const int route = FindCruiseRoute(now);
    if (route == -1 && m_nCruiseState == kScheduledCruise) {
        Stop(CurrentRouteSlot());
        m_linkHost.ShowCruiseButton(false);
    } else if (route >= 0 && m_nCruiseState == 0) {
        // If the step fails, the button is hidden and the state stays 0, so the next second tries
        // again for as long as the route is due.
        m_linkHost.ShowCruiseButton(StepCruise(kScheduledCruise, true, route));
    }
}

int CChannelLinkage::FindCruiseRoute(const QDateTime& when) const {
    return PTZ_CRUISE_ROUTE::FindScheduled(m_channel.Camera()->m_routes, when);
}

// ---- no-person alarm ----------------------------------------------------------------------

void CChannelLinkage::CheckNoPersonAlarm() {
    // Cleared before the option is looked at, so a camera with the option off is left without a
    // countdown; with it on, a new one starts before the message goes out.
    m_channel.SetNoPersonCountdown({});
    const CTermCamera* camera = m_channel.Camera();
    if (!camera->VIDEOMOVEALARM)
        return;
    m_channel.SetNoPersonCountdown({true, 0, camera->NOBODYALARM});
    if (m_channel.HasLinked())
        m_host.AppendLinkInfo(camera->GetFullName() + QStringLiteral(":") + GetLangString(kTextNoPerson) +
                              QStringLiteral("\r\n\r\n"));
}

// ---- cruise ------------------------------------------------------------------------------------

bool CChannelLinkage::StepCruise(int state, bool restart, int route) {
    // State 0 means stop; any other state becomes the cruise's state once the step succeeds. The
    // result tells the caller whether the cruise is running, apart from a title that could not be
    // written.
    if (state == 0) {
        Stop(CurrentRouteSlot());
        return false;
    }
    if (restart)
        m_nCruisePoint = 0;
    // A valid index selects that route, and -1 keeps the present one if it is valid. Anything
    // else, such as -5 or an index past the last route, falls back to route 0.
    if (route >= 0 && route < CTermCamera::kRoutes)
        m_nCruiseRoute = route;
    else if (route != -1 || m_nCruiseRoute < 0 || m_nCruiseRoute >= CTermCamera::kRoutes)
        m_nCruiseRoute = 0;
    const PTZ_CRUISE_ROUTE& current = m_channel.Camera()->m_routes[m_nCruiseRoute];
    // With fewer than two points there is nowhere to move on to, so the cruise ends. This also
    // catches a route that was shortened while it ran.
    if (current.points.size() < 2) {
        Stop(current.nTitleLine);
        return false;
    }
    // Closes the circle: after the last of 3 points the index is 3 and goes back to 0. A route
    // edited to fewer points is caught the same way.
    if (m_nCruisePoint < 0 || m_nCruisePoint >= static_cast<int>(current.points.size()))
        m_nCruisePoint = 0;
    const PTZ_CRUISE_POINT& point = current.points[static_cast<size_t>(m_nCruisePoint)];
    // A point without a preset, or a link that is down, sends no movement but still uses up its
    // dwell, so the cruise keeps its rhythm.
    if (point.nPreset != -1 && m_channel.LinkState() == 1) {
        m_channel.PtzControl(kPtzGotoPreset, point.nPreset, -1);
        // Returns before the point advances and the count is reset, so a running cruise goes to
        // the same point again on the next second.
        if ((current.bShowRouteName || current.bShowPointName) &&
            !WriteCruiseTitle(current.nTitleLine, CruiseTitle(current, point.strName)))
            return false;
    }
    ++m_nCruisePoint;
    // Restarts the count, so the dwell of this point is measured from here.
    SetCruiseState(state, point.nDwellSecs);
    return true;
}

void CChannelLinkage::SetCruiseState(int state, int dwell) {
    m_cruise.count = 0;
    m_cruise.on = state != 0;
    m_cruise.limit = state != 0 ? dwell : 0;
    m_nCruiseState = state;
    // An otherwise idle channel may have given up its seconds, and without them the dwell would
    // never run out.
    if (m_cruise.on)
        WantSeconds();
}

// The title is cleared only when a cruise wrote one: a channel that never
// cruised closes without a call to its server.
void CChannelLinkage::Stop(int slot) {
    // The cruise is marked as off before the device is called, so it counts as stopped even if
    // clearing the title fails.
    m_cruise = {};
    m_nCruiseState = 0;
    if (m_nCruiseTitleSlot >= 0)
        ClearCruiseTitle(slot);
    m_nCruiseTitleSlot = -1;
}

int CChannelLinkage::CurrentRouteSlot() const {
    // Falls back to route 0 like StepCruise does, so the array is never read with an index out of
    // range.
    const int route = m_nCruiseRoute >= 0 && m_nCruiseRoute < CTermCamera::kRoutes ? m_nCruiseRoute : 0;
    return m_channel.Camera()->m_routes[route].nTitleLine;
}

QString CChannelLinkage::CruiseTitle(const PTZ_CRUISE_ROUTE& route, const QString& pointName) {
    QString title;
    // Route "Gate" and point "Door" give "Gate - Door" when both names are shown, "Gate" or "Door"
    // when one is. The result is cut to 31 characters.
    if (route.bShowRouteName)
        title = route.strName + (route.bShowPointName ? QStringLiteral(" - ") + pointName : QString());
    else
        title = pointName;
    return title.left(kTitleChars);
}

// False only when the command link of a server that needs it cannot be
// opened. A table that cannot be read keeps its title.
bool CChannelLinkage::WriteCruiseTitle(int slot, const QString& title) {
    const CTermServer* server = m_channel.Camera()->m_pServer;
    // Without a server or a valid title line there is nothing to write, which is no failure: the
    // cruise goes on without a title.
    if (!server || slot < 0 || slot >= kTitleSlots)
        return true;
    const QByteArray text = TextCodec::EncodeFixed(title, kTitleField);
    if (DeviceParam(*server) == kCommandLinkServer)
        return WriteTitleOverCommandLink(*server, slot, text);
    WriteTitleTable(*server, slot, text);
    return true;
}

bool CChannelLinkage::WriteTitleOverCommandLink(const CTermServer& server, int slot, const QByteArray& text) {
    const TitleLogin login(server);
    const int link = RAVEL_ParamLogin(login.name.constData(), login.address.constData(), login.user.constData(),
                                      login.password.constData(), login.port);
    if (link == -1)
        return false;
    const int channel = m_channel.Camera()->m_nChannel;
    RAVEL_TITLE_TABLE_EX table;
    if (RAVEL_ParamCommand(link, RAVEL_CMD_GET_TITLES, channel, &table)) {
        table.entry[slot].enabled = 1;
        SetTitleText(table.entry[slot].text, text);
        if (m_nCruiseTitleSlot >= 0 && m_nCruiseTitleSlot < kTitleSlots && m_nCruiseTitleSlot != slot)
            std::memset(table.entry[m_nCruiseTitleSlot].text, 0, kTitleField);
        // Remembered only after the table was read, so a failed read does not make Stop clear a
        // line that was never written.
        m_nCruiseTitleSlot = slot;
        RAVEL_ParamCommand(link, RAVEL_CMD_SET_TITLES, channel, &table);
    }
    // Reached whether or not the table could be read, so each successful login is paired with a
    // logout.
    RAVEL_ParamLogout(link);
    return true;
}

void CChannelLinkage::WriteTitleTable(const CTermServer& server, int slot, const QByteArray& text) {
    const TitleLogin login(server);
    const auto channel = static_cast<uint8_t>(m_channel.Camera()->m_nChannel);
    RAVEL_TITLE_TABLE table;
    // The device takes the table as a whole, so it is read first and one line changed; writing a
    // fresh table would wipe the other lines.
    if (!RAVEL_ClientGetTitleTable(login.name.constData(), login.address.constData(), channel,
                                   login.user.constData(), login.password.constData(), &table, login.port))
        return;
    SetTitleText(table.text[slot], text);
    if (m_nCruiseTitleSlot >= 0 && m_nCruiseTitleSlot < kTitleSlots && m_nCruiseTitleSlot != slot)
        std::memset(table.text[m_nCruiseTitleSlot], 0, kTitleField);
    m_nCruiseTitleSlot = slot;
    RAVEL_ClientSetTitleTable(login.name.constData(), login.address.constData(), channel, login.user.constData(),
                              login.password.constData(), &table, login.port);
}

// A table that cannot be read is not written back.
void CChannelLinkage::ClearCruiseTitle(int slot) {
    const CTermServer* server = m_channel.Camera()->m_pServer;
    if (!server || slot < 0 || slot >= kTitleSlots)
        return;
    const TitleLogin login(*server);
    const int channel = m_channel.Camera()->m_nChannel;
    if (DeviceParam(*server) == kCommandLinkServer) {
        const int link = RAVEL_ParamLogin(login.name.constData(), login.address.constData(),
                                          login.user.constData(), login.password.constData(), login.port);
        if (link == -1)
            return;
        RAVEL_TITLE_TABLE_EX table;
        if (RAVEL_ParamCommand(link, RAVEL_CMD_GET_TITLES, channel, &table)) {
            // This table has a flag for each line, so the line is switched off as well as emptied.
            // The plain table further down has no flag and is cleared by an empty text alone.
            table.entry[slot].enabled = 0;
            table.entry[slot].text[0] = 0;
            RAVEL_ParamCommand(link, RAVEL_CMD_SET_TITLES, channel, &table);
        }
        RAVEL_ParamLogout(link);
        return;
    }
    RAVEL_TITLE_TABLE table;
    const auto channel8 = static_cast<uint8_t>(channel);
    if (!RAVEL_ClientGetTitleTable(login.name.constData(), login.address.constData(), channel8,
                                   login.user.constData(), login.password.constData(), &table, login.port))
        return;
    table.text[slot][0] = 0;
    RAVEL_ClientSetTitleTable(login.name.constData(), login.address.constData(), channel8, login.user.constData(),
                              login.password.constData(), &table, login.port);
}

void CChannelLinkage::StopCruise(CVideoChannel* /*channel*/) {
    Stop(CurrentRouteSlot());
}

// ---- TV wall ------------------------------------------------------------------------------------

int CChannelLinkage::GetTvWallAlarmBits(uint64_t pending) {
    // The wall rules number the alarms differently: cover 1, motion 2, loss 4, and input i is bit
    // i + 3. Pending motion and input 0, bits 0 and 7, become 2 + 8 = 10. Box inputs have no wall
    // bit and so match no rule.
    int bits = 0;
    if (Bit(pending, kMotionBit))
        bits |= 2;
    if (Bit(pending, kLossBit))
        bits |= 4;
    if (Bit(pending, kCoverBit))
        bits |= 1;
    for (int i = 0; i < kInputs; ++i) {
        if (Bit(pending, kFirstInputBit + i))
            bits |= 1 << (i + 3);
    }
    return bits;
}

// Of each rule, the first entry of this camera whose mask holds a pending
// alarm makes a link.
void CChannelLinkage::CollectTvWallLinks(uint64_t pending) {
    const int bits = GetTvWallAlarmBits(pending);
    // Empties the queue first, so that the post at the end carries only the links of this pass.
    ClearTvWallQueue(&m_channel);
    const CTermCamera* camera = m_channel.Camera();
    const int serverId = camera->m_pServer ? camera->m_pServer->m_nId : 0;
    for (const TVWALL_LINK_RULE& rule : m_linkHost.TvWallRules()) {
        for (const TVWALL_LINK_RULE::Entry& entry : rule.entries) {
            // Server and channel must both match, and the mask needs just one common bit: a mask
            // of 6 matches motion (2) as well as loss (4).
            if (entry.nServerId != serverId || entry.nChannel != camera->m_nChannel || !(entry.nAlarmMask & bits))
                continue;
            auto record = std::make_unique<TVWALL_ALARM_LINK_MSG>();
            record->nOutput = rule.nOutput;
            record->nPane = rule.nPane;
            record->nServerId = serverId;
            record->nChannel = entry.nChannel;
            record->nRuleMask = entry.nAlarmMask;
            record->pChannel = &m_channel;
            record->nAlarmBits = static_cast<int32_t>(pending & 0xFFFFFFFFu);
            record->nWallBits = bits;
            TextCodec::EncodeFixed(rule.strMac, record->szMac, sizeof record->szMac);
            record->bEnlarge = rule.bEnlarge;
            m_tvWallQueue.Queue(std::move(record));
            break;
        }
    }
    m_tvWallQueue.Post(m_linkHost.TvWallWindow());
}

void CChannelLinkage::ClearTvWallQueue(CVideoChannel* /*channel*/) {
    m_tvWallQueue.Clear();
}
