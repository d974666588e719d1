/*
 * Translates an input-device event into a key number and a press state. Buttons carry the same
 * value for down and up, while the stick reports a direction when pushed and a separate event type
 * for each release.
 */
#include "app/input/InputDevKey.h"

#include "platform/oskeltin/Oskeltin.h"

namespace {
constexpr int kLastButton = 9;
constexpr int kOkValue = 10;
constexpr int kTowardsStart = 10; // left or up
constexpr int kTowardsEnd = 9;    // right or down

std::optional<InputDevKey::KEY_PRESS> Button(int value, bool pressed) {
    if (value >= 0 && value <= kLastButton)
        return InputDevKey::KEY_PRESS{value, pressed};
    // Value 10 has to be remapped to kOkButton (14), because key 10 is already kStickUp.
    if (value == kOkValue)
        return InputDevKey::KEY_PRESS{InputDevKey::kOkButton, pressed};
    return std::nullopt;
}

// Both axes share the values 10 and 9, so the caller supplies the keys: 9 on the X axis gives
// kStickRight (13), on the Y axis kStickDown (11). Other values give nothing.
std::optional<InputDevKey::KEY_PRESS> Stick(int value, int towardsStart, int towardsEnd) {
    if (value == kTowardsStart)
        return InputDevKey::KEY_PRESS{towardsStart, true};
    if (value == kTowardsEnd)
        return InputDevKey::KEY_PRESS{towardsEnd, true};
    return std::nullopt;
}
} // namespace

std::optional<InputDevKey::KEY_PRESS> InputDevKey::KeyOfEvent(int type, int value) {
    switch (type) {
    case OSKELTIN_BUTTON_DOWN: return Button(value, true);
    case OSKELTIN_BUTTON_UP: return Button(value, false);
    case OSKELTIN_STICK_X: return Stick(value, kStickLeft, kStickRight);
    case OSKELTIN_STICK_Y: return Stick(value, kStickUp, kStickDown);
    case OSKELTIN_LEFT_UP: return KEY_PRESS{kStickLeft, false};
    case OSKELTIN_RIGHT_UP: return KEY_PRESS{kStickRight, false};
    case OSKELTIN_UP_UP: return KEY_PRESS{kStickUp, false};
    case OSKELTIN_DOWN_UP: return KEY_PRESS{kStickDown, false};
    default: return std::nullopt;
    }
}
