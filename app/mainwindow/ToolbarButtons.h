#pragma once

#include <QString>

#include <span>

// The 31 skinned buttons of the main window's toolbar: their numbers,
// layout keys, bitmap names and tooltips.
namespace ToolbarButtons {

enum class Variants {
    None,   // one set of bitmaps
    EnTra,  // "_en" for English, "_tra" for traditional Chinese
    EnOnly, // "_en" for English only
};

enum Flag : unsigned {
    kHiddenAtCreation = 1,
    kDisabledAtCreation = 2,
    kTvWallOnly = 4,       // created only with the TV-wall feature
    kNoDisabledImage = 8,  // normal and pressed bitmaps only
    kLowerCaseBmp = 16,    // the plain files end in ".bmp"
};

struct Button {
    unsigned id;
    const char* key;  // [BUTTONINFO] key
    const char* base; // bitmap base name
    Variants variants;
    unsigned tooltip; // text number; 0 none
    unsigned flags;
};

constexpr unsigned kClose = 514;
constexpr unsigned kLogin = 516;

// In the order of creation.
std::span<const Button> CreationOrder();
// In the order of the layout (the side-tab images go after the first).
std::span<const unsigned> LayoutOrder();
// In the order of the tooltips.
std::span<const unsigned> TooltipOrder();
const Button* Find(unsigned id);

// The variant suffix for the language index (0 Chinese, 1 English, 2
// traditional Chinese).
QString VariantSuffix(Variants variants, int languageIndex);

struct BitmapFiles {
    QString normal;
    QString pressed;
    QString disabled; // empty: none
};
// The file names of the button's bitmaps in the skin folder.
BitmapFiles FilesOf(const Button& button, int languageIndex);

} // namespace ToolbarButtons
