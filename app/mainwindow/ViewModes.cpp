/*
 * Switches the main window between its normal view, full screen and the side tab's pages by
 * showing and hiding numbered buttons and panels. The bulk methods first set whole groups, then
 * let CButtonVisibility have the last word, so that order must stay. SetFullScreen hides the
 * normal view, remembers the placement and enlarges the window; leaving uses the remembered
 * placement and shows the view again. Window geometry and the tab selection go through the target,
 * visibility through the elements.
 */
#include "app/mainwindow/ViewModes.h"

#include "app/mainwindow/ButtonVisibility.h"
#include "app/mainwindow/IViewModeTarget.h"
#include "app/mainwindow/MainWindowElements.h"
#include "app/commands/ToolButtonIds.h"

using namespace ToolButton;
using Panel = CMainWindowElements::Panel;

namespace {
// The buttons that act on the video area.
constexpr int kCellButtons[] = {kMode1,    kMode4,       kMode6,       kMode8,    kMode9,
                                kMode16,   kFullScreen,  kDisconnect,  kSnapshot, kThreshold,
                                kLocalRecord, kRemoteRecord, kAudio,   kThermalCalibration,
                                kPageLeft, kPageRight,   kClearAlarm};
// The normal view's buttons besides those.
constexpr int kFrameButtons[] = {kMenu, kMinimize, kDisabled518, kClose, kSysLog, kQuery, kCalibration, kScreening};
// In pixels from the primary screen's right edge; see FullScreenFrame.
constexpr int kEdgeDistance = 40;
} // namespace

CViewModes::CViewModes(const CMainWindowElements& elements, IViewModeTarget& target, bool tvWall)
    : m_elements(elements), m_target(target), m_tvWall(tvWall)
{
}

void CViewModes::ShowMainPanels(bool show)
{
    m_elements.ShowPanel(Panel::VideoArea, show);
    ShowCellButtons(show);
    // Hidden even when the other buttons are being shown.
    m_elements.ShowButton(kMoreLayouts, false);
    ApplyVisibilityWhenShown(show);
}

void CViewModes::ShowVideoToolbar(bool show)
{
    ShowCellButtons(show);
    ApplyVisibilityWhenShown(show);
}

// The login and more-layouts buttons are hidden in both directions. The two TV-wall buttons are
// touched only when that feature is on.
void CViewModes::ShowNormalView(bool show)
{
    m_elements.ShowPanel(Panel::TitleStatic, show);
    for (const int id : kFrameButtons)
        m_elements.ShowButton(id, show);
    m_elements.ShowButton(kLogin, false);
    m_elements.ShowButton(kMoreLayouts, false);
    ShowCellButtons(show);
    if (m_tvWall) {
        m_elements.ShowButton(kDeviceManage, show);
        m_elements.ShowButton(kLiveView, show);
    }
    m_elements.ShowPanel(Panel::SideTab, show);
    m_elements.SetChecked(kLiveView, show);
    for (const Panel panel : {Panel::TimeStatic, Panel::DateStatic, Panel::Logo})
        m_elements.ShowPanel(panel, show);
    // On showing, the page comes from the target's current tab; on hiding, all four side panels
    // go, whichever was open.
    if (show) {
        ShowSideTabPage();
    } else {
        ShowSidePanels(false, false, false);
    }
    m_elements.ShowPanel(Panel::AlarmList, show);
    ApplyVisibilityWhenShown(show);
}

// Reads the selection back from the target, not from m_sideTab. A page number without a case
// leaves the panels as they are.
void CViewModes::ShowSideTabPage()
{
    switch (m_target.SideTabSelection()) {
    case 0:
        ShowSidePanels(true, false, false);
        break;
    case 1:
        ShowSidePanels(false, true, false);
        break;
    case 2:
        ShowSidePanels(false, false, true);
        break;
    case kThumbnailPage:
        ShowSidePanels(false, false, false, true);
        break;
    default:
        break;
    }
}

