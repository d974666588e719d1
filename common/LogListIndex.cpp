#include "common/LogListIndex.h"

#include "common/DescriptorIo.h"
#include "common/TextCodec.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <climits>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace {
constexpr qint64 kRecordSize = sizeof(SYSLOG_RECORD);
constexpr int kMaxIndexFiles = 100000;
constexpr qint64 kReadBlockRecords = 2048;

// Where the sort field of a column lies in a record: 0 time, 1 object name,
// 2 channel, 3 user, any other the event text.
struct SortField {
    size_t offset;
    size_t size;
};

SortField FieldOf(int column) {
    switch (column) {
    case 0:
        return {offsetof(SYSLOG_RECORD, time), sizeof SYSLOG_RECORD::time};
    case 1:
        return {offsetof(SYSLOG_RECORD, name), sizeof SYSLOG_RECORD::name};
    case 2:
        return {offsetof(SYSLOG_RECORD, channel), sizeof SYSLOG_RECORD::channel};
    case 3:
        return {offsetof(SYSLOG_RECORD, user), sizeof SYSLOG_RECORD::user};
    default:
        return {offsetof(SYSLOG_RECORD, text), sizeof SYSLOG_RECORD::text};
    }
}

// A record number with the first eight bytes of its sort field after the
// prefix that every field shares (up to the field's NUL, zero-padded) as an
// order-preserving integer: most records are put in order by it alone, and
// equal words whose text goes on are ordered by the rest of their fields.
// The channel is compared as a signed byte, wholly in the word.
struct SortKey {
    uint64_t word;
    uint32_t index;
};

constexpr size_t kWordBytes = sizeof(uint64_t);

} // namespace

// The sort fields of every record of an index, one after another.
class CLogSortFields {
public:
    CLogSortFields(int column, size_t count) : m_column(column), m_field(FieldOf(column)) {
        m_bytes.reserve(static_cast<qsizetype>(count * m_field.size));
    }

    void Add(const char* record) { m_bytes.append(record + m_field.offset, static_cast<qsizetype>(m_field.size)); }
    int Column() const { return m_column; }
    size_t Count() const { return static_cast<size_t>(m_bytes.size()) / m_field.size; }

    // Skipping the bytes that every text shares keeps their order.
    void SkipSharedPrefix() {
        m_skip = 0;
        if (m_column == 2 || Count() == 0)
            return;
        const char* first = Field(0);
        size_t shared = strnlen(first, m_field.size);
        for (size_t i = 1; i < Count() && shared > 0; ++i)
            shared = static_cast<size_t>(std::mismatch(first, first + shared, Field(i)).first - first);
        m_skip = shared;
    }

    SortKey Key(uint32_t index) const {
        const char* field = Field(index);
        if (m_column == 2)
            return {uint64_t(static_cast<int8_t>(field[0]) + 128) << 56, index};
        const size_t length = strnlen(field, std::min(m_field.size - m_skip, kWordBytes));
        uint64_t word = 0;
        for (size_t i = 0; i < length; ++i)
            word |= uint64_t(static_cast<unsigned char>(field[i])) << (8 * (7 - i));
        return {word, index};
    }

    // Whether two records with this word can still differ further on.
    bool TextGoesOn(uint64_t word) const {
        return m_column != 2 && (word & 0xFF) != 0 && m_field.size - m_skip > kWordBytes;
    }
    // The fields behind their first word, for records of equal words.
    int CompareRest(uint32_t a, uint32_t b) const {
        return TextCodec::CompareFields(Field(a) + kWordBytes, Field(b) + kWordBytes, m_field.size - m_skip - kWordBytes);
    }

private:
    // The field of a record from its first byte after the shared prefix.
    const char* Field(size_t index) const { return m_bytes.constData() + index * m_field.size + m_skip; }

    int m_column;
    SortField m_field;
    size_t m_skip = 0;
    QByteArray m_bytes;
};

