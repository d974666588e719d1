#pragma once

#include <cstdint>
#include <optional>

// Heap record of WM_INPUTDEV_KEY: the function the key carries (-1 none)
// and whether it was pressed (1) or released (0).
struct INPUT_KEY_EVENT {
    int32_t function = -1;
    int32_t pressed = 0;
};

// Keys of a control keyboard: buttons 1-10 are 0-9, then the stick up,
// down, left, right and the OK button.
namespace InputDevKey {

enum : int { kStickUp = 10, kStickDown = 11, kStickLeft = 12, kStickRight = 13, kOkButton = 14 };

struct KEY_PRESS {
    int key = 0;
    bool pressed = false;

    bool operator==(const KEY_PRESS&) const = default;
};

// The key and its press state of an event of the input-device library;
// nothing for an event type or value that is not a key.
std::optional<KEY_PRESS> KeyOfEvent(int type, int value);

} // namespace InputDevKey
