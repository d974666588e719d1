/*
 * Reads rectangles and colours from a skin's layout file. Rectangles and plain colours go from
 * ReadValue through ParseSkinNumbers, which turns unreadable fields into 0; rectangles then pass
 * through ScaleSkinRect. Text colours take a stricter route with ScanInteger, where the first
 * mismatch ends the reading.
 */
#include "controls/SkinLayout.h"

#include "common/IniSnapshot.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdint>

namespace {
constexpr int kValueBuffer = 100;
constexpr int kTextColorBuffer = 255;
// Nine characters hold at most 999999999, so a field cut to this length fits an int.
constexpr int kFieldChars = 9;
const QString kDefaultRect = QStringLiteral("0,0,0,0");
const QString kButtonSection = QStringLiteral("BUTTONINFO");

// atoi: leading blanks, an optional sign, then decimal digits.
int ReadInteger(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    return static_cast<int>(negative ? -value : value);
}

// The screen size times a design value, formed in 32 bits.
float Product(int screen, int value) {
    // The product keeps its low 32 bits: 1920 * 2000000 = 3840000000 becomes -454967296.
    // Multiplying in 64 bits first avoids signed overflow, which is undefined.
    return static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(screen) * value)));
}

// Cuts toward zero; values beyond the int range stop at its ends.
int Truncate(float value) {
    // Casting a float outside the int range is undefined, so the clamp must come before the cast.
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// A window reads dozens of values of one layout file: the file is parsed
// once, and again when it changes.
QString ReadValue(const QString& file, const QString& key, const QString& section) {
    return CIniSnapshot::Shared(file)->GetString(section.isEmpty() ? kButtonSection : section, key, kDefaultRect,
                                                 kValueBuffer);
}

// sscanf's %d: blanks, an optional sign and at least one digit.
bool ScanInteger(QStringView text, qsizetype& pos, int& value) {
    // These blanks stay consumed even when no number follows; the sign and digits are consumed
    // only on success.
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    qsizetype i = pos;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9')
        return false;
    uint32_t number = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        number = number * 10u + static_cast<uint32_t>(text[i].unicode() - u'0');
    value = static_cast<int>(negative ? 0u - number : number);
    pos = i;
    return true;
}
} // namespace

std::array<int, 4> ParseSkinNumbers(const QString& value, int count) {
    std::array<int, 4> numbers{};
    QStringView rest(value);
    for (int i = 0; i < count && i < 4; ++i) {
        const qsizetype comma = rest.indexOf(u',');
        const QStringView field = comma < 0 ? rest : rest.left(comma);
        // "10, -20,30" with count 4 gives 10, -20, 30, 0: blanks before the sign are skipped and
        // the missing field is an empty view.
        numbers[i] = ReadInteger(field.left(kFieldChars));
        rest = comma < 0 ? QStringView() : rest.mid(comma + 1);
    }
    return numbers;
}

std::array<int, 4> ScaleSkinRect(const std::array<int, 4>& design, QSize screen) {
    constexpr float kPerDesignX = 1.0f / 1024.0f;
    constexpr float kDesignY = 768.0f;
    // On a screen 1920 wide, 100 gives 187.5 + 0.5 = 188, but -100 gives -187.5 + 0.5 = -187,
    // since the cut is toward zero.
    const auto scaleX = [&](int v) { return Truncate(Product(screen.width(), v) * kPerDesignX + 0.5f); };
    const auto scaleY = [&](int v) { return Truncate(Product(screen.height(), v) / kDesignY + 0.5f); };
    return {scaleX(design[0]), scaleY(design[1]), scaleX(design[2]), scaleY(design[3])};
}

void ReadSkinRect(const QString& file, const QString& key, int* x, int* y, int* w, int* h, const QString& section) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the design size makes both factors 1, so the values come back unscaled.
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    const auto rect = ScaleSkinRect(ParseSkinNumbers(ReadValue(file, key, section), 4), size);
    *x = rect[0];
    *y = rect[1];
    *w = rect[2];
    *h = rect[3];
}

void ReadSkinColor(const QString& file, const QString& key, int* r, int* g, int* b, const QString& section) {
    const auto numbers = ParseSkinNumbers(ReadValue(file, key, section), 3);
    *r = numbers[0];
    *g = numbers[1];
    *b = numbers[2];
}

QColor ReadSkinTextColor(const QString& file, const QString& key, const QString& defaultValue) {
    const QString value =
        CIniSnapshot::Shared(file)->GetString(QStringLiteral("TEXTCOLOR"), key, defaultValue, kTextColorBuffer);
    int components[3] = {0, 0, 0};
    qsizetype pos = 0;
    for (int i = 0; i < 3; ++i) {
        // The comma must follow the digits directly: "255, 128,0" reads fully, but "255 ,128,0"
        // stops after 255 and leaves the other two at 0.
        if (i > 0 && (pos >= value.size() || value[pos++] != u','))
            break;
        if (!ScanInteger(value, pos, components[i]))
            break;
    }
    // Masking wraps instead of clamping: 256 becomes 0 and -1 becomes 255.
    return QColor(components[0] & 0xFF, components[1] & 0xFF, components[2] & 0xFF);
}
