/*
 * Holds the toolbar's button table and two separate id lists that give other orders for the same
 * buttons. A caller walks one of the lists, looks each id up with Find and gets the bitmap names
 * from FilesOf, which asks VariantSuffix for the language part. Everything is constant data, so
 * the spans and pointers handed out stay valid for the whole run.
 */
#include "app/mainwindow/ToolbarButtons.h"

#include <algorithm>
#include <array>

namespace {

using ToolbarButtons::Button;
using ToolbarButtons::Variants;
using namespace ToolbarButtons;

// The row order is the creation order. A new row also needs its id in the layout list, and in the
// tooltip list if it has a tooltip text. The ids must stay unique, because Find returns the first
// match.
constexpr std::array kButtons = {
    Button{400, "alarminfo", "alarm", Variants::EnTra, 479, 0},
    Button{401, "queryinfo", "query", Variants::EnTra, 480, 0},
    Button{402, "loopview", "loopview", Variants::EnTra, 481, 0},
    Button{403, "emap", "emap", Variants::EnTra, 482, 0},
    Button{514, "close", "close", Variants::None, 923, 0},
    Button{512, "tvwall", "TvWall", Variants::EnTra, 643, kTvWallOnly | kLowerCaseBmp},
    Button{513, "onview", "OnView", Variants::EnTra, 644, kTvWallOnly | kLowerCaseBmp},
    Button{404, "status", "status", Variants::EnOnly, 0, 0},
    Button{405, "mode_1", "mode1", Variants::None, 248, 0},
    Button{406, "mode_4", "mode4", Variants::None, 249, 0},
    Button{407, "mode_6", "mode6", Variants::None, 250, 0},
    Button{408, "mode_8", "mode8", Variants::None, 251, 0},
    Button{409, "mode_9", "mode9", Variants::None, 252, 0},
    Button{410, "mode_16", "mode16", Variants::None, 253, 0},
    Button{411, "morewnd", "morewnd", Variants::None, 616, 0},
    Button{412, "mode_full", "modefull", Variants::None, 254, 0},
    Button{413, "dislink", "dislink", Variants::None, 255, 0},
    Button{414, "capbmp", "capbmp", Variants::None, 256, 0},
    Button{519, "alarmthreshold", "alarmthreshold", Variants::None, 1015, kNoDisabledImage},
    Button{415, "localrecv", "localrecv", Variants::None, 257, 0},
    Button{416, "remoterecv", "remoterecv", Variants::None, 258, 0},
    Button{417, "audioplay", "audio", Variants::None, 259, 0},
    Button{418, "talkplay", "talk", Variants::None, 481, 0},
    Button{419, "mp3talk", "mp3talk", Variants::None, 489, 0},
    Button{451, "cleanalarm", "cleanalarm", Variants::None, 284, 0},
    Button{452, "pageleft", "page_left", Variants::None, 308, 0},
    Button{453, "pageright", "page_right", Variants::None, 309, 0},
    Button{515, "menu", "menu", Variants::None, 924, 0},
    Button{516, "login", "login", Variants::None, 925, kHiddenAtCreation},
    Button{517, "minimize", "minimize", Variants::None, 926, 0},
    Button{518, "maxmize", "maxmize", Variants::None, 927, kDisabledAtCreation},
};

constexpr std::array<unsigned, 31> kLayoutOrder = {400, 401, 402, 403, 514, 515, 516, 518, 517, 512, 513,
                                                   404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414,
                                                   519, 415, 416, 417, 418, 419, 451, 452, 453};

// One entry shorter than the layout list: 404 is left out, as its tooltip number is 0.
constexpr std::array<unsigned, 30> kTooltipOrder = {400, 401, 402, 403, 405, 406, 407, 408, 409, 410,
                                                    411, 412, 413, 414, 519, 415, 416, 417, 418, 419,
                                                    451, 452, 453, 514, 515, 516, 517, 518, 512, 513};

} // namespace

namespace ToolbarButtons {

std::span<const Button> CreationOrder() {
    return kButtons;
}

std::span<const unsigned> LayoutOrder() {
    return kLayoutOrder;
}

std::span<const unsigned> TooltipOrder() {
    return kTooltipOrder;
}

// A linear search; an unknown id gives null. The pointer leads into the constant table, so the
// caller must not free it.
const Button* Find(unsigned id) {
    const auto found = std::ranges::find(kButtons, id, &Button::id);
    return found != kButtons.end() ? &*found : nullptr;
}

// An index other than 1 or 2 gives the plain files. EnOnly has no traditional Chinese set, so with
// index 2 button 404 also falls back to the plain "status" files.
QString VariantSuffix(Variants variants, int languageIndex) {
    if (languageIndex == 1 && variants != Variants::None)
        return QStringLiteral("_en");
    if (languageIndex == 2 && variants == Variants::EnTra)
        return QStringLiteral("_tra");
    return QString();
}

// The suffix goes before the state part: button 400 with index 1 gives "alarm_en.BMP",
// "alarm_en_push.BMP" and "alarm_en_dis.BMP".
BitmapFiles FilesOf(const Button& button, int languageIndex) {
    const QString suffix = VariantSuffix(button.variants, languageIndex);
    const QString base = QString::fromLatin1(button.base) + suffix;
    // The case matters on file systems that tell it apart. Button 512 uses "TvWall.bmp" with index
    // 0 but "TvWall_en.BMP" with index 1, since the flag covers only names without a suffix.
    const QString extension =
        (button.flags & kLowerCaseBmp) && suffix.isEmpty() ? QStringLiteral(".bmp") : QStringLiteral(".BMP");
    BitmapFiles files{base + extension, base + QStringLiteral("_push") + extension, QString()};
    // Without a disabled image the string stays empty, as for button 519.
    if (!(button.flags & kNoDisabledImage))
        files.disabled = base + QStringLiteral("_dis") + extension;
    return files;
}

} // namespace ToolbarButtons
