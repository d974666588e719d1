#pragma once

#include <optional>

// The decoder keypad's buttons as decoder keys: click keys send their key
// once; press-and-release keys send their code when pressed and key 82
// with the code when released.
namespace DecoderKeypad {

struct KEY_SEND {
    int key = 0;
    int parameter = 0;
    bool operator==(const KEY_SEND&) const = default;
};

inline constexpr int kReleaseKey = 82;

std::optional<KEY_SEND> Clicked(int control);
std::optional<KEY_SEND> Pressed(int control);
std::optional<KEY_SEND> Released(int control);
// The code of a press-and-release key, or 0.
int HoldCode(int control);

} // namespace DecoderKeypad
