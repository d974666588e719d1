/*
 * Turns keypad input into PTZ command pairs and computes where the controls stand, with no state
 * kept between calls. KeyCommand looks a key up among the movements first, because only those also
 * act on release. The remaining keys act on the press alone. A default PTZ_COMMAND, with both
 * fields -1, stands for sending nothing.
 */
#include "emap_ptz/EMapWndRules.h"

namespace EMapWndRules {

namespace {
constexpr int kStopOffset = 14;
constexpr int kAutoOn = 12;
constexpr int kAutoOff = 32;
constexpr int kCallPreset = 10;
constexpr int kStorePreset = 11;

// Movement keys and their start codes (zoom in is 9, zoom out 8).
constexpr std::pair<int, int> kMoves[] = {
    {kLeft, 0},      {kRight, 1},     {kUp, 2},       {kDown, 3},    {kIrisOpen, 4},
    {kIrisClose, 5}, {kFocusNear, 6}, {kFocusFar, 7}, {kZoomIn, 9},  {kZoomOut, 8},
};
} // namespace

PTZ_COMMAND KeyCommand(int key, bool pressed, int speed, bool autoTicked, int presetNumber)
{
    for (const auto& [move, code] : kMoves) {
        // Zoom in sends 9 when pressed and 9 + 14 = 23 when released.
        if (move == key)
            return {pressed ? code : code + kStopOffset, speed};
    }
    if (!pressed)
        return {};
    switch (key) {
    case kAuto: return {autoTicked ? kAutoOff : kAutoOn, 0};
    case kGotoPreset: return {kCallPreset, presetNumber};
    case kSetPreset: return {kStorePreset, presetNumber};
    default: return {};
    }
}

// Typing 256 leaves 25.
int PresetFieldValue(int typed) { return typed > kMaxPreset ? typed / 10 : typed; }

std::vector<std::pair<int, QPoint>> KeypadPositions(int cw, int b)
{
    // Centres a 480 wide block: cw 540 gives a = 30 and c = 380, so the iris keys start at 230 and
    // the zoom keys at 380.
    const int a = (cw - 480) / 2;
    const int c = 2 * a + 320;
    return {
        {kUp, {80, b - 120}},           {kDown, {80, b - 40}},          {kLeft, {40, b - 80}},
        {kRight, {120, b - 80}},        {kAuto, {80, b - 80}},          {kSpeed, {180, b - 125}},
        {kSlowLabel, {150, b - 115}},   {kFastLabel, {150, b - 35}},    {kIrisOpen, {a + 200, b - 100}},
        {kIrisLabel, {a + 242, b - 90}}, {kIrisClose, {a + 280, b - 100}}, {kFocusNear, {a + 200, b - 50}},
        {kFocusLabel, {a + 242, b - 40}}, {kFocusFar, {a + 280, b - 50}}, {kZoomIn, {c, b - 100}},
        {kZoomLabel, {c + 42, b - 90}}, {kZoomOut, {c + 80, b - 100}},  {kGotoPreset, {c, b - 50}},
        {kPresetEdit, {c + 42, b - 45}}, {kSetPreset, {c + 80, b - 50}}, {kPlace, {c + 120, b - 50}},
    };
}

} // namespace EMapWndRules
