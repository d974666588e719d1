#pragma once

#include <QString>
#include <optional>

// The PTZ panel's keys and edits without a window: the key table (control
// id -> PTZ code on press and on release), the rules of the three number
// edits, and the repeat of a held movement.
namespace PtzPanelRules {

// Control ids of the panel's keys.
enum : int {
    kLeft = 420, kRight = 421, kUp = 422, kDown = 423,
    kLeftUp = 424, kRightUp = 425, kLeftDown = 426, kRightDown = 427,
    kIrisAdd = 428, kIrisSub = 429, kFocusAdd = 430, kFocusSub = 431, kZoomAdd = 432, kZoomSub = 433,
    kCall = 434, kPreset = 435, kAuto = 436, kDevOpen = 437, kCycleStart = 438, kCallCycle = 440,
    kDevClose = 441, kSpeed = 442, kRelay1 = 443, kLamp1 = 447, kSetAddr = 454, kGetAddr = 455,
    kLocalRelay1 = 456,
};
constexpr int kRelays = 4;
constexpr int kLamps = 16;
constexpr int kLocalRelays = 8;

// PTZ codes the panel sends besides the movements.
enum : int { kCallPresetCode = 10, kSetPresetCode = 11, kAutoOnCode = 12, kAutoOffCode = 32, kAuxOnCode = 30,
             kAuxOffCode = 31 };

// Events of a key: the left button down on it, up inside it.
enum : int { kPress = 1, kRelease = 2 };

// The code a moving key (420-433) sends for the event; -1 for another key.
// With the zoom keys reversed, 432 and 433 exchange their codes.
int MoveCode(int id, int event, bool zoomReversed);
// The eight direction keys, which end auto scan first.
bool IsDirectionKey(int id);

// An edit's number: its first three characters read like atoi.
int EditNumber(const QString& text);
// The same, at most 255.
int EditValue(const QString& text);
// What an edit shows after a change: the preset and address edits replace a
// value above 255 by a tenth of it; the auxiliary edit does so too and puts
// 1 for a value below 1 (an empty edit included). Nothing when it stands.
std::optional<QString> CorrectPresetText(const QString& text);
std::optional<QString> CorrectAuxText(const QString& text);
// The auxiliary device number as the command's parameter: one less, not below 0.
int AuxParam(const QString& text);

// A held movement is repeated: codes 0-9 with a parameter; every other
// command only stops the repeat.
bool Repeats(int code, int param);

} // namespace PtzPanelRules
