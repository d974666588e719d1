/*
 * Maps a button id and argument to one action on the main window, whether it comes from a click or
 * from the program itself. OnToolButton drops other events, then Run tries the layout buttons and
 * after them a switch over the remaining ids. Some cases act directly and others go through a
 * private helper. Run's result decides whether Tail follows, which hands the selection back to the
 * main screen. The object keeps no state of its own: the mute and alarm latches are the checked
 * states of the buttons, and the rest lives behind the service references.
 */
#include "app/commands/ToolCommands.h"

#include "screening/CalibrationCamera.h"
#include "app/mainwindow/IActiveCell.h"
#include "app/mainwindow/IAssistantScreen.h"
#include "app/commands/IToolCommandTarget.h"
#include "app/mainwindow/MainWindowElements.h"
#include "app/mainwindow/PreviewLayout.h"
#include "app/commands/ToolButtonIds.h"
#include "app/mainwindow/ViewModes.h"
#include "app/commands/WebLink.h"
#include "app/commands/WindowCommands.h"
#include "common/CurrentUser.h"
#include "controls/LangWidgets.h"
#include "controls/MyFourButton.h"
#include "model/TermCamera.h"

using namespace ToolButton;

namespace {
constexpr unsigned kNoRightText = 319;
constexpr unsigned kAssistAudioOnText = 890;
constexpr unsigned kMutedTip = 1017;
constexpr unsigned kAudioTip = 259;
constexpr int kQueryRight = 3;
constexpr int kManualRecord = 1;
constexpr int kLocalOutputs = 8;

// The cells per view of the layout buttons 405-410; 0 for another id.
int LayoutOfButton(int id)
{
    switch (id) {
    case kMode1:
        return 1;
    case kMode4:
        return 4;
    case kMode6:
        return 6;
    case kMode8:
        return 8;
    case kMode9:
        return 9;
    case kMode16:
        return 16;
    default:
        return 0;
    }
}
} // namespace

// Keeps only references, so the objects named in services must outlive this dispatcher; the
// SERVICES struct itself may be temporary.
CToolCommands::CToolCommands(const SERVICES& services)
    : m_elements(services.elements), m_views(services.views), m_windows(services.windows),
      m_layout(services.layout), m_target(services.target)
{
}

void CToolCommands::OnToolButton(int id, int event, int arg)
{
    if (event != kReleased)
        return;
    // False comes from close, menu, login and minimize, from a query without the right and from a
    // refused mute; for 403, ToggleScreening decides.
    if (Run(id, arg))
        Tail();
}

SKINBUTTON_CALLBACK CToolCommands::ButtonCallback()
{
    // The lambda holds the bare this pointer. The mouse flags take the place of arg, which only
    // 403 and 512 read.
    return [this](unsigned id, int event, unsigned keyFlags, QWidget*, int, int) {
        OnToolButton(static_cast<int>(id), event, static_cast<int>(keyFlags));
    };
}

bool CToolCommands::Run(int id, int arg)
{
    // Layout ids are settled here and never reach the switch, so a new layout button needs an
    // entry in LayoutOfButton: 407, for example, gives 6 cells. A result of 0 means another kind
    // of button.
    if (const int cells = LayoutOfButton(id)) {
        CPreviewLayout::Apply(m_layout, cells);
        return true;
    }
    switch (id) {
    case kSysLog:
        m_windows.OnSysLog();
        return true;
    case kQuery:
        return RunQuery();
    case kCalibration:
        RunCalibration(false);
        return true;
    case kScreening:
        return m_target.ToggleScreening(arg);
    case kMoreLayouts:
        m_target.ShowLayoutsPopup();
        return true;
    case kFullScreen:
        m_views.SetFullScreen(true, -1);
        return true;
    case kDisconnect:
    case kSnapshot:
    case kLocalRecord:
    case kRemoteRecord:
        ActOnActiveCell(id);
        return true;
    case kAudio:
        return ToggleMute();
    case kThermalCalibration:
        RunCalibration(true);
        return true;
    case kClearAlarm:
        ClearAlarms();
        return true;
    case kPageLeft:
        m_target.PagePrev();
        return true;
    case kPageRight:
        m_target.PageNext();
        return true;
    case kWebLink:
        OpenWebLink();
        return true;
    case kDeviceManage:
        m_views.ShowMainPanels(true);
        m_windows.OpenDeviceManage(arg == kWithLanSearch);
        return true;
    case kLiveView:
        m_views.ShowMainPanels(true);
        m_windows.ReturnToLivePreview();
        return true;
    case kClose:
        // Closing is allowed before the close is posted, so the permission is already set when the
        // posted request is handled.
        m_target.AllowClose();
        m_target.CloseFlowStatistics();
        m_target.PostClose();
        return false;
    case kMenu:
        m_target.ShowMenuPopup();
        return false;
    case kLogin:
        m_target.MenuLogin();
        return false;
    case kMinimize:
        m_target.PostMinimize();
        return false;
    case kThreshold:
        m_target.OpenThresholdDialog();
        return true;
    default:
        // Ids without an action, such as 404, 419 and 518, still run the tail.
        return true;
    }
}

