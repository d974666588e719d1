#include "common/IniFile.h"

#include "common/SafeFile.h"
#include "common/TextCodec.h"

#include <QFile>
#include <QSet>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace {
// Writes are read-modify-write of the whole file: one at a time per process.
std::mutex g_writeMutex;

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

enum class LineKind { Blank, Other, Section, Key };

struct IniLine {
    QByteArray raw; // the bytes of the line, without its line end
    QByteArray end; // "\r\n", "\n" or empty (last line without one)
    LineKind kind = LineKind::Blank;
    QString name;   // section or key name, trimmed
    QByteArray value; // key value, trimmed, decoded when read
};

using IniLines = std::vector<IniLine>;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsBlank(QChar c) { return c.unicode() < 0x80 && IsBlank(static_cast<char>(c.unicode())); }

// Trims spaces and tabs from a QString or, as the code page keeps ASCII as it
// is and never uses these bytes inside a character, from encoded bytes.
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

// ASCII letters match regardless of case; every other character exactly.
bool SameName(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

// Whether a name is new to seen (names that differ only in the case of
// ASCII letters are the same); adds it.
bool FirstTime(QSet<QString>& seen, const QString& name) {
    QString folded = name;
    for (QChar& c : folded)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + 32);
    const qsizetype before = seen.size();
    seen.insert(folded);
    return seen.size() != before;
}

// Classifies a line on its bytes: '[', ';' and '=' never occur inside a
// character of the code page, ']' does (so section lines are decoded first).
void Classify(IniLine& line) {
    const QByteArray text = TrimBlanks(line.raw);
    if (text.isEmpty())
        return;
    line.kind = LineKind::Other;
    if (text.startsWith('[')) {
        const QString decoded = TextCodec::Decode(text);
        const qsizetype close = decoded.lastIndexOf(QLatin1Char(']'));
        line.kind = LineKind::Section;
        line.name = TrimBlanks(decoded.sliced(1, (close > 0 ? close : decoded.size()) - 1));
        return;
    }
    if (text.startsWith(';'))
        return;
    const qsizetype equals = text.indexOf('=');
    if (equals <= 0)
        return;
    line.kind = LineKind::Key;
    line.name = TextCodec::Decode(TrimBlanks(text.first(equals)));
    line.value = TrimBlanks(text.sliced(equals + 1));
}

IniLine MakeLine(const QString& text) {
    IniLine line;
    line.raw = TextCodec::Encode(text);
    line.end = kLineEnd;
    Classify(line);
    return line;
}

// The lines of the file; none when it is missing or cannot be read (then
// readable, when given, tells a missing file from an unreadable one).
IniLines ReadLines(const QString& path, bool* readable = nullptr) {
    IniLines lines;
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (readable)
        *readable = opened || !file.exists();
    if (!opened)
        return lines;
    const QByteArray bytes = file.readAll();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype newline = bytes.indexOf('\n', start);
        IniLine line;
        if (newline < 0) {
            line.raw = bytes.sliced(start);
            start = bytes.size();
        } else {
            const bool crlf = newline > start && bytes[newline - 1] == '\r';
            line.raw = bytes.sliced(start, newline - start - (crlf ? 1 : 0));
            line.end = crlf ? kLineEnd : QByteArrayLiteral("\n");
            start = newline + 1;
        }
        Classify(line);
        lines.push_back(std::move(line));
    }
    return lines;
}

bool WriteLines(const QString& path, const IniLines& lines) {
    QByteArray bytes;
    for (const IniLine& line : lines)
        bytes += line.raw + line.end;
    return SafeFile::SaveBytes(path, bytes);
}

int FindSection(const IniLines& lines, const QString& section) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == LineKind::Section && SameName(lines[i].name, section))
            return static_cast<int>(i);
    return -1;
}

// The index after the last line of the section whose header is at header.
int SectionEnd(const IniLines& lines, int header) {
    int i = header + 1;
    while (i < static_cast<int>(lines.size()) && lines[i].kind != LineKind::Section)
        ++i;
    return i;
}

int FindKey(const IniLines& lines, int header, const QString& key) {
    const int end = SectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i)
        if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key))
            return i;
    return -1;
}

