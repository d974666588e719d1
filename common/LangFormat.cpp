/*
 * Formats printf-style texts from a typed list of values instead of C varargs. ParseSpec reads one
 * conversion at a time; Format hands it to FormatOne, which draws its values from a shared
 * ArgReader, so conversions must be handled from left to right. Numbers go to snprintf through a
 * specification rebuilt here to match the type passed, while texts and characters are padded
 * directly. Conversions uses the same parser to reduce a format to tokens, by which two formats
 * are compared for taking the same values.
 */
#include "common/LangFormat.h"

#include "common/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {
// Far beyond any text of 520 characters, small enough to be harmless.
constexpr int kMaxWidth = 1024;

// When valid is false, end still tells where scanning goes on, past at least the '%'.
struct ConversionSpec {
    QString flags;
    std::optional<int> width;     // none: not given
    bool widthStar = false;
    std::optional<int> precision; // none: not given
    bool precisionStar = false;
    QString length;
    QChar conversion;
    bool valid = false;
    qsizetype end = 0; // index after the conversion
};

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The limit is applied at each digit, so a long number cannot overflow: "99999" goes 9, 99, 999,
// 1024, 1024. All its digits are consumed, and none is left to be taken for the conversion letter.
int ReadNumber(const QString& format, qsizetype& pos) {
    int value = 0;
    while (pos < format.size() && IsDigit(format[pos])) {
        value = std::min(value * 10 + (format[pos].unicode() - u'0'), kMaxWidth);
        ++pos;
    }
    return value;
}

QString ReadLength(const QString& format, qsizetype& pos) {
    // The first match wins, so longer modifiers must stand before their own prefixes: with "l"
    // before "ll", "%lld" would leave an "l" as the conversion letter.
    static const char* const kLengths[] = {"I64", "I32", "hh", "ll", "h", "l", "L", "I", "z", "j", "t", "w", "q"};
    for (const char* length : kLengths) {
        const QLatin1String candidate(length);
        if (QStringView(format).sliced(pos).startsWith(candidate)) {
            pos += candidate.size();
            return candidate;
        }
    }
    return QString();
}

// Parses the conversion that starts with the '%' at start.
ConversionSpec ParseSpec(const QString& format, qsizetype start) {
    ConversionSpec parsed;
    qsizetype pos = start + 1;
    while (pos < format.size() && QStringLiteral("-+ #0").contains(format[pos]))
        parsed.flags += format[pos++];
    if (pos < format.size() && format[pos] == QLatin1Char('*')) {
        parsed.widthStar = true;
        ++pos;
    } else if (pos < format.size() && IsDigit(format[pos])) {
        parsed.width = ReadNumber(format, pos);
    }
    if (pos < format.size() && format[pos] == QLatin1Char('.')) {
        ++pos;
        if (pos < format.size() && format[pos] == QLatin1Char('*')) {
            parsed.precisionStar = true;
            ++pos;
        } else {
            // A dot without digits gives precision 0, as in C, which differs from no precision at
            // all.
            parsed.precision = ReadNumber(format, pos);
        }
    }
    parsed.length = ReadLength(format, pos);
    parsed.end = pos;
    // The format ended before a conversion letter, as in "50%"; end is then the format's length.
    if (pos >= format.size())
        return parsed;
    parsed.conversion = format[pos];
    parsed.end = pos + 1;
    parsed.valid = QStringLiteral("diuoxXcsSfFeEgGaA").contains(parsed.conversion);
    return parsed;
}

// Flags and written-out widths take no value and are left out, so "%-5d" and "%d" both give "d". A
// star does take one: "%*.2f" gives "*f". The length modifier counts too, so "%ld" and "%d"
// differ.
QString Token(const ConversionSpec& parsed) {
    if (!parsed.valid)
        return QStringLiteral("?");
    const QChar conversion = parsed.conversion == QLatin1Char('i') ? QLatin1Char('d') : parsed.conversion;
    return (parsed.widthStar ? QStringLiteral("*") : QString()) + (parsed.precisionStar ? QStringLiteral(".*") : QString()) +
           parsed.length + conversion;
}

