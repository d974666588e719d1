/*
 * Turns the function number of a device key into key strokes, cell moves, layouts or window
 * commands. OnKey filters the number and splits it by range: 0 to 5 and 6 to 9 become posted keys,
 * higher ones go to RunOnPress on the press only. The ranges and tables rely on the order of the
 * Function enum, so both must change together.
 */
#include "app/input/InputDevKeyHandler.h"

#include "app/commands/ToolButtonIds.h"
#include "app/input/IInputDevTarget.h"
#include "app/input/InputModal.h"

#include <Qt>

#include <array>

bool g_bInputModal = false;

namespace {

constexpr int kHeldKeys = 6;     // functions 0-5 hold a letter key
constexpr int kArrowKeys = 10;   // functions 6-9 hold an arrow key
// Must equal ToolButton::kReleased, or the dispatcher drops the command.
constexpr int kCommandEvent = 2; // the program's own toolbar commands
constexpr std::array<int, kArrowKeys> kKeyOfFunction = {Qt::Key_Q,  Qt::Key_W,    Qt::Key_A,    Qt::Key_S,
                                                        Qt::Key_X,  Qt::Key_Z,    Qt::Key_Up,   Qt::Key_Down,
                                                        Qt::Key_Left, Qt::Key_Right};
constexpr std::array<int, 6> kLayoutOfFunction = {1, 4, 6, 8, 9, 16};

// The neighbours in the six- and eight-cell views, by cell.
constexpr std::array<int, 6> kAbove6 = {3, 5, 1, 0, 0, 2};
constexpr std::array<int, 6> kBelow6 = {3, 2, 5, 0, 0, 1};
// In both views some cells share a neighbour, so up and down aren't always inverse: in the
// eight-cell view, up from cell 5 gives 0, and down from 0 gives 4.
constexpr std::array<int, 8> kAbove8 = {4, 7, 1, 2, 0, 0, 0, 3};
constexpr std::array<int, 8> kBelow8 = {4, 2, 3, 7, 0, 0, 0, 1};

template <size_t N>
int FromTable(const std::array<int, N>& table, int current) {
    // An index outside the table, such as -1 for no active cell, comes back unchanged.
    return current >= 0 && current < static_cast<int>(N) ? table[static_cast<size_t>(current)] : current;
}

int Wrap(int cell, int cells) {
    // The remainder of a negative number isn't positive in C++, hence the added cells: -2 in a
    // nine-cell view gives -2 + 9 = 7.
    return ((cell % cells) + cells) % cells;
}

} // namespace

void CInputDevKeyHandler::OnKey(const INPUT_KEY_EVENT& event, int device) {
    // The upper bound also protects the table lookup in RunOnPress, whose default case expects
    // only layout functions.
    if (g_bInputModal || event.function < 0 || event.function > kCellBelow)
        return;
    const bool pressed = event.pressed != 0;
    if (event.function < kHeldKeys) {
        // Press and release are passed on as they come, so the letter key stays down as long as
        // the device key.
        m_target.PostKey(kKeyOfFunction[static_cast<size_t>(event.function)], pressed);
    } else if (event.function < kArrowKeys) {
        // A press first ends a stroke of the same key still held.
        const int key = kKeyOfFunction[static_cast<size_t>(event.function)];
        m_target.PostKey(key, false);
        if (pressed)
            m_target.PostKey(key, true);
    } else if (pressed) {
        RunOnPress(event.function, device);
    }
}

void CInputDevKeyHandler::RunOnPress(int function, int device) {
    switch (function) {
    case kPreviousCell:
    case kNextCell:
        m_target.SetActiveCell(StepCell(m_target.PageLayout(), m_target.ActiveCellIndex(), function == kNextCell));
        return;
    case kCellAbove:
    case kCellBelow:
        m_target.SetActiveCell(NeighbourCell(m_target.PageLayout(), m_target.ActiveCellIndex(), function == kCellAbove));
        return;
    case kControlPanel:
        m_target.RunControlPanel(device);
        return;
    case kLivePreview:
        m_target.ReturnToLivePreview();
        return;
    case kPlayback: {
        // Lives until the case returns, so it spans the whole toolbar command.
        CInputModalScope modal;
        m_target.OnToolButton(ToolButton::kQuery, kCommandEvent, 0);
        return;
    }
    case kSysSetup: {
        CInputModalScope modal;
        m_target.OnSysSetup();
        return;
    }
    default:
        // Functions 16 to 21 arrive here and index the table from 0: kLayout9 is 20, so entry 4
        // gives 9 cells. A new function needs its own case above.
        m_target.SetPreviewLayout(kLayoutOfFunction[static_cast<size_t>(function - kLayout1)]);
        return;
    }
}

int CInputDevKeyHandler::NeighbourCell(int cells, int current, bool above) {
    switch (cells) {
    // Two rows of two, so up and down land on the same cell: 1 goes to 3 either way.
    case 4: return Wrap(current + 2, 4);
    case 6: return FromTable(above ? kAbove6 : kBelow6, current);
    case 8: return FromTable(above ? kAbove8 : kBelow8, current);
    case 9: return Wrap(current + (above ? -3 : 3), 9);
    case 16: return Wrap(current + (above ? -4 : 4), 16);
    default: return current;
    }
}

int CInputDevKeyHandler::StepCell(int cells, int current, bool forward) {
    if (cells <= 0)
        return current;
    if (forward)
        return current + 1 >= cells ? 0 : current + 1;
    // With no active cell (-1), stepping back picks the last cell and stepping forward cell 0.
    return current <= 0 ? cells - 1 : current - 1;
}