// The index after the last key of the section (or after its header): a key
// is added there, so comments and blank lines before the next section stay
// with it.
int SectionKeysEnd(const IniLines& lines, int header) {
    int end = SectionEnd(lines, header);
    while (end > header + 1 && lines[end - 1].kind != LineKind::Key)
        --end;
    return end;
}

void InsertLine(IniLines& lines, int position, IniLine line) {
    if (position > 0 && lines[position - 1].end.isEmpty())
        lines[position - 1].end = kLineEnd;
    lines.insert(lines.begin() + position, std::move(line));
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

// A line break inside a value would turn the rest into lines of their own.
QString SingleLine(QString value) {
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// Optional sign, then decimal digits or "0x" and hex digits, up to the first
// other character; the value wraps around like a 32-bit register.
int ParseProfileInt(QStringView text) {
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
} // namespace

CIniFile::CIniFile(QString path) : m_path(std::move(path)) {}

QString CIniFile::GetString(const QString& section, const QString& key, const QString& defaultValue,
                            int bufferSize) const {
    const IniLines lines = ReadLines(m_path);
    QString value = defaultValue;
    const int header = FindSection(lines, section);
    const int line = header < 0 ? -1 : FindKey(lines, header, key);
    if (line >= 0)
        value = StripQuotes(TextCodec::Decode(lines[line].value));
    return CutToBuffer(value, bufferSize);
}

int CIniFile::GetInt(const QString& section, const QString& key, int defaultValue) const {
    const QString text = GetString(section, key);
    return text.isEmpty() ? defaultValue : ParseProfileInt(text);
}

bool CIniFile::WriteString(const QString& section, const QString& key, const QString& value) const {
    std::lock_guard lock(g_writeMutex);
    bool readable = false;
    IniLines lines = ReadLines(m_path, &readable);
    if (!readable) // never replace a file whose contents were not read
        return false;
    IniLine keyLine = MakeLine(key + QLatin1Char('=') + SingleLine(value));
    const int header = FindSection(lines, section);
    if (header < 0) {
        InsertLine(lines, static_cast<int>(lines.size()), MakeLine(QLatin1Char('[') + section + QLatin1Char(']')));
        InsertLine(lines, static_cast<int>(lines.size()), std::move(keyLine));
    } else if (const int line = FindKey(lines, header, key); line >= 0) {
        lines[line] = MakeLine(lines[line].name + QLatin1Char('=') + SingleLine(value));
    } else {
        InsertLine(lines, SectionKeysEnd(lines, header), std::move(keyLine));
    }
    return WriteLines(m_path, lines);
}

bool CIniFile::WriteInt(const QString& section, const QString& key, int value) const {
    return WriteString(section, key, QString::number(value));
}

bool CIniFile::Remove(const QString& section, const QString& key) const {
    std::lock_guard lock(g_writeMutex);
    bool readable = false;
    IniLines lines = ReadLines(m_path, &readable);
    const int header = FindSection(lines, section);
    if (header < 0)
        return readable;
    if (key.isEmpty()) {
        lines.erase(lines.begin() + header, lines.begin() + SectionEnd(lines, header));
    } else {
        const int line = FindKey(lines, header, key);
        if (line < 0)
            return true;
        lines.erase(lines.begin() + line);
    }
    return WriteLines(m_path, lines);
}

QStringList CIniFile::Sections() const {
    QStringList names;
    QSet<QString> seen;
    for (const IniLine& line : ReadLines(m_path))
        if (line.kind == LineKind::Section && FirstTime(seen, line.name))
            names.append(line.name);
    return names;
}

QStringList CIniFile::Keys(const QString& section) const {
    QStringList names;
    for (const auto& entry : Entries(section))
        names.append(entry.first);
    return names;
}

std::vector<std::pair<QString, QString>> CIniFile::Entries(const QString& section) const {
    std::vector<std::pair<QString, QString>> entries;
    const IniLines lines = ReadLines(m_path);
    const int header = FindSection(lines, section);
    if (header < 0)
        return entries;
    QSet<QString> seen;
    const int end = SectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i)
        if (lines[i].kind == LineKind::Key && FirstTime(seen, lines[i].name))
            entries.emplace_back(lines[i].name, StripQuotes(TextCodec::Decode(lines[i].value)));
    return entries;
}