// The values, taken one after another.
class ArgReader {
public:
    // Keeps a reference, so the list must outlive the reader.
    explicit ArgReader(const std::vector<LangArg>& args) : m_args(args) {}
    const LangArg* Next() { return m_next < m_args.size() ? &m_args[m_next++] : nullptr; }
    // A text or real is used up here as well and counts as 0, so the values after it stay in step
    // with their conversions.
    int NextInt() {
        const LangArg* arg = Next();
        return arg && arg->kind != LangArg::Text && arg->kind != LangArg::Real ? static_cast<int>(arg->integer) : 0;
    }

private:
    const std::vector<LangArg>& m_args;
    size_t m_next = 0;
};

// A real as an integer: toward zero, NaN as 0, values beyond the 64-bit
// range at its ends.
int64_t RealToInteger(double real) {
    // This power of two is exact as a double while INT64_MAX is not, hence ">=" at the top. The
    // lower end itself fits in 64 bits, hence the strict "<" there. Casting a value outside the
    // range would be undefined.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(real))
        return 0;
    if (real >= kTwoTo63)
        return INT64_MAX;
    if (real < -kTwoTo63)
        return INT64_MIN;
    return static_cast<int64_t>(real);
}

int64_t AsInteger(const LangArg& arg) {
    switch (arg.kind) {
    case LangArg::Real:
        return RealToInteger(arg.real);
    case LangArg::Text:
        return 0;
    default:
        return arg.integer;
    }
}

bool IsWide(const QString& length) { return length == QLatin1String("ll") || length == QLatin1String("I64") || length == QLatin1String("j") || length == QLatin1String("q"); }

// Integers take the size their length modifier names (int without one, as
// long is 32 bits where these formats were written).
int64_t SignedValue(int64_t value, const QString& length) {
    // With "h", 40000 wraps to -25536.
    if (length == QLatin1String("hh"))
        return static_cast<int8_t>(value);
    if (length == QLatin1String("h"))
        return static_cast<int16_t>(value);
    return IsWide(length) ? value : static_cast<int32_t>(value);
}

uint64_t UnsignedValue(int64_t value, const QString& length) {
    // The narrowing also drops the sign extension of negative values: -1 prints as 4294967295
    // without a modifier and as 65535 with "h".
    if (length == QLatin1String("hh"))
        return static_cast<uint8_t>(value);
    if (length == QLatin1String("h"))
        return static_cast<uint16_t>(value);
    return IsWide(length) ? static_cast<uint64_t>(value) : static_cast<uint32_t>(value);
}

template <typename Value> QString CFormat(const std::string& parsed, Value value) {
    // The first call only measures; the second needs one more byte for the terminating zero, which
    // is cut off again afterwards. The specification must fit the type of value, which FormatOne
    // sees to.
    const int size = std::snprintf(nullptr, 0, parsed.c_str(), value);
    if (size < 0)
        return QString();
    std::string out(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), parsed.c_str(), value);
    out.resize(static_cast<size_t>(size));
    return QString::fromLatin1(out);
}

// Width counts UTF-16 units, not bytes of the code page.
QString Pad(QString text, int width, bool left) {
    if (text.size() < width)
        text = left ? text.leftJustified(width) : text.rightJustified(width);
    return text;
}