namespace {

// Sorts the keys by their words, least significant byte first, keeping the
// order of equal words; a byte that all words share takes no pass.
void RadixSort(std::vector<SortKey>& keys) {
    constexpr int kBuckets = 256;
    std::vector<std::array<size_t, kBuckets>> counts(kWordBytes, std::array<size_t, kBuckets>{});
    for (const SortKey& key : keys)
        for (size_t b = 0; b < kWordBytes; ++b)
            ++counts[b][(key.word >> (8 * b)) & 0xFF];
    std::vector<SortKey> sorted(keys.size());
    for (size_t b = 0; b < kWordBytes; ++b) {
        auto& count = counts[b];
        if (std::find(count.begin(), count.end(), keys.size()) != count.end())
            continue;
        size_t next = 0;
        for (size_t& c : count)
            next += std::exchange(c, next);
        for (const SortKey& key : keys)
            sorted[count[(key.word >> (8 * b)) & 0xFF]++] = key;
        keys.swap(sorted);
    }
}

// The record numbers in sorted order, starting from shown (file order when
// it does not hold every record); equal records keep the order they are
// shown in.
std::vector<uint32_t> SortedOrder(CLogSortFields& fields, bool ascending, const std::vector<uint32_t>& shown) {
    fields.SkipSharedPrefix();
    std::vector<SortKey> keys(fields.Count());
    const bool fromShown = shown.size() == keys.size();
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i] = fields.Key(fromShown ? shown[i] : static_cast<uint32_t>(i));
        if (!ascending)
            keys[i].word = ~keys[i].word;
    }
    RadixSort(keys);
    for (auto run = keys.begin(); run != keys.end();) {
        const auto end = std::find_if(run, keys.end(), [&](const SortKey& k) { return k.word != run->word; });
        if (end - run > 1 && fields.TextGoesOn(ascending ? run->word : ~run->word)) {
            std::stable_sort(run, end, [&](const SortKey& a, const SortKey& b) {
                const int c = fields.CompareRest(a.index, b.index);
                return ascending ? c < 0 : c > 0;
            });
        }
        run = end;
    }
    std::vector<uint32_t> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].index;
    return order;
}

bool ReadAt(int fd, char* data, qint64 size, qint64 offset) {
    return size >= 0 && ReadAllAt(fd, data, static_cast<size_t>(size), offset);
}
} // namespace

CLogListIndex::CLogListIndex(QString folder) : m_folder(std::move(folder)) {}

CLogListIndex::~CLogListIndex() { DeleteIndexFile(); }

void CLogListIndex::CloseHandles() {
    m_write.close();
    m_read.close();
    m_order.clear();
    m_position = 0;
    m_overSource = false;
    m_subset.clear();
    m_timeFields.reset();
}

void CLogListIndex::DeleteIndexFile() {
    CloseHandles();
    if (!m_szPath.isEmpty())
        QFile::remove(m_szPath);
    m_nCount = 0;
    m_nCurPage = 0;
}

bool CLogListIndex::CreateIndexFile() {
    DeleteIndexFile();
    const QDir folder(m_folder.isEmpty() ? QDir::currentPath() : m_folder);
    for (int n = 0; n < kMaxIndexFiles; ++n) {
        m_szPath = folder.filePath(QStringLiteral("logindex%1").arg(n));
        m_write.setFileName(m_szPath);
        if (m_write.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_write.close();
            return true;
        }
    }
    m_szPath.clear();
    return false;
}

bool CLogListIndex::OpenForRead() {
    CloseHandles();
    m_read.setFileName(m_szPath);
    return !m_szPath.isEmpty() && m_read.open(QIODevice::ReadOnly);
}

