#pragma once

#include <QString>
#include <optional>
#include <vector>

// The video-matrix panel's keys without a window: the key table (control
// id, skin key, pictures, code), the camera-number keys and what a function
// or menu key sends.
namespace MatrixPanelRules {

enum : int {
    kFirstDigit = 465, // 465-474 type 0-9
    kPrev = 475,
    kNext = 476,
    kDel = 477,
    kEnter = 478,
    kFirstMenuDigit = 490, // 490-499 menu digits 0-9
    kMenuLeave = 510,
    kFirstKey = 465,
    kLastKey = 510,
    kMenuButton = 1247,
};
// Codes: the switch pair of enter, menu mode on and off, menu digit.
enum : int { kSwitchCode = 35, kSwitchNetCode = 36, kMenuOnCode = 48, kMenuOffCode = 49, kMenuDigitCode = 50 };

struct MATRIX_KEY {
    int id;
    QString skinKey;
    QString picture;      // base name of the pictures
    bool lowerCaseBmp;    // the digit families' normal and pressed pictures end in .bmp
    int code;             // -1: the key edits the camera number
};
// The 46 keys in id order.
const std::vector<MATRIX_KEY>& Keys();
bool IsMenuKey(int id);

// An edit's number: decimal; text that is not a number reads 0.
int Number(const QString& text);
// The same of the first three characters (monitor and network numbers of
// the patrol list commands).
int ShortNumber(const QString& text);
// The camera-number keys: one less, not below 0; one more.
QString Prev(const QString& text);
QString Next(const QString& text);

struct MATRIX_SEND {
    int code;
    int param;
    bool operator==(const MATRIX_SEND&) const = default;
};
// What a function or menu key (479-510) sends with the parameter edit's
// value: the menu digits send their digit; nothing for a parameter of -1 or
// another key.
std::optional<MATRIX_SEND> KeyCommand(int id, int param);

} // namespace MatrixPanelRules
