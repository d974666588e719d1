#pragma once

#include "app/input/InputDevKey.h"

class IInputDevTarget;

// Runs the function a key of an input device carries (CZandrelDlg::
// OnInputDevKey): PTZ keys as key strokes to the main window's keyboard
// handling, cell selection, layouts and the panels. Events are dropped
// while g_bInputModal is set. GUI thread.
class CInputDevKeyHandler {
public:
    enum Function : int {
        kIrisOpen = 0, kIrisClose, kFocusFar, kFocusNear, kZoomFar, kZoomNear,
        kUp, kDown, kLeft, kRight,
        kPreviousCell, kNextCell, kControlPanel, kLivePreview, kPlayback, kSysSetup,
        kLayout1, kLayout4, kLayout6, kLayout8, kLayout9, kLayout16,
        kCellAbove, kCellBelow,
    };

    explicit CInputDevKeyHandler(IInputDevTarget& target) : m_target(target) {}

    void OnKey(const INPUT_KEY_EVENT& event, int device);

    // The cell above (or below) the current one in a view of that many
    // cells; the current cell in other layouts.
    static int NeighbourCell(int cells, int current, bool above);
    // The cell before (or after) the current one, wrapping round the view.
    static int StepCell(int cells, int current, bool forward);

private:
    void RunOnPress(int function, int device);

    IInputDevTarget& m_target;
};
