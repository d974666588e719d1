/*
 * Maps panel keys to PTZ codes and turns the text of the number edits into command parameters. The
 * functions keep no state. The edits share LeadingNumber: EditNumber and EditValue read what a
 * command sends, while the Correct functions give the text to put back after a change.
 */
#include "emap_ptz/PtzPanelRules.h"

#include <algorithm>
#include <array>

namespace PtzPanelRules {
namespace {
constexpr int kMaxValue = 255;
constexpr int kEditChars = 3;

struct MOVE_KEY {
    int id;
    int press;
    int release;
};
constexpr std::array<MOVE_KEY, 14> kMoveKeys = {{
    {kLeft, 0, 14},        {kRight, 1, 15},       {kUp, 2, 16},          {kDown, 3, 17},
    {kLeftUp, 200, 201},   {kRightUp, 202, 203},  {kLeftDown, 204, 205}, {kRightDown, 206, 207},
    {kIrisAdd, 4, 18},     {kIrisSub, 5, 19},     {kFocusAdd, 6, 20},    {kFocusSub, 7, 21},
    {kZoomAdd, 9, 23},     {kZoomSub, 8, 22},
}};

// The digits at the head of the text, like atoi; nothing when it has none.
std::optional<int> LeadingNumber(const QString& text)
{
    int at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    int sign = 1;
    if (at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('+')))
        sign = text[at++] == QLatin1Char('-') ? -1 : 1;
    const int first = at;
    long long value = 0;
    // The cap at 2^40 keeps a long row of digits from overflowing; the clamp below then brings the
    // result into the range of int.
    for (; at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'); ++at)
        value = std::min<long long>(value * 10 + (text[at].unicode() - '0'), 1LL << 40);
    // Blanks or a sign without a digit count as no number, which differs from a typed 0.
    if (at == first)
        return std::nullopt;
    return static_cast<int>(std::clamp<long long>(sign * value, -(1LL << 30), 1LL << 30));
}
} // namespace

int MoveCode(int id, int event, bool zoomReversed)
{
    // Swapping the id exchanges press and release codes together: reversed, kZoomAdd gives 8 and
    // 22 instead of 9 and 23.
    if (zoomReversed && (id == kZoomAdd || id == kZoomSub))
        id = id == kZoomAdd ? kZoomSub : kZoomAdd;
    for (const MOVE_KEY& key : kMoveKeys) {
        if (key.id == id)
            return event == kPress ? key.press : event == kRelease ? key.release : -1;
    }
    return -1;
}

bool IsDirectionKey(int id)
{
    // Relies on the direction ids being consecutive, 420 to 427.
    return id >= kLeft && id <= kRightDown;
}

int EditNumber(const QString& text)
{
    // Blanks and a sign use up characters too: "1234" gives 123, "-123" gives -12.
    return LeadingNumber(text.left(kEditChars)).value_or(0);
}

int EditValue(const QString& text)
{
    return std::min(EditNumber(text), kMaxValue);
}

std::optional<QString> CorrectPresetText(const QString& text)
{
    // Reads the whole text, not just three characters: "256" becomes "25". An empty edit is left
    // alone.
    const std::optional<int> value = LeadingNumber(text);
    if (!value || *value <= kMaxValue)
        return std::nullopt;
    return QString::number(*value / 10);
}

std::optional<QString> CorrectAuxText(const QString& text)
{
    const int value = LeadingNumber(text).value_or(0);
    if (value > kMaxValue)
        return QString::number(value / 10);
    if (value < 1)
        return QStringLiteral("1");
    return std::nullopt;
}

int AuxParam(const QString& text)
{
    // "1" gives 0, "300" gives 254, and "0" stays at 0.
    return std::max(EditValue(text) - 1, 0);
}

bool Repeats(int code, int param)
{
    // Codes 0-9 are the press codes of the four straight directions, iris, focus and zoom. The
    // diagonals start at 200 and so do not repeat.
    return code >= 0 && code <= 9 && param != -1;
}

} // namespace PtzPanelRules
