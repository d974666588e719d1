#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <concepts>
#include <cstdint>
#include <vector>

// One value for a printf-style language text.
struct LangArg {
    enum Kind { Signed, Unsigned, Real, Text };

    template <std::signed_integral T> LangArg(T value) : kind(Signed), integer(value) {}
    template <std::unsigned_integral T> LangArg(T value) : kind(Unsigned), integer(static_cast<int64_t>(value)) {}
    template <std::floating_point T> LangArg(T value) : kind(Real), real(value) {}
    LangArg(const QString& value) : kind(Text), text(value) {}
    // A char text is in the code page, as every stored or device text is.
    LangArg(const char* value);
    LangArg(QChar value) : kind(Unsigned), integer(value.unicode()) {}

    Kind kind;
    int64_t integer = 0;
    double real = 0;
    QString text;
};

// printf-style formatting of texts that may come from a language file. The
// formatter takes its values from a typed list, so no format can read past
// the values or take a number for a text; widths and precisions are bounded.
namespace LangFormat {

// The conversions of a format in order, one token each (length modifier,
// "*" widths and precisions, and the conversion letter; "%i" counts as
// "%d"); a malformed conversion or "%n" gives the token "?".
QStringList Conversions(const QString& format);
bool SameConversions(const QString& a, const QString& b);

// Formats like printf. A missing value formats as nothing; "%n" writes
// nothing; a malformed conversion is copied as it stands.
QString Format(const QString& format, const std::vector<LangArg>& args);

} // namespace LangFormat