void CViewModes::ToggleSideTab()
{
    // Page 1 goes to 0 and every other page to 1, so a toggle from page 2 opens the PTZ panel.
    SelectSideTabPage(m_sideTab == 1 ? 0 : 1);
}

void CViewModes::SelectSideTabPage(int page)
{
    m_sideTab = page;
    // The target must have the new page before ShowSideTabPage asks it for the selection;
    // otherwise the old page's panel would be shown.
    m_target.SelectSideTab(m_sideTab);
    if (m_tvWall)
        m_elements.ShowPanel(Panel::TvWallKeypad, m_sideTab == 1);
    ShowSideTabPage();
}

// Calls with true and false must alternate: a second true would store the full-screen placement as
// the normal one, and false relies on a stored placement.
void CViewModes::SetFullScreen(bool full, int arg)
{
    if (full) {
        ShowNormalView(false);
        // Taken before the window is enlarged, as this is the only record of where it stood.
        m_normalPlacement = m_target.WindowPlacement();
        const QSize screen = m_target.PrimaryScreenSize();
        m_target.SetWindowPlacement(FullScreenFrame(m_target.WindowRect(), m_target.ClientRect(), screen));
        // The frame makes the client area exactly one monitor large; the video
        // area is placed in client coordinates.
        m_target.SetVideoFullScreen(true, QRect(QPoint(0, 0), screen), arg);
        return;
    }
    m_target.SetWindowPlacement(m_normalPlacement);
    m_target.RedrawNow();
    m_target.SetVideoFullScreen(false, QRect(), arg);
    ShowNormalView(true);
}

// The two settings are opposites: the compact layout is on exactly when the extra keys are off.
void CViewModes::ShowPtzExtraKeys(bool show)
{
    m_target.ShowPtzExtraKeys(show);
    m_target.SetPtzCompactLayout(!show);
}

// Grows the screen by the frame's thickness on each side, so the frame lies outside it. Both
// rectangles must use the same coordinates. With a 1920 x 1080 screen, a window at 100,100 of 816
// x 638 and a client area at 108,130 of 800 x 600, the offsets are -8, -30, 8 and 8, and the
// result is at -8,-30 with size 1936 x 1118.
QRect CViewModes::FullScreenFrame(const QRect& window, const QRect& client, const QSize& screen)
{
    // Edges as the window system counts them: right and bottom exclusive.
    const int frameLeft = window.left() - client.left();
    const int frameTop = window.top() - client.top();
    const int frameRight = (window.left() + window.width()) - (client.left() + client.width());
    const int frameBottom = (window.top() + window.height()) - (client.top() + client.height());
    // Only the left edge decides: at a width of 1920, 1881 and above counts as the right monitor.
    // That one is taken to start at 1920 and to be as large as the primary; monitors further left
    // or right are not told apart.
    const bool rightMonitor = window.left() > screen.width() - kEdgeDistance;
    const int monitorLeft = rightMonitor ? screen.width() : 0;
    const int left = monitorLeft + frameLeft;
    const int right = monitorLeft + screen.width() + frameRight;
    const int top = frameTop;
    const int bottom = screen.height() + frameBottom;
    return QRect(left, top, right - left, bottom - top);
}

void CViewModes::ShowCellButtons(bool show) const
{
    for (const int id : kCellButtons)
        m_elements.ShowButton(id, show);
}

// The PTZ panel takes the side tab's second page, the thumbnail panel its
// third.
void CViewModes::ShowSidePanels(bool tree, bool ptz, bool matrix, bool thumbnails) const
{
    // Each call sets all four panels, and the callers pass at most one true, so opening a page
    // closes the previous one.
    m_elements.ShowPanel(Panel::DeviceTree, tree);
    m_elements.ShowPanel(Panel::PtzPanel, ptz);
    m_elements.ShowPanel(Panel::ThumbnailPanel, thumbnails);
    m_elements.ShowPanel(Panel::MatrixPanel, matrix);
}

void CViewModes::ApplyVisibilityWhenShown(bool show) const
{
    // Skipped when hiding, so that the rules cannot bring back a button just hidden.
    if (show)
        CButtonVisibility::Apply(m_elements);
}
