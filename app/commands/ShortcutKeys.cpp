/*
 * Turns key events into cell clicks, layout changes and PTZ commands. PreTranslate decides first
 * whether shortcuts apply at all, then offers a key press to HandleViewKey and, if that declines
 * and the user has the PTZ right, to HandlePtzKey. Steering keys send a start code on press and
 * the matching stop code on release; the other PTZ keys act on press only. PTZ codes go out
 * through SendPtz, which takes the active cell anew each time.
 */
#include "app/commands/ShortcutKeys.h"

#include "app/mainwindow/IActiveCell.h"
#include "app/commands/IShortcutTarget.h"
#include "app/mainwindow/PreviewLayout.h"
#include "common/CurrentUser.h"
#include "controls/MySliderButton.h"
#include "emap_ptz/PtzPanelRules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
constexpr int kPtzRight = 7;
constexpr int kMaxPreset = 255;

// Preset and auxiliary-device codes.
constexpr int kGotoPreset = 10;
constexpr int kSetPreset = 11;
constexpr int kAuxOn = 30;
constexpr int kAuxOff = 31;
constexpr int kAutoOn = 12;
constexpr int kAutoOff = 32;

// Each stop code is its start code plus 14: Key_Left starts with 0 and stops with 14, Key_Z starts
// with 9 and stops with 23.
struct STEER_KEY {
    int key;
    int startCode;
    int stopCode;
};
// Keys that steer while held: pan, tilt, iris, focus, zoom.
constexpr std::array<STEER_KEY, 10> kSteerKeys = {{
    {Qt::Key_Left, 0, 14},
    {Qt::Key_Right, 1, 15},
    {Qt::Key_Up, 2, 16},
    {Qt::Key_Down, 3, 17},
    {Qt::Key_Q, 4, 18},
    {Qt::Key_W, 5, 19},
    {Qt::Key_A, 6, 20},
    {Qt::Key_S, 7, 21},
    {Qt::Key_X, 8, 22},
    {Qt::Key_Z, 9, 23},
}};

const STEER_KEY* SteerKey(int key)
{
    const auto found = std::find_if(kSteerKeys.begin(), kSteerKeys.end(),
                                    [key](const STEER_KEY& steer) { return steer.key == key; });
    return found == kSteerKeys.end() ? nullptr : &*found;
}

// Cells per view of F1 to F6; 0 for another key.
int LayoutOfKey(int key)
{
    static constexpr std::array<std::pair<int, int>, 6> kLayoutKeys = {
        {{Qt::Key_F1, 1}, {Qt::Key_F2, 4}, {Qt::Key_F3, 6}, {Qt::Key_F4, 8}, {Qt::Key_F5, 9}, {Qt::Key_F6, 16}}};
    for (const auto& [layoutKey, cells] : kLayoutKeys) {
        if (layoutKey == key)
            return cells;
    }
    return 0;
}

// The cell index a digit key selects; -1 for another key.
int CellOfKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key < Qt::Key_0 || key > Qt::Key_9)
        return -1;
    const int digit = key - Qt::Key_0;
    // Keypad digits continue after the main row: keypad 0 gives cell 10 and keypad 5 gives cell
    // 15, while 6 to 9 select nothing.
    if (modifiers & Qt::KeypadModifier)
        return digit <= 5 ? 10 + digit : -1;
    // Cell indexes start at 0, so key 1 gives cell 0, key 9 gives cell 8 and key 0 comes last with
    // cell 9.
    return digit == 0 ? 9 : digit - 1;
}

bool PtzRight() { return g_CurUser.rights[kPtzRight] != 0; }
} // namespace

CShortcutKeys::CShortcutKeys(IShortcutTarget& target, IPreviewLayoutTarget& layout)
    : m_target(target), m_layout(layout)
{
}

bool CShortcutKeys::PreTranslate(const KEY& key)
{
    // A key pressed with Alt is a system key: no shortcut, and delivered as
    // usual. Its release still stops a steering camera.
    if (key.down && (key.modifiers & Qt::AltModifier))
        return false;
    // Without a video area, or in patrol view, the shortcuts are off and only the Enter and Escape
    // test at the end still applies.
    if (m_target.VideoAreaExists() && !m_target.PatrolViewOn()) {
        // View keys come first, so plain F1 to F4 set the layout and reach the PTZ keys only with
        // Ctrl. The PTZ right is not needed for view keys.
        if (key.down)
            return HandleViewKey(key.key, key.modifiers) ||
                   (PtzRight() && HandlePtzKey(key.key, key.modifiers, true));
        if (PtzRight()) {
            // A held key repeats its key-down only: the stop code goes once, at the real key-up.
            if (key.autoRepeat)
                return StopCode(key.key) >= 0;
            if (HandlePtzKey(key.key, key.modifiers, false))
                return true;
        }
    }
    // Only the press is eaten; a release of Enter or Escape is delivered.
    return key.down && (key.key == Qt::Key_Return || key.key == Qt::Key_Enter || key.key == Qt::Key_Escape);
}

