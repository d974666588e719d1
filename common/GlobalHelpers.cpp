/*
 * Converts temperatures and code-page text, takes the host out of a URL, checks IPv4 text and
 * looks up a right of the current user. The two address checks share only the digit test:
 * IsValidIpAddress builds on a strict parser of octets, while CheckIpFormat splits the text itself
 * so that leading zeros pass. GetUserRight is the one function that reads shared state, g_CurUser.
 */
#include "common/GlobalHelpers.h"

#include "common/CurrentUser.h"
#include "common/TextCodec.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace {

constexpr int kFirstRight = 1;
constexpr int kLastRight = 13;

// True for empty text, so callers test for that first.
bool IsAsciiDigits(QStringView text) {
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return false;
    }
    return true;
}

// The four octets of a canonical dotted address: each part 1 to 3 digits,
// no leading zero, at most 255.
std::optional<std::array<uint32_t, 4>> ParseCanonicalAddress(const QString& text) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    std::array<uint32_t, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        // The length is limited before the conversion, so toUInt sees at most 999.
        if (part.isEmpty() || part.size() > 3 || !IsAsciiDigits(part)
            || (part.size() > 1 && part.front() == u'0'))
            return std::nullopt;
        octets[i] = part.toUInt();
        if (octets[i] > 255)
            return std::nullopt;
    }
    return octets;
}

bool IsNetmask(uint32_t bits) {
    const uint32_t hostBits = ~bits;
    return (hostBits & (hostBits + 1)) == 0;
}

} // namespace

float CelsiusToFahrenheit(float celsius) {
    return celsius * 1.8f + 32.0f;
}

float FahrenheitToCelsius(float fahrenheit) {
    return (fahrenheit - 32.0f) / 1.8f;
}

std::unique_ptr<wchar_t[]> AnsiToWide(const char* text) {
    if (!text)
        return nullptr;
    const QString decoded = TextCodec::Decode(QByteArray(text));
    // A wide character is at least as wide as a UTF-16 unit.
    auto wide = std::make_unique<wchar_t[]>(static_cast<size_t>(decoded.size()) + 1);
    const qsizetype written = decoded.toWCharArray(wide.get());
    wide[static_cast<size_t>(written)] = L'\0';
    return wide;
}

QString GetUrlHost(const QString& url) {
    const qsizetype separator = url.indexOf(QLatin1String("//"));
    if (separator < 0)
        return {};
    const qsizetype hostStart = separator + 2;
    const qsizetype slash = url.indexOf(u'/', hostStart);
    if (slash < 0)
        return {};
    const qsizetype colon = url.indexOf(u':', hostStart);
    const qsizetype hostEnd = colon >= 0 && colon < slash ? colon : slash;
    return url.mid(hostStart, hostEnd - hostStart);
}

bool IsValidIpAddress(const QString& text, int mode) {
    const auto octets = ParseCanonicalAddress(text);
    if (!octets)
        return false;
    const uint32_t bits = (*octets)[0] << 24 | (*octets)[1] << 16 | (*octets)[2] << 8 | (*octets)[3];
    if (bits == 0xFFFF'FFFFu)
        return false;
    switch (mode) {
    case kHostAddress:
        return (*octets)[0] != 0 && (*octets)[3] != 0 && (*octets)[3] != 255;
    case kNetmask:
        return IsNetmask(bits);
    default:
        return true;
    }
}

bool CheckIpFormat(const QString& text) {
    if (text.size() < 7 || text.size() > 15)
        return false;
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        // The limit of 15 characters leaves a part at most 9 digits, so toUInt cannot overflow.
        if (part.isEmpty() || !IsAsciiDigits(part) || part.toUInt() > 255)
            return false;
    }
    return parts.front().toUInt() != 0 && parts.back().toUInt() != 0;
}

int GetUserRight(int n) {
    if (n < kFirstRight || n > kLastRight)
        return 0;
    return g_CurUser.rights[n];
}
