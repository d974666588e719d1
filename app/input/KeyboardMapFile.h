#pragma once

#include <QString>

#include <array>

// The key map of a control keyboard: which function each of its 15 keys
// carries. Stored in the program folder as "<keyboard name>_KeyboardParam.dat"
// by the mapping dialog (class-library archive, little-endian, no magic or
// version, 160 bytes): int32 key selected in the dialog, int32 function of
// keys 0-14 (-1 none), int32 check state of functions 0-23. Read, never
// written, here.
class CKeyboardMapFile {
public:
    static constexpr int kKeys = 15;
    static constexpr int kFunctions = 24;
    static constexpr int kMaxNameBytes = 256;
    using MAP = std::array<int, kKeys>;

    // Fills map from the file of the keyboard (or the file at path when it
    // is not empty); false, with map unchanged, when the name is longer than
    // kMaxNameBytes, the file does not open or is short.
    static bool Load(const QString& keyboardName, MAP& map, const QString& path = {});
    // The keyboard's file in the program folder; a name that holds path
    // parts is cleaned to one file name.
    static QString FileOf(const QString& keyboardName);
};
