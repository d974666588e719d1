#include "common/LogListIndex.h"

#include <QDir>
#include <algorithm>
#include <vector>

namespace {
constexpr qint64 kRecordSize = sizeof(SYSLOG_RECORD);
constexpr int kMaxIndexFiles = 100000;
constexpr qsizetype kWriteBlock = 4 << 20;

// Texts compare byte by byte as unsigned characters up to the first NUL.
int CompareText(const char* a, const char* b, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
    return 0;
}

// The first bytes of a record's sort field (up to its NUL, zero-padded) as
// order-preserving integers, so that most comparisons stay in the key array;
// equal prefixes fall back to the whole field. The channel (column 2) is
// compared as a signed byte, wholly in the key.
constexpr size_t kPrefixWords = 3; // covers a whole time text

struct SortKey {
    uint64_t prefix[kPrefixWords] = {};
    uint32_t index = 0;
};

// The text field of columns 0 (time), 1 (object name), 3 (user) and any
// other (event text).
const char* SortField(const SYSLOG_RECORD& record, int column, size_t& size) {
    switch (column) {
    case 0:
        size = sizeof record.time;
        return record.time;
    case 1:
        size = sizeof record.name;
        return record.name;
    case 3:
        size = sizeof record.user;
        return record.user;
    default:
        size = sizeof record.text;
        return record.text;
    }
}

SortKey MakeSortKey(const SYSLOG_RECORD& record, int column, uint32_t index) {
    SortKey key;
    key.index = index;
    if (column == 2) {
        key.prefix[0] = static_cast<uint64_t>(static_cast<int8_t>(record.channel) + 128);
        return key;
    }
    size_t size = 0;
    const char* field = SortField(record, column, size);
    for (size_t i = 0; i < std::min(size, kPrefixWords * 8); ++i) {
        const uint64_t byte = static_cast<unsigned char>(field[i]);
        if (byte == 0)
            break;
        key.prefix[i / 8] |= byte << (8 * (7 - i % 8));
    }
    return key;
}

int CompareKeys(const SortKey& a, const SortKey& b, const SYSLOG_RECORD* records, int column) {
    for (size_t word = 0; word < kPrefixWords; ++word)
        if (a.prefix[word] != b.prefix[word])
            return a.prefix[word] < b.prefix[word] ? -1 : 1;
    if (column == 2)
        return 0;
    size_t size = 0;
    const char* first = SortField(records[a.index], column, size);
    const char* second = SortField(records[b.index], column, size);
    return CompareText(first, second, size);
}
} // namespace

CLogListIndex::CLogListIndex(QString folder) : m_folder(std::move(folder)) {}

CLogListIndex::~CLogListIndex() { DeleteIndexFile(); }

void CLogListIndex::CloseHandles() {
    m_write.close();
    m_read.close();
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

bool CLogListIndex::ReadNext(SYSLOG_RECORD& record) {
    if (!m_read.isOpen())
        return false;
    return m_read.read(reinterpret_cast<char*>(&record), kRecordSize) == kRecordSize;
}

int CLogListIndex::PageCount() const {
    if (m_nPageSize <= 0)
        return 0;
    return m_nCount / m_nPageSize + (m_nCount % m_nPageSize ? 1 : 0);
}

bool CLogListIndex::SeekPage(unsigned page) {
    if (!m_read.isOpen() || page >= static_cast<unsigned>(std::max(PageCount(), 0)))
        return false;
    if (!m_read.seek(qint64(page) * m_nPageSize * kRecordSize))
        return false;
    m_nCurPage = static_cast<int>(page);
    return true;
}

bool CLogListIndex::SortRecords(int column, bool ascending) {
    if (!m_read.isOpen() || !m_read.seek(0))
        return false;
    const QByteArray bytes = m_read.readAll();
    const size_t count = static_cast<size_t>(bytes.size() / kRecordSize);
    const auto* records = reinterpret_cast<const SYSLOG_RECORD*>(bytes.constData());

    std::vector<SortKey> keys(count);
    for (size_t i = 0; i < count; ++i)
        keys[i] = MakeSortKey(records[i], column, static_cast<uint32_t>(i));
    std::stable_sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        const int c = CompareKeys(a, b, records, column);
        return ascending ? c < 0 : c > 0;
    });

    QFile out(m_szPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block;
    block.reserve(kWriteBlock);
    bool written = true;
    for (size_t i = 0; i < count && written; ++i) {
        block.append(reinterpret_cast<const char*>(&records[keys[i].index]), kRecordSize);
        if (block.size() + kRecordSize > kWriteBlock || i + 1 == count) {
            written = out.write(block) == block.size();
            block.clear();
        }
    }
    return written && out.flush();
}
