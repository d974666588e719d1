#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The lines of an INI file and the reading rules of the profile functions,
// shared by CIniFile (which reads the file at every call and writes it) and
// CIniSnapshot (which reads it once).
namespace IniText {

enum class LineKind { Blank, Other, Section, Key };

struct Line {
    QByteArray raw;   // the bytes of the line, without its line end
    QByteArray end;   // "\r\n", "\n", "\r" or empty (last line without one)
    LineKind kind = LineKind::Blank;
    QString name;     // section or key name, trimmed
    QByteArray value; // key value, trimmed, still in the code page
};

using Lines = std::vector<Line>;

// Splits at CRLF, LF or a lone CR and classifies every line.
Lines Parse(const QByteArray& bytes);
// The lines of the file; none when it is missing or cannot be read (then
// readable, when given, tells a missing file from an unreadable one).
Lines Read(const QString& path, bool* readable = nullptr);
QByteArray Join(const Lines& lines);
// A new line of text with a CRLF end.
Line MakeLine(const QString& text);

// Names match regardless of case, for every letter with case: ASCII, Greek,
// Cyrillic, full-width Latin and the others of the code page.
bool SameName(const QString& a, const QString& b);
// The form under which names that match are equal.
QString FoldName(const QString& name);
// A name or value as written: a line break would turn the rest into lines
// of their own, so it becomes a space.
QString SingleLine(QString text);

// The value of a key line: decoded, one pair of matching quotes dropped.
QString Value(const Line& line);
// What a lookup gives: the value, or the default without its trailing
// blanks when there is none; cut as a caller's buffer of bufferSize bytes
// would cut it (bufferSize - 1 encoded bytes on a character boundary; 0: no
// cut).
QString Result(const QString* value, const QString& defaultValue, int bufferSize);
// A value read like GetPrivateProfileInt: optional sign, then decimal digits
// or "0x" and hex digits, up to the first other character, wrapping like a
// 32-bit register; no digits give 0, an empty value gives defaultValue.
int ProfileInt(const QString& value, int defaultValue);

} // namespace IniText
