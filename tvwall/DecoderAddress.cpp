/*
 * Parses typed IPv4 text into four numbers and builds the canonical form and the host and mask
 * tests on that one parser.
 */
#include "tvwall/DecoderAddress.h"

#include <QStringList>
#include <array>
#include <cstdint>

namespace {
std::optional<std::array<int, 4>> Parts(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> values{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        // Comparing with '0' to '9' rejects signs, blanks and non-ASCII digits.
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        values[size_t(i)] = part.toInt();
        if (values[size_t(i)] > 255)
            return std::nullopt;
    }
    return values;
}
} // namespace

std::optional<QString> DecoderAddress::Canonical(const QString& text) {
    const auto parts = Parts(text);
    if (!parts)
        return std::nullopt;
    return QStringLiteral("%1.%2.%3.%4").arg((*parts)[0]).arg((*parts)[1]).arg((*parts)[2]).arg((*parts)[3]);
}

bool DecoderAddress::IsHost(const QString& canonical) {
    const auto parts = Parts(canonical);
    return parts && (*parts)[0] != 0 && (*parts)[3] != 0 && (*parts)[3] != 255;
}

bool DecoderAddress::IsMask(const QString& canonical) {
    const auto parts = Parts(canonical);
    if (!parts)
        return false;
    uint32_t bits = 0;
    for (int part : *parts)
        bits = bits << 8 | uint32_t(part);
    const uint32_t zeros = ~bits;
    return (zeros & (zeros + 1)) == 0; // the zeros form one run at the low end
}
