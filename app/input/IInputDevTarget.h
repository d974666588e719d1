#pragma once

// What the keys of the input devices do to the main window. GUI thread.
class IInputDevTarget {
public:
    virtual ~IInputDevTarget() = default;

    // A key down or up (Qt::Key) posted to the main window's own keyboard
    // handling, as if typed.
    virtual void PostKey(int key, bool down) = 0;
    // The main video area: cells per view of the current page, the active
    // cell (-1 none) and its selection.
    virtual int PageLayout() const = 0;
    virtual int ActiveCellIndex() const = 0;
    virtual void SetActiveCell(int cell) = 0;
    // SetPreviewLayout.
    virtual void SetPreviewLayout(int cells) = 0;
    // The keyboard's own settings panel for the device.
    virtual void RunControlPanel(int device) = 0;
    virtual void ReturnToLivePreview() = 0;
    // The toolbar dispatcher and the system settings command (32779).
    virtual void OnToolButton(int id, int event, int arg) = 0;
    virtual void OnSysSetup() = 0;
};