bool CShortcutKeys::HandleViewKey(int key, Qt::KeyboardModifiers modifiers)
{
    const int cell = CellOfKey(key, modifiers);
    if (cell >= 0) {
        m_target.ClickCell(cell);
        return true;
    }
    const int cells = LayoutOfKey(key);
    // Ctrl with a function key is declined here so that Ctrl+F1 to Ctrl+F4 can toggle alarm
    // outputs.
    if (cells == 0 || (modifiers & Qt::ControlModifier))
        return false;
    CPreviewLayout::Apply(m_layout, cells);
    return true;
}

bool CShortcutKeys::HandlePtzKey(int key, Qt::KeyboardModifiers modifiers, bool down)
{
    if (down)
        return HandlePtzKeyDown(key, modifiers);
    const int stop = StopCode(key);
    // Keys that do not steer have no stop code, so their release is not taken and is delivered as
    // usual.
    if (stop < 0)
        return false;
    SendPtz(stop, Speed());
    return true;
}

bool CShortcutKeys::HandlePtzKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (const STEER_KEY* steer = SteerKey(key)) {
        SendPtz(steer->startCode, Speed());
        return true;
    }
    switch (key) {
    case Qt::Key_R:
    case Qt::Key_T:
        // Preset numbers are capped at 255: an edit text of 300 sends 255.
        SendPtz(key == Qt::Key_R ? kGotoPreset : kSetPreset,
                std::min(EditNumber(m_target.PresetText()), kMaxPreset));
        return true;
    case Qt::Key_F:
    case Qt::Key_G:
        // The edit counts devices from 1 and the command from 0, so a text of 3 sends parameter 2.
        SendPtz(key == Qt::Key_F ? kAuxOn : kAuxOff, EditNumber(m_target.AuxiliaryText()) - 1);
        return true;
    case Qt::Key_L:
        // The key is toggled first and its new state picks the code: 12 when it is now latched, 32
        // when released.
        SendPtz(m_target.ToggleAutoKey() ? kAutoOn : kAutoOff, 0);
        return true;
    case Qt::Key_B:
        ToggleCruise();
        return true;
    case Qt::Key_V:
        OpenCruiseDialog();
        return true;
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
        // The offset from F1 is the output index, so Ctrl+F3 toggles output 2.
        if (modifiers & Qt::ControlModifier)
            ToggleAlarmOutput(key - Qt::Key_F1);
        return true;
    default:
        return false;
    }
}

int CShortcutKeys::SpeedOf(int width, int thumb, int minimum, int maximum)
{
    return CMySliderButton::PosOfFill(thumb, width, minimum, maximum);
}

int CShortcutKeys::StopCode(int key)
{
    const STEER_KEY* steer = SteerKey(key);
    return steer ? steer->stopCode : -1;
}

int CShortcutKeys::EditNumber(const QString& text)
{
    return PtzPanelRules::EditNumber(text);
}

int CShortcutKeys::Speed() const
{
    // The slider is read at every command, so a speed changed while a key is held applies from the
    // next repeat.
    const IShortcutTarget::SPEED_SLIDER slider = m_target.SpeedSlider();
    return SpeedOf(slider.width, slider.thumb, slider.minimum, slider.maximum);
}

void CShortcutKeys::SendPtz(int code, int parameter)
{
    if (IActiveCell* cell = m_target.ActiveCell())
        cell->PtzControl(code, parameter, -1);
    // The repeat command is set even without an active cell, so a stop code replaces the start
    // code there in every case.
    m_target.SetRepeatCommand(code, parameter);
}

void CShortcutKeys::ToggleCruise()
{
    IActiveCell* cell = m_target.ActiveCell();
    // Cruising needs a cell with a channel; otherwise the key is still eaten but nothing happens.
    if (!cell || !cell->HasChannel())
        return;
    if (cell->IsCruising())
        cell->StepCruise(false, false);
    else
        cell->StepCruise(true, true);
}

void CShortcutKeys::OpenCruiseDialog()
{
    IActiveCell* cell = m_target.ActiveCell();
    CTermCamera* camera = cell && cell->HasChannel() ? cell->ChannelCamera() : nullptr;
    if (camera)
        m_target.RunCruiseDialog(*camera);
}

void CShortcutKeys::ToggleAlarmOutput(int output)
{
    // The panel key changes state even when no cell is active; the active cell, if there is one,
    // then receives that new state.
    const int state = m_target.ToggleAlarmOutputKey(output);
    if (IActiveCell* cell = m_target.ActiveCell())
        cell->SetAlarmOutput(output, state);
}
