#pragma once

#include <QPoint>

#include <utility>
#include <vector>

// The camera pop-up's rules that need no window: the PTZ command of each
// key, the preset number field, where the keypad's controls go and its
// sizes.
namespace EMapWndRules {

enum Control : int {
    kPicture = 1228,
    kLeft = 1229,
    kRight = 1230,
    kUp = 1231,
    kDown = 1232,
    kAuto = 1233,
    kIrisOpen = 1234,
    kIrisClose = 1235,
    kFocusNear = 1236,
    kFocusFar = 1237,
    kZoomIn = 1238,
    kZoomOut = 1239,
    kSpeed = 1240,
    kGotoPreset = 1241,
    kSetPreset = 1242,
    kIrisLabel = 1243,
    kFocusLabel = 1244,
    kZoomLabel = 1245,
    kPlace = 1246,
    kPresetEdit = 1087,
    kSlowLabel = 1582,
    kFastLabel = 1583,
};

inline constexpr int kKeypadHeight = 125;
inline constexpr int kMinWidth = 540;
inline constexpr int kMinHeight = 200;
inline constexpr int kMaxPreset = 255;
inline constexpr int kPresetsPerCamera = 30;
// A stream that failed is opened again after this delay, never at once.
inline constexpr int kReopenDelayMs = 5000;

struct PTZ_COMMAND {
    int code = -1;
    int param = -1;
    bool Sends() const { return code != -1 && param != -1; }
};

// The command of a key pressed (true) or released: movements send their
// start code with the speed and their stop code (+14) on release; "auto"
// switches the scan on (12) or, when it was ticked, off (32); the preset
// keys call (10) or set (11) the number of the field. Anything else sends
// nothing.
PTZ_COMMAND KeyCommand(int key, bool pressed, int speed, bool autoTicked, int presetNumber);

// The preset field after a change: a value above 255 loses its last digit.
int PresetFieldValue(int typed);

// Where every control of the keypad goes for a client area cw wide whose
// bottom is at b; the picture fills the rest above the keypad.
std::vector<std::pair<int, QPoint>> KeypadPositions(int cw, int b);

} // namespace EMapWndRules