// Values are taken in C's order: star width, star precision, then the value itself. The
// specification is taken by copy because the stars are filled in here.
QString FormatOne(ConversionSpec parsed, ArgReader& args) {
    if (parsed.widthStar) {
        const int width = args.NextInt();
        // A star width of -8 means left-aligned in 8 columns.
        if (width < 0)
            parsed.flags += QLatin1Char('-');
        parsed.width = std::min(std::abs(width), kMaxWidth);
    }
    if (parsed.precisionStar) {
        const int precision = args.NextInt();
        // A negative star precision counts as not given.
        parsed.precision = precision < 0 ? std::nullopt : std::optional<int>(std::min(precision, kMaxWidth));
    }
    const LangArg* arg = args.Next();
    // With no value left even the padding is dropped.
    if (!arg)
        return QString();
    const int width = parsed.width.value_or(0);
    const bool left = parsed.flags.contains(QLatin1Char('-'));
    const char conversion = static_cast<char>(parsed.conversion.unicode());

    if (conversion == 's' || conversion == 'S') {
        // A number given for "%s" becomes an empty text, still padded to the width.
        QString text = arg->kind == LangArg::Text ? arg->text : QString();
        if (parsed.precision)
            text.truncate(*parsed.precision);
        return Pad(text, width, left);
    }
    if (conversion == 'c') {
        // A number is taken as a UTF-16 unit, so 65 gives "A"; a text gives its first unit.
        const QString text = arg->kind == LangArg::Text ? arg->text.left(1) : QString(QChar(static_cast<char16_t>(AsInteger(*arg))));
        return Pad(text, width, left);
    }
    // The format's own length modifier is not copied: it has its effect in SignedValue and
    // UnsignedValue, and the "ll" added below matches the 64-bit argument actually passed. Reals
    // are passed as double and need none.
    std::string cspec = "%" + parsed.flags.toStdString();
    if (parsed.width)
        cspec += std::to_string(width);
    if (parsed.precision)
        cspec += "." + std::to_string(*parsed.precision);
    if (QStringLiteral("fFeEgGaA").contains(parsed.conversion)) {
        const double value = arg->kind == LangArg::Real ? arg->real : static_cast<double>(AsInteger(*arg));
        return CFormat(cspec + conversion, value);
    }
    const int64_t value = AsInteger(*arg);
    if (conversion == 'd' || conversion == 'i')
        return CFormat(cspec + "lld", static_cast<long long>(SignedValue(value, parsed.length)));
    return CFormat(cspec + "ll" + conversion, static_cast<unsigned long long>(UnsignedValue(value, parsed.length)));
}
} // namespace

// The bytes are decoded at once, so the caller's buffer is not needed afterwards.
LangArg::LangArg(const char* value) : kind(Text), text(TextCodec::Decode(QByteArray(value))) {}

namespace LangFormat {

QStringList Conversions(const QString& format) {
    QStringList tokens;
    for (qsizetype pos = format.indexOf(QLatin1Char('%')); pos >= 0; pos = format.indexOf(QLatin1Char('%'), pos)) {
        // Both signs are skipped together; otherwise the second would be read as the start of a
        // conversion.
        if (pos + 1 < format.size() && format[pos + 1] == QLatin1Char('%')) {
            pos += 2;
            continue;
        }
        const ConversionSpec parsed = ParseSpec(format, pos);
        tokens.append(Token(parsed));
        pos = parsed.end;
    }
    return tokens;
}

// Order counts: a text that swaps "%s" and "%d" does not match, since values are handed out by
// position.
bool SameConversions(const QString& a, const QString& b) { return Conversions(a) == Conversions(b); }

// For example "%d%% of %s" with 5 and "disk" gives "5% of disk". Values left over at the end are
// ignored.
QString Format(const QString& format, const std::vector<LangArg>& args) {
    ArgReader reader(args);
    QString result;
    qsizetype pos = 0;
    while (pos < format.size()) {
        const qsizetype percent = format.indexOf(QLatin1Char('%'), pos);
        if (percent < 0) {
            result += QStringView(format).sliced(pos);
            break;
        }
        result += QStringView(format).sliced(pos, percent - pos);
        if (percent + 1 < format.size() && format[percent + 1] == QLatin1Char('%')) {
            result += QLatin1Char('%');
            pos = percent + 2;
            continue;
        }
        const ConversionSpec parsed = ParseSpec(format, percent);
        // Only a valid conversion takes values, so a malformed one does not shift those that
        // follow.
        if (parsed.valid)
            result += FormatOne(parsed, reader);
        else if (parsed.conversion != QLatin1Char('n'))
            result += QStringView(format).sliced(percent, parsed.end - percent);
        pos = parsed.end;
    }
    return result;
}

} // namespace LangFormat
