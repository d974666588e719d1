#pragma once

#include <QByteArray>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

// The order of a report list column. The column is classified once, by the
// first reading that every one of its texts allows: hexadecimal numbers
// (decimal digit strings among them), decimal numbers with an optional
// trailing "%", IPv4 dotted quads, dates and times, else plain text compared
// by its code-page bytes. Comparing within one reading keeps the order a
// strict weak ordering.
class CReportColumnOrder {
public:
    enum Kind { kHex, kNumber, kAddress, kDate, kText };

    explicit CReportColumnOrder(const QStringList& texts);

    Kind ColumnKind() const { return m_kind; }
    // Whether text a sorts before text b.
    bool Less(int a, int b) const;
    // The text indexes in ascending or descending order.
    std::vector<int> SortedIndexes(bool ascending) const;

private:
    Kind m_kind = kText;
    std::vector<uint64_t> m_hex;
    std::vector<double> m_numbers;
    std::vector<std::array<int, 4>> m_addresses;
    std::vector<int64_t> m_dates;
    std::vector<QByteArray> m_texts;
};
