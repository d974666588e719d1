/*
 * Turns a column of texts into comparable values once, then sorts row numbers by them. The
 * constructor tries the readers in a fixed order, and each one has to read more texts than the
 * best before it. The winner sets m_kind, which tells Less which readings to use. The winning
 * readings and m_texts run parallel to the input, so one index means the same row in both.
 */
#include "controls/ReportColumnOrder.h"

#include "common/TextCodec.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <optional>

namespace {
constexpr int kAddressPartChars = 4;

// Returns the text's size when nothing but blanks is left.
qsizetype SkipBlanks(QStringView text, qsizetype pos = 0) {
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    return pos;
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The whole text as an unsigned hexadecimal number (an optional "0x").
std::optional<uint64_t> ReadHex(QStringView text) {
    qsizetype pos = SkipBlanks(text);
    // The prefix is skipped only if a hexadecimal digit follows, so "0x" alone is no number.
    // Decimal digit strings keep their numeric order when read this way: "99" gives 153 and "100"
    // gives 256.
    if (text.mid(pos, 2).compare(u"0x", Qt::CaseInsensitive) == 0 && pos + 2 < text.size() &&
        HexDigit(text[pos + 2]) >= 0)
        pos += 2;
    if (pos >= text.size())
        return std::nullopt;
    uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = HexDigit(text[pos]);
        if (digit < 0)
            return std::nullopt;
        // A further shift would push the top digit out, so the value sticks at the maximum
        // instead. Numbers of 17 or more significant digits therefore compare as equal.
        value = value > (UINT64_MAX >> 4) ? UINT64_MAX : (value << 4) | static_cast<uint64_t>(digit);
    }
    return value;
}

// A decimal number followed by nothing or by exactly one "%".
std::optional<double> ReadNumber(QStringView text) {
    // Latin-1 has one byte for each UTF-16 unit, so a position found in the text is valid in the
    // bytes too.
    const QByteArray bytes = text.toLatin1();
    const char* begin = bytes.constData() + SkipBlanks(text);
    const char* end = bytes.constData() + bytes.size();
    // std::from_chars does not accept a leading plus sign.
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0;
    const auto [rest, error] = std::from_chars(begin, end, value);
    // NaN has to go: it is neither less than nor greater than any number and would break the
    // ordering the sort relies on.
    if (error != std::errc() || std::isnan(value))
        return std::nullopt;
    const std::string_view left(rest, static_cast<size_t>(end - rest));
    // The percent sign does not scale the value: "50%" sorts as 50. A text such as "12.5 kB" is
    // not read.
    if (!left.empty() && left != "%")
        return std::nullopt;
    return value;
}

// The leading decimal value of a text, like atoi.
int LeadingValue(QStringView text) {
    qsizetype pos = SkipBlanks(text);
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-'))
        negative = text[pos++] == u'-';
    int value = 0;
    // The bound stops the loop before an int can overflow; the largest result is 999999. "12ab"
    // gives 12 and "ab" gives 0.
    for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9' && value < 100000; ++pos)
        value = value * 10 + (text[pos].unicode() - u'0');
    return negative ? -value : value;
}

// Four parts as "%[^.].%[^.].%[^.].%s" reads them, each of at most four
// characters with a leading value of 0 to 255.
std::optional<std::array<int, 4>> ReadAddress(QStringView text) {
    std::array<QStringView, 4> parts;
    qsizetype pos = 0;
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = text.indexOf(u'.', pos);
        // Covers both a missing dot, where indexOf gives -1, and an empty part.
        if (dot <= pos)
            return std::nullopt;
        parts[i] = text.mid(pos, dot - pos);
        pos = dot + 1;
    }
    pos = SkipBlanks(text, pos);
    qsizetype end = pos;
    while (end < text.size() && !text[end].isSpace())
        ++end;
    if (end == pos)
        return std::nullopt;
    parts[3] = text.mid(pos, end - pos);
    std::array<int, 4> values{};
    for (int i = 0; i < 4; ++i) {
        values[i] = LeadingValue(parts[i]);
        if (parts[i].size() > kAddressPartChars || values[i] < 0 || values[i] > 255)
            return std::nullopt;
    }
    return values;
}

