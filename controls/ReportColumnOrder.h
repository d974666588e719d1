#pragma once

#include <QByteArray>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The order of a report list column. The column is classified once, by the
// reading that reads the most of its texts, provided that is more than half
// of the non-empty ones (the earlier reading on a tie): hexadecimal numbers
// (decimal digit strings among them), decimal numbers with an optional
// trailing "%", IPv4 dotted quads, dates and times; else plain text compared
// by its code-page bytes. Texts the reading does not read (empty ones among
// them) sort before the others, among themselves by their bytes. Comparing
// within one reading keeps the order a strict weak ordering; the sort is
// stable.
class CReportColumnOrder {
public:
    enum Kind { kHex, kNumber, kAddress, kDate, kText };

    explicit CReportColumnOrder(const QStringList& texts);

    Kind ColumnKind() const { return m_kind; }
    // Whether text a sorts before text b.
    bool Less(int a, int b) const;
    // The text indexes in ascending or descending order; equal texts keep
    // their order.
    std::vector<int> SortedIndexes(bool ascending) const;

private:
    template <class T>
    using Readings = std::vector<std::optional<T>>;
    template <class T>
    bool LessBy(const Readings<T>& readings, int a, int b) const;

    Kind m_kind = kText;
    Readings<uint64_t> m_hex;
    Readings<double> m_numbers;
    Readings<std::array<int, 4>> m_addresses;
    Readings<int64_t> m_dates;
    std::vector<QByteArray> m_texts;
};
