#pragma once

#include <QString>
#include <optional>

// A dialog field that failed its check: the control to focus and the
// message to show. The dialog stays open and changes nothing.
struct FIELD_ERROR {
    int nControl = 0;
    QString strMessage;
};

// Checks of typed values, each on the whole text: a number is an optional
// sign and digits with nothing else but surrounding blanks, never the
// leading part of a longer text.
namespace DialogField {

std::optional<int> ParseInt(const QString& text);
// The number, or the error for the control when the text is not a whole
// number within min..max.
std::optional<FIELD_ERROR> CheckInt(const QString& text, int min, int max, int control, int* value = nullptr);
// At most maxChars characters.
std::optional<FIELD_ERROR> CheckLength(const QString& text, int maxChars, int control);

} // namespace DialogField