// A date, a date and time, or a time of day (on the day the date scale
// starts), in the common numeric forms or the user's locale.
std::optional<int64_t> ReadDate(QStringView view) {
    const QString text = view.trimmed().toString();
    if (text.isEmpty())
        return std::nullopt;
    static const char* const kDateTimes[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy/M/d H:mm:ss",
                                             "yyyy/M/d H:mm"};
    // The fixed forms come before the locale, so a text in one of them reads the same for each
    // user. Results are milliseconds since the epoch, taken as local time.
    for (const char* format : kDateTimes) {
        const QDateTime value = QDateTime::fromString(text, QLatin1String(format));
        if (value.isValid())
            return value.toMSecsSinceEpoch();
    }
    static const char* const kDates[] = {"yyyy-MM-dd", "yyyy/M/d"};
    for (const char* format : kDates) {
        const QDate value = QDate::fromString(text, QLatin1String(format));
        // startOfDay also works on days whose midnight is skipped by a clock change.
        if (value.isValid())
            return value.startOfDay().toMSecsSinceEpoch();
    }
    static const char* const kTimes[] = {"H:mm:ss", "H:mm"};
    for (const char* format : kTimes) {
        const QTime value = QTime::fromString(text, QLatin1String(format));
        // All bare times share this one day, so they sort among themselves by the clock and before
        // present-day dates.
        if (value.isValid())
            return QDateTime(QDate(1899, 12, 30), value).toMSecsSinceEpoch();
    }
    const QLocale locale;
    for (const QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime value = locale.toDateTime(text, format);
        if (value.isValid())
            return value.toMSecsSinceEpoch();
        const QDate date = locale.toDate(text, format);
        if (date.isValid())
            return date.startOfDay().toMSecsSinceEpoch();
    }
    return std::nullopt;
}

int CountNonEmpty(const QStringList& texts) {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [](const QString& t) { return !t.isEmpty(); }));
}

// Every text's reading, none for a text the reader does not read, and how
// many it read; gives up (0, no readings) as soon as it cannot read more than
// `beat` texts.
template <class T, class Reader>
int ReadColumn(const QStringList& texts, int beat, Reader reader, std::vector<std::optional<T>>& out) {
    int left = CountNonEmpty(texts);
    int read = 0;
    out.clear();
    for (const QString& text : texts) {
        // The texts read so far plus those still to come are the most this reader can reach. With
        // 10 non-empty texts and 5 to beat, five failures in a row end the attempt before the
        // sixth is tried.
        if (read + left <= beat) {
            out.clear();
            return 0;
        }
        // An unread text still takes a place, which keeps the readings in step with the rows.
        out.push_back(text.isEmpty() ? std::nullopt : reader(text));
        read += out.back() ? 1 : 0;
        left -= text.isEmpty() ? 0 : 1;
    }
    return read;
}
} // namespace

CReportColumnOrder::CReportColumnOrder(const QStringList& texts) {
    for (const QString& text : texts)
        m_texts.push_back(TextCodec::Encode(text));
    // A reading must read more than half of the non-empty texts.
    int best = CountNonEmpty(texts) / 2;
    // The strict comparison gives a tie to the earlier reading. For "10", "20", "3.5" the start
    // value is 1; hexadecimal reads 2 and leads, then the decimal reading gets all 3 and wins.
    const auto consider = [&](Kind kind, int read) {
        if (read > best) {
            best = read;
            m_kind = kind;
        }
    };
    consider(kHex, ReadColumn(texts, best, ReadHex, m_hex));
    consider(kNumber, ReadColumn(texts, best, ReadNumber, m_numbers));
    consider(kAddress, ReadColumn(texts, best, ReadAddress, m_addresses));
    consider(kDate, ReadColumn(texts, best, ReadDate, m_dates));
}

template <class T>
bool CReportColumnOrder::LessBy(const Readings<T>& readings, int a, int b) const {
    const std::optional<T>& left = readings[a];
    const std::optional<T>& right = readings[b];
    if (left && right)
        return *left < *right;
    // Exactly one side is read here, and a sorts first if that side is b.
    if (left || right)
        return right.has_value();
    return m_texts[a] < m_texts[b];
}

bool CReportColumnOrder::Less(int a, int b) const {
    switch (m_kind) {
    case kHex:
        return LessBy(m_hex, a, b);
    case kNumber:
        return LessBy(m_numbers, a, b);
    case kAddress:
        return LessBy(m_addresses, a, b);
    case kDate:
        return LessBy(m_dates, a, b);
    case kText:
        break;
    }
    return m_texts[a] < m_texts[b];
}

std::vector<int> CReportColumnOrder::SortedIndexes(bool ascending) const {
    std::vector<int> indexes(m_texts.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    if (ascending)
        std::stable_sort(indexes.begin(), indexes.end(), [this](int a, int b) { return Less(a, b); });
    else
        std::stable_sort(indexes.begin(), indexes.end(), [this](int a, int b) { return Less(b, a); });
    return indexes;
}
