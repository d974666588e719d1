/*
 * Turns a dialog control id into the key to send, by a linear search of two tables: one for keys
 * sent once on a click, one for keys held down. A held key's code goes out as the key on press and
 * as the parameter of the release key afterwards.
 */
#include "tvwall/DecoderKeypad.h"

#include <utility>

namespace DecoderKeypad {

namespace {

constexpr std::pair<int, int> kClickKeys[] = {
    {1357, 1}, {1358, 2}, {1359, 3}, {1360, 4}, {1361, 5}, {1362, 6}, {1363, 7}, {1364, 8}, {1365, 9},
    {1368, 10}, {1019, 21}, {1371, 23}, {1369, 24}, {1370, 25}};
constexpr std::pair<int, int> kHoldKeys[] = {{1231, 13}, {1232, 14}, {1229, 15}, {1230, 16}, {5, 17},
                                             {1367, 18}, {6, 19},    {1373, 20}, {1374, 22}, {1380, 32}};

} // namespace

std::optional<KEY_SEND> Clicked(int control)
{
    for (const auto& [id, key] : kClickKeys) {
        if (id == control)
            return KEY_SEND{key, 0};
    }
    return std::nullopt;
}

int HoldCode(int control)
{
    for (const auto& [id, code] : kHoldKeys) {
        if (id == control)
            return code;
    }
    return 0;
}

std::optional<KEY_SEND> Pressed(int control)
{
    // Code 0 means the control is not in the hold table, so no hold key may use 0.
    const int code = HoldCode(control);
    return code ? std::optional<KEY_SEND>(KEY_SEND{code, 0}) : std::nullopt;
}

std::optional<KEY_SEND> Released(int control)
{
    const int code = HoldCode(control);
    // Control 1231 is released as key 82 with parameter 13.
    return code ? std::optional<KEY_SEND>(KEY_SEND{kReleaseKey, code}) : std::nullopt;
}

} // namespace DecoderKeypad