bool CToolCommands::RunQuery()
{
    if (!g_CurUser.rights[kQueryRight]) {
        m_target.ShowLangMessage(kNoRightText);
        return false;
    }
    m_target.RunRecordSearch();
    return true;
}

void CToolCommands::RunCalibration(bool thermal)
{
    // There may be no camera at all, and the thermal button replaces the choice with what
    // ThermalOf returns. The check before the wizard therefore covers both paths and also requires
    // a channel.
    CTermCamera* camera = CCalibrationCamera::Choose(m_target.DeviceTree(), m_target.SelectedTreeItem());
    if (thermal)
        camera = CCalibrationCamera::ThermalOf(
            camera, [this](const CTermCamera& candidate) { return m_target.IsThermal(candidate); });
    if (camera && camera->m_pChannel)
        m_target.RunCalibrationWizard(*camera);
}

bool CToolCommands::ToggleMute()
{
    // Every assistant screen is asked before anything changes, so a refusal leaves the latch, the
    // tooltip and the sound as they were.
    for (const IAssistantScreen* screen : m_target.AssistScreens()) {
        if (screen->AudioOn()) {
            m_target.ShowLangMessage(kAssistAudioOnText);
            return false;
        }
    }
    // The button's latch is the stored state and is inverted here: unchecked gives muted = true
    // and tip 1017, checked gives false and tip 259.
    const bool muted = !m_elements.IsChecked(kAudio);
    m_elements.SetChecked(kAudio, muted);
    AddLangToolTip(m_elements.Button(kAudio), muted ? kMutedTip : kAudioTip);
    // The sound stops in both directions, so unmuting doesn't resume an alarm that was already
    // sounding.
    m_target.StopAlarmSound();
    m_target.SetAlarmMuted(muted);
    m_target.SetAlarmSoundOn(false);
    return true;
}

void CToolCommands::ClearAlarms()
{
    if (m_target.AlarmSoundOn()) {
        m_target.StopAlarmSound();
        m_target.SetAlarmSoundOn(false);
    }
    m_target.ClearAllAlarms();
    m_elements.SetChecked(kClearAlarm, false);
    m_target.SetAlarmStart(0);
    // Goes through outputs 0 to 7, switching each off and recording its relay state along with it.
    for (int output = 0; output < kLocalOutputs; ++output) {
        m_target.SwitchLocalOutputOff(output);
        m_target.SetLocalRelayState(0, output, true);
    }
}

void CToolCommands::OpenWebLink()
{
    const QUrl url = CWebLink::OpenableUrl(CWebLink::Address());
    if (!url.isEmpty())
        m_target.OpenUrl(url);
}

void CToolCommands::ActOnActiveCell(int id)
{
    IActiveCell* cell = m_target.ActiveCell();
    if (!cell)
        return;
    switch (id) {
    case kDisconnect:
        cell->Disconnect();
        break;
    case kSnapshot:
        cell->LocalSnapshot();
        break;
    case kLocalRecord:
        cell->SetLocalRecord(!cell->IsRecording(), kManualRecord);
        break;
    case kRemoteRecord:
        // Remote recording needs a channel; without one the command does nothing, though the tail
        // still runs.
        if (!cell->HasChannel())
            break;
        if (cell->IsServerRecording())
            cell->RemoteRecordStop();
        else
            cell->RemoteRecordStart();
        break;
    default:
        break;
    }
}

void CToolCommands::Tail()
{
    m_target.MarkMainScreenActive();
    for (IAssistantScreen* screen : m_target.AssistScreens())
        screen->ClearCellSelection();
}
