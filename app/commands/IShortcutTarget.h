#pragma once

#include <QString>

class CTermCamera;
class IActiveCell;

// What the keyboard shortcuts need of the main window and its PTZ panel.
// GUI thread.
class IShortcutTarget {
public:
    // The PTZ panel's speed slider: its width and its thumb's position in
    // pixels, and its range.
    struct SPEED_SLIDER {
        int width = 0;
        int thumb = 0;
        int minimum = 1;
        int maximum = 10;
    };

    virtual ~IShortcutTarget() = default;

    virtual bool VideoAreaExists() const = 0;
    // The video area runs patrol (loop) view.
    virtual bool PatrolViewOn() const = 0;
    // The main video area's cell clicked at 0, 0 with no key flags
    // (WM_LBUTTONDOWN posted to its window), which makes it active.
    virtual void ClickCell(int index) = 0;
    // Null when there is no active cell.
    virtual IActiveCell* ActiveCell() = 0;

    // The PTZ panel (m_dlgPtz).
    virtual SPEED_SLIDER SpeedSlider() const = 0;
    // Texts of the preset-number edit 1079 and the auxiliary-device edit 1080.
    virtual QString PresetText() const = 0;
    virtual QString AuxiliaryText() const = 0;
    // Toggles the two-state auto key; true when it is latched now.
    virtual bool ToggleAutoKey() = 0;
    // Inverts the state byte of alarm output 0-3 and shows it on its key;
    // the new state (0 or 1).
    virtual int ToggleAlarmOutputKey(int output) = 0;
    // CDlgPTZCtrl::SetRepeatCommand.
    virtual void SetRepeatCommand(int code, int parameter) = 0;
    // The cruise point list dialog (CDlgPTZCycle), modal, for the camera.
    virtual void RunCruiseDialog(CTermCamera& camera) = 0;
};
