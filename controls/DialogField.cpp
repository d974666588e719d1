/*
 * Checks the text of dialog fields and returns an error with the control's number and a message,
 * or nothing when the text passes.
 */
#include "controls/DialogField.h"

namespace DialogField {

namespace {
QString NotANumber() { return QStringLiteral("请输入一个整数。"); }
QString OutOfRange(int min, int max) { return QStringLiteral("请输入一个介于 %1 和 %2 之间的整数。").arg(min).arg(max); }
QString TooLong(int maxChars) { return QStringLiteral("请在此字段中最多输入 %1 个字符。").arg(maxChars); }
} // namespace

std::optional<int> ParseInt(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    // toInt would accept a leading plus, which is refused here. Numbers too large for an int also
    // fail, so they get the not-a-number message.
    if (!ok || trimmed.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return value;
}

std::optional<FIELD_ERROR> CheckInt(const QString& text, int min, int max, int control, int* value)
{
    const std::optional<int> parsed = ParseInt(text);
    if (!parsed)
        return FIELD_ERROR{control, NotANumber()};
    // Both limits are allowed; value is written only once the number has passed.
    if (*parsed < min || *parsed > max)
        return FIELD_ERROR{control, OutOfRange(min, max)};
    if (value)
        *value = *parsed;
    return std::nullopt;
}

std::optional<FIELD_ERROR> CheckLength(const QString& text, int maxChars, int control)
{
    if (text.size() > maxChars)
        return FIELD_ERROR{control, TooLong(maxChars)};
    return std::nullopt;
}

} // namespace DialogField
