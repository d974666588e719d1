#pragma once

#include <QRect>
#include <QSize>

class CMainWindowElements;
class IViewModeTarget;

// Which elements of the main window the normal live view, full screen and
// the side-tab pages show. Every operation that shows the toolbar ends by
// applying the button visibility file, so a button switched off there stays
// hidden in every view. GUI thread.
class CViewModes {
public:
    CViewModes(const CMainWindowElements& elements, IViewModeTarget& target, bool tvWall);

    // Video area and its toolbar; button 411 is hidden either way.
    void ShowMainPanels(bool show);
    // The toolbar buttons that act on the video area (411 untouched).
    void ShowVideoToolbar(bool show);
    // Everything of the normal view except the video area.
    void ShowNormalView(bool show);
    // The side panel of the side tab's selection; another selection leaves
    // the panels as they are.
    void ShowSideTabPage();
    // Flips the side tab between the device tree and the PTZ panel.
    void ToggleSideTab();
    // The side tab's page by its selection (kThumbnailPage: the thumbnails).
    void SelectSideTabPage(int page);
    static constexpr int kThumbnailPage = 3;
    void SetFullScreen(bool full, int arg);
    void ShowPtzExtraKeys(bool show);

    // The frame rectangle that makes the client area cover the monitor the
    // window lies on: the primary one (size screen), or the one to its right
    // when the window's left edge lies beyond screen width - 40.
    static QRect FullScreenFrame(const QRect& window, const QRect& client, const QSize& screen);

private:
    void ShowCellButtons(bool show) const;
    void ShowSidePanels(bool tree, bool ptz, bool matrix, bool thumbnails = false) const;
    void ApplyVisibilityWhenShown(bool show) const;

    const CMainWindowElements& m_elements;
    IViewModeTarget& m_target;
    const bool m_tvWall;
    int m_sideTab = 0;
    QRect m_normalPlacement;
};
