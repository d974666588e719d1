#pragma once

#include <QRect>
#include <QSize>

// What the view modes need of the main window beyond its buttons and panels.
// Window rectangles are in screen coordinates; GUI thread.
class IViewModeTarget {
public:
    virtual ~IViewModeTarget() = default;

    // The side tab's current selection (0 device tree, 1 PTZ panel, 2 matrix).
    virtual int SideTabSelection() const = 0;
    virtual void SelectSideTab(int page) = 0;

    // The window's normal (restored) frame rectangle, and placing the window
    // there shown normally.
    virtual QRect WindowPlacement() const = 0;
    virtual void SetWindowPlacement(const QRect& frame) = 0;
    // The window's frame and client rectangles now.
    virtual QRect WindowRect() const = 0;
    virtual QRect ClientRect() const = 0;
    // The primary monitor's size (SM_CXSCREEN, SM_CYSCREEN).
    virtual QSize PrimaryScreenSize() const = 0;
    // Invalidate, erase and update at once.
    virtual void RedrawNow() = 0;
    // CBackVideo::SetFullScreen with the video area's rectangle in the main
    // window's client coordinates; empty when leaving.
    virtual void SetVideoFullScreen(bool full, const QRect& client, int arg) = 0;

    // The PTZ panel's extra keys (address keys and edit, cruise keys, alarm
    // outputs and inputs, local relays) and its compact key layout.
    virtual void ShowPtzExtraKeys(bool show) = 0;
    virtual void SetPtzCompactLayout(bool compact) = 0;
};
