/*
 * Carries out the commands that open other windows or switch between the live view, the e-map and
 * patrol. Menu numbers enter through OnCommand, while the toolbar dispatcher calls some methods
 * directly. Whether the e-map is shown or patrol runs is asked of the target each time, and the
 * latch of button 402 blocks several view changes. Device management and the return to live view
 * build on LeaveEMapView and StopPatrol, so changes to those two affect them as well.
 */
#include "app/commands/WindowCommands.h"

#include "app/mainwindow/IAssistantScreen.h"
#include "app/commands/IWindowCommandTarget.h"
#include "app/mainwindow/MainWindowElements.h"
#include "app/commands/ToolButtonIds.h"
#include "app/mainwindow/ViewModes.h"
#include "common/CurrentUser.h"

namespace {
constexpr unsigned kNoRightText = 319;
constexpr unsigned kPatrolRunsText = 247;
constexpr int kEMapRight = 5;
constexpr int kPatrolRight = 6;
constexpr int kSysSetupRight = 13;
} // namespace

CWindowCommands::CWindowCommands(const CMainWindowElements& elements, CViewModes& views,
                                 IWindowCommandTarget& target)
    : m_elements(elements), m_views(views), m_target(target)
{
}

// True means the number was recognised, not that the command ran: a command refused for a missing
// right also returns true.
bool CWindowCommands::OnCommand(int command)
{
    switch (command) {
    case MenuCommand::kSysSetup:
        OnSysSetup();
        return true;
    case MenuCommand::kSysLog:
        OnSysLog();
        return true;
    case MenuCommand::kEditEMap:
        OnEditEMap();
        return true;
    case MenuCommand::kEMapView:
        ToggleEMapView();
        return true;
    case MenuCommand::kPatrol:
        StopPatrol();
        return true;
    case MenuCommand::kPatrolSetup:
        OnLoopSetup();
        return true;
    default:
        return false;
    }
}

void CWindowCommands::OnSysSetup()
{
    if (!HasRight(kSysSetupRight))
        return;
    m_target.RunSysSetup();
    UpdateMenuStates();
}

void CWindowCommands::OnSysLog() { m_target.RunSysLog(); }

void CWindowCommands::OnEditEMap()
{
    if (!HasRight(kEMapRight))
        return;
    // The editing flag spans the whole sequence: views are cleared before the editor runs, and the
    // trees are reloaded before the flag drops.
    m_target.SetEMapEditing(true);
    m_target.ClearEMapViews();
    m_target.RunEMapEditor();
    m_target.ReloadEMapTrees();
    m_target.SetEMapEditing(false);
}

void CWindowCommands::ToggleEMapView()
{
    if (m_target.EMapShown())
        LeaveEMapView();
    else
        EnterEMapView();
}

void CWindowCommands::EnterEMapView()
{
    // The right is tested first, so a missing right shows text 319, while a latched button 402
    // refuses silently.
    if (!HasRight(kEMapRight) || PatrolLatched())
        return;
    // Video full screen is left before the panels are hidden, so that leaving it can't change them
    // afterwards.
    if (m_target.VideoFullScreen())
        m_views.SetFullScreen(false, -1);
    using Panel = CMainWindowElements::Panel;
    for (const Panel panel : {Panel::VideoArea, Panel::SideTab, Panel::DeviceTree, Panel::PtzPanel, Panel::MatrixPanel})
        m_elements.ShowPanel(panel, false);
    m_elements.SetChecked(ToolButton::kLiveView, false);
    m_views.ShowVideoToolbar(false);
    m_target.ShowEMap();
    m_target.UpdateWindow();
}

void CWindowCommands::LeaveEMapView()
{
    if (!HasRight(kEMapRight) || PatrolLatched())
        return;
    if (m_target.VideoFullScreen())
        m_views.SetFullScreen(false, -1);
    // Undoes EnterEMapView. Only the video area and the side tab are shown directly;
    // ShowSideTabPage takes care of the tab's content.
    m_target.HideEMap();
    m_elements.ShowPanel(CMainWindowElements::Panel::VideoArea, true);
    m_elements.ShowPanel(CMainWindowElements::Panel::SideTab, true);
    m_elements.SetChecked(ToolButton::kLiveView, true);
    m_views.ShowSideTabPage();
    m_target.ShowSavedPage();
    m_views.ShowVideoToolbar(true);
    m_target.UpdateWindow();
}

void CWindowCommands::StopPatrol()
{
    if (!HasRight(kPatrolRight))
        return;
    m_target.StopMainPatrol();
    m_target.EnablePatrolDisabledControls();
    for (IAssistantScreen* screen : m_target.AssistScreens()) {
        if (screen->IsPatrolling())
            screen->StopPatrol();
    }
}

void CWindowCommands::OnLoopSetup()
{
    if (!HasRight(kPatrolRight))
        return;
    // Either sign of a running patrol is enough to refuse: the latch of button 402 or the main
    // screen's own patrol.
    if (PatrolLatched() || m_target.MainPatrolRunning()) {
        m_target.ShowLangMessage(kPatrolRunsText);
        return;
    }
    m_target.RunLoopSetup();
}

void CWindowCommands::OpenDeviceManage(bool autoSearch)
{
    if (PatrolLatched())
        return;
    // The e-map and the patrol are checked one after the other, so both can be ended before the
    // dialog opens.
    if (m_target.EMapShown())
        LeaveEMapView();
    if (m_target.MainPatrolRunning())
        StopPatrol();
    // A false result ends here, which spares the model reload and the screening restart.
    if (!m_target.RunDeviceManage(autoSearch))
        return;
    m_target.ReloadDeviceModel();
    // Command 403 toggles screening, so the switch is inverted first to let the toggle arrive at
    // the earlier state. The reload comes before both, so screening starts on the new model.
    // kNoQuestion keeps the toggle from asking the operator.
    m_target.InvertScreeningSwitch();
    m_target.OnToolButton(ToolButton::kScreening, ToolButton::kReleased, ToolButton::kNoQuestion);
}

void CWindowCommands::ReturnToLivePreview()
{
    if (PatrolLatched())
        return;
    // Only one step is taken per call: with the e-map shown, a running patrol is left alone.
    if (m_target.EMapShown())
        LeaveEMapView();
    else if (m_target.MainPatrolRunning())
        StopPatrol();
}

void CWindowCommands::UpdateMenuStates()
{
    const int shown = m_target.AssistScreenSetting();
    const std::vector<IAssistantScreen*> screens = m_target.AssistScreens();
    if (shown == 0) {
        for (IAssistantScreen* screen : screens) {
            if (screen->IsPatrolling()) {
                // Patrol is stopped and its state cleared before the screen is hidden; the device
                // tree is enabled again only if a screen was patrolling.
                screen->StopPatrol();
                screen->ClearPatrolState();
                m_target.EnableDeviceTree();
            }
            screen->SetVisible(false);
        }
    } else {
        // Bounded by the screens that exist: a setting of 3 with two screens shows indexes 0 and
        // 1.
        for (int i = 0; i < shown && i < static_cast<int>(screens.size()); ++i)
            screens[static_cast<size_t>(i)]->SetVisible(true);
    }
    m_target.FocusMainWindow();
}

bool CWindowCommands::HasRight(int right) const
{
    // The message is part of the check, so calling this twice in one command would show it twice.
    if (g_CurUser.rights[right])
        return true;
    m_target.ShowLangMessage(kNoRightText);
    return false;
}

bool CWindowCommands::PatrolLatched() const { return m_elements.IsChecked(ToolButton::kCalibration); }
