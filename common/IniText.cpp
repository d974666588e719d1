#include "common/IniText.h"

#include "common/TextCodec.h"

#include <QFile>
#include <cstdint>
#include <utility>

namespace {
const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QByteArray kLf = QByteArrayLiteral("\n");
const QByteArray kCr = QByteArrayLiteral("\r");

// The line end that starts at end (none at the end of the bytes).
const QByteArray& LineEndAt(const char* data, qsizetype end, qsizetype size) {
    static const QByteArray none;
    if (end == size)
        return none;
    if (data[end] == '\n')
        return kLf;
    return end + 1 < size && data[end + 1] == '\n' ? kCrLf : kCr;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool IsBlank(QChar c) { return c.unicode() < 0x80 && IsBlank(static_cast<char>(c.unicode())); }

// Trims blanks from a QString or, as the code page keeps ASCII as it is and
// never uses these bytes inside a character, from encoded bytes.
template <typename Text>
Text TrimBlanks(const Text& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QString TrimTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    return text.first(end);
}

// Classifies a line on its bytes: '[', ';' and '=' never occur inside a
// character of the code page, ']' does (so section lines are decoded first).
void Classify(IniText::Line& line) {
    const QByteArray text = TrimBlanks(line.raw);
    if (text.isEmpty())
        return;
    line.kind = IniText::LineKind::Other;
    if (text.startsWith('[')) {
        const QString decoded = TextCodec::Decode(text);
        const qsizetype close = decoded.lastIndexOf(QLatin1Char(']'));
        line.kind = IniText::LineKind::Section;
        line.name = TrimBlanks(decoded.sliced(1, (close > 0 ? close : decoded.size()) - 1));
        return;
    }
    if (text.startsWith(';'))
        return;
    const qsizetype equals = text.indexOf('=');
    if (equals <= 0)
        return;
    line.kind = IniText::LineKind::Key;
    line.name = TextCodec::Decode(TrimBlanks(text.first(equals)));
    line.value = TrimBlanks(text.sliced(equals + 1));
}

// One pair of matching quotes around a value is not part of it.
QString StripQuotes(const QString& value) {
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

QString CutToBuffer(const QString& text, int bufferSize) {
    // A character takes at most four bytes in the code page.
    if (bufferSize <= 0 || text.size() * 4 < bufferSize)
        return text;
    return TextCodec::Decode(TextCodec::CutToBytes(TextCodec::Encode(text), bufferSize - 1));
}
} // namespace

namespace IniText {

Lines Parse(const QByteArray& bytes) {
    Lines lines;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        Line line;
        line.raw = bytes.sliced(start, end - start);
        line.end = LineEndAt(data, end, size);
        start = end + line.end.size();
        Classify(line);
        lines.push_back(std::move(line));
    }
    return lines;
}

Lines Read(const QString& path, bool* readable) {
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (readable)
        *readable = opened || !file.exists();
    return opened ? Parse(file.readAll()) : Lines();
}

QByteArray Join(const Lines& lines) {
    QByteArray bytes;
    for (const Line& line : lines)
        bytes += line.raw + line.end;
    return bytes;
}

Line MakeLine(const QString& text) {
    Line line;
    line.raw = TextCodec::Encode(text);
    line.end = kCrLf;
    Classify(line);
    return line;
}

// Case folding keeps the length of a UTF-16 text: names of other lengths
// never match.
bool SameName(const QString& a, const QString& b) {
    return a.size() == b.size() && QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString FoldName(const QString& name) { return name.toCaseFolded(); }

QString SingleLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString Value(const Line& line) { return StripQuotes(TextCodec::Decode(line.value)); }

QString Result(const QString* value, const QString& defaultValue, int bufferSize) {
    return CutToBuffer(value ? *value : TrimTrailingBlanks(defaultValue), bufferSize);
}

int ProfileInt(const QString& text, int defaultValue) {
    if (text.isEmpty())
        return defaultValue;
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-')))
        negative = text[pos++] == QLatin1Char('-');
    uint32_t base = 10;
    if (pos + 1 < text.size() && text[pos] == QLatin1Char('0') &&
        (text[pos + 1] == QLatin1Char('x') || text[pos + 1] == QLatin1Char('X'))) {
        base = 16;
        pos += 2;
    }
    uint32_t result = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos].unicode();
        uint32_t digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        result = result * base + digit;
    }
    return static_cast<int>(negative ? 0u - result : result);
}

} // namespace IniText