bool CLogListIndex::OpenOver(const QString& source, const std::function<bool(uint8_t type)>& accept) {
    DeleteIndexFile();
    m_szPath.clear();
    m_read.setFileName(source);
    if (!m_read.open(QIODevice::ReadOnly))
        return false;
    const qint64 count = m_read.size() / kRecordSize;
    if (count > qint64(UINT32_MAX))
        return false;
    m_overSource = true;
    m_timeFields = std::make_unique<CLogSortFields>(0, 0);
    QByteArray block(kReadBlockRecords * kRecordSize, Qt::Uninitialized);
    for (qint64 first = 0; first < count; first += kReadBlockRecords) {
        const qint64 records = std::min(kReadBlockRecords, count - first);
        if (!ReadAt(m_read.handle(), block.data(), records * kRecordSize, first * kRecordSize))
            break; // the file was cut meanwhile: the records read so far
        for (qint64 i = 0; i < records; ++i) {
            const char* record = block.constData() + i * kRecordSize;
            if (!accept(static_cast<uint8_t>(record[0])))
                continue;
            m_subset.push_back(static_cast<uint32_t>(first + i));
            m_timeFields->Add(record);
        }
    }
    m_nCount = static_cast<int>(std::min<size_t>(m_subset.size(), INT_MAX));
    return true;
}

bool CLogListIndex::ReadNext(SYSLOG_RECORD& record) {
    if (!m_read.isOpen())
        return false;
    qint64 index = m_position;
    if (!m_order.empty()) {
        if (m_position >= qint64(m_order.size()))
            return false;
        index = m_order[size_t(m_position)];
    } else if (m_overSource && m_position >= qint64(m_subset.size())) {
        return false;
    }
    const qint64 number = RecordNumber(index);
    if (!ReadAt(m_read.handle(), reinterpret_cast<char*>(&record), kRecordSize, number * kRecordSize))
        return false;
    ++m_position;
    return true;
}

int CLogListIndex::PageCount() const {
    if (m_nPageSize <= 0)
        return 0;
    return m_nCount / m_nPageSize + (m_nCount % m_nPageSize ? 1 : 0);
}

bool CLogListIndex::SeekPage(unsigned page) {
    if (!m_read.isOpen() || page >= static_cast<unsigned>(std::max(PageCount(), 0)))
        return false;
    m_position = qint64(page) * m_nPageSize;
    m_nCurPage = static_cast<int>(page);
    return true;
}

bool CLogListIndex::GatherFields(CLogSortFields& fields) {
    const qint64 count = m_overSource ? qint64(m_subset.size()) : m_read.size() / kRecordSize;
    QByteArray block(kReadBlockRecords * kRecordSize, Qt::Uninitialized);
    if (!m_overSource) {
        for (qint64 first = 0; first < count; first += kReadBlockRecords) {
            const qint64 records = std::min(kReadBlockRecords, count - first);
            if (!ReadAt(m_read.handle(), block.data(), records * kRecordSize, first * kRecordSize))
                return false;
            for (qint64 i = 0; i < records; ++i)
                fields.Add(block.constData() + i * kRecordSize);
        }
        return true;
    }
    // The subset's records in file order, a block of the file at a time.
    size_t next = 0;
    while (next < m_subset.size()) {
        const qint64 first = m_subset[next];
        const qint64 records = std::min<qint64>(kReadBlockRecords, qint64(m_subset.back()) - first + 1);
        if (!ReadAt(m_read.handle(), block.data(), records * kRecordSize, first * kRecordSize))
            return false;
        for (; next < m_subset.size() && qint64(m_subset[next]) < first + records; ++next)
            fields.Add(block.constData() + (m_subset[next] - first) * kRecordSize);
    }
    return true;
}

bool CLogListIndex::SortRecords(int column, bool ascending) {
    if (!m_read.isOpen())
        return false;
    const qint64 count = m_overSource ? qint64(m_subset.size()) : m_read.size() / kRecordSize;
    if (count > qint64(UINT32_MAX))
        return false;
    std::unique_ptr<CLogSortFields> read;
    CLogSortFields* fields = m_timeFields.get();
    if (!fields || fields->Column() != column) {
        read = std::make_unique<CLogSortFields>(column, size_t(count));
        if (!GatherFields(*read))
            return false;
        fields = read.get();
    }
    m_order = SortedOrder(*fields, ascending, m_order);
    m_position = 0;
    return true;
}
