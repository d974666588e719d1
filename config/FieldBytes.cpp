/*
 * Checks typed texts before they are stored, measuring length on the encoded bytes rather than on
 * the characters. A check that refuses returns an error with the control to point at, and nullopt
 * means accepted.
 */
#include "config/FieldBytes.h"

#include "common/TextCodec.h"

#include <algorithm>

namespace FieldBytes {

namespace {
QString TooLong(int maxBytes)
{
    return QStringLiteral("请在此字段中最多输入 %1 个字节(一个汉字占两个字节)。").arg(maxBytes);
}
} // namespace

int EncodedLength(const QString& text)
{
    return int(TextCodec::Encode(text).size());
}

std::optional<FIELD_ERROR> CheckBytes(const QString& text, int maxBytes, int control)
{
    // A length of exactly maxBytes passes. With two bytes per Chinese character, 20 of them make
    // 40 bytes and fail a limit of 39.
    if (EncodedLength(text) > maxBytes)
        return FIELD_ERROR{control, TooLong(maxBytes)};
    return std::nullopt;
}

std::optional<FIELD_ERROR> CheckPort(const QString& text, int control, int* port)
{
    return DialogField::CheckInt(text, 1, 65535, control, port);
}

bool IsCleanName(const QString& name)
{
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    // An empty name passes, since none_of is true for an empty range; callers that need a name
    // must test for that.
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return kForbidden.contains(c) || c.category() == QChar::Other_Control; });
}

} // namespace FieldBytes
